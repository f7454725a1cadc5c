/*
 * Works out where the program lives and which folders it may read from or write to. The folder
 * functions build on ProgramPath, so an override moves them all, while the user folders come from
 * the environment alone. Nothing is cached: each call looks again, and an empty string means
 * "unknown" throughout.
 */
#include "platform/ProgramPath.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {
// Where tests and tools place the program instead; as the program's path, one for the process.
std::string gOverride;

// $variable/zentaro, or $HOME/fallback/zentaro; an unset or relative variable does not count.
std::string XdgFolder(const char* variable, const char* fallback) {
    const char* base = std::getenv(variable);
    // With the variable at /a the answer is /a/zentaro; unset, with HOME=/home/u and fallback
    // .config, it is /home/u/.config/zentaro.
    if (base && base[0] == '/') return PathInFolder(base, "zentaro");
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return {};
    return PathInFolder(PathInFolder(home, fallback), "zentaro");
}
}  // namespace

std::string ProgramPath() {
    if (!gOverride.empty()) return gOverride;
    char buf[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned count.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    return std::string(buf, static_cast<std::size_t>(n));
}

void OverrideProgramPath(const std::string& path) { gOverride = path; }

std::string ProgramDirectory() {
    const std::string path = ProgramPath();
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    // For "/prog" the only slash is at 0, and the plain substr would give an empty string, which
    // means unknown.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string ProgramShareDirectory() {
    const std::string program = ProgramDirectory();
    if (program.empty()) return {};
    const std::string share = PathInFolder(program, "../share/zentaro");
    // With an error code the check does not throw; a failed lookup counts as no folder.
    std::error_code ignored;
    return std::filesystem::is_directory(share, ignored) ? share : std::string();
}

std::string UserConfigDirectory() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

std::string UserDataDirectory() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

std::string WritableProgramFolder(const std::string& userFolder) {
    const std::string program = ProgramDirectory();
    if (!program.empty() && access(program.c_str(), W_OK) == 0 && ProgramShareDirectory().empty())
        return program;
    std::error_code ignored;
    // A failure to create the folder is not reported here; the path is returned all the same.
    if (!userFolder.empty()) std::filesystem::create_directories(userFolder, ignored);
    return userFolder;
}
