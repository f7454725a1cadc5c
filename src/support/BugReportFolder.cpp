#include "support/BugReportFolder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/Settings.h"
#include "imaging/Search.h"
#include "input/DebugLog.h"
#include "platform/ProgramPath.h"

namespace fs = std::filesystem;

namespace {
constexpr std::size_t LogTailBytes = 64 * 1024;

std::string Stamp(std::time_t t, const char* format) {
    std::tm local{};
    localtime_r(&t, &local);
    char text[64];
    return std::strftime(text, sizeof text, format, &local) ? std::string(text) : std::string();
}

bool WriteText(const fs::path& path, const std::string& text, std::string& error) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (out) return true;
    error = "cannot write " + path.string() + ": " + std::strerror(errno);
    return false;
}

std::string ReportText(const BugReportInput& input) {
    const RunSettingsRecord& s = RunSettings;
    std::ostringstream text;
    text << "Zentaro " << ZEN_VERSION << " bug report\n"
         << "Asked for from: " << input.tag << "\n"
         << "Written: " << Stamp(input.written, "%Y-%m-%d %H:%M:%S %z") << "\n"
         << "Program: " << ProgramPath() << "\n"
         << "Settings file: " << SettingsFilePath() << "\n\n"
         << "What happened:\n"
         << input.description << "\n\n"
         << "Settings in force:\n"
         << "PlaySpeed " << s.PlaySpeed << ", AlwaysHint " << s.AlwaysHint << ", MinimizeToTray "
         << s.MinimizeToTray << ", AlwaysOnTop " << s.AlwaysOnTop << ", AlwaysPlayAgain " << s.AlwaysPlayAgain
         << ", PlayTime " << s.PlayTime << ", PlaySoundOnStart " << s.PlaySoundOnStart << ", SoundFile "
         << s.SoundFile << "\n\n"
         << "Picture of the game window: " << (input.gamePicture.IsNull() ? "none" : "game-window.bmp") << "\n";
    return text.str();
}
}  // namespace

std::string BugReportParentFolder() { return WritableProgramFolder(UserDataDirectory()); }

std::string TailOfFile(const std::string& path, std::size_t maxBytes) {
    // Anything but a regular file (a FIFO above all, whose reading would wait) is left out.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0) return {};
    // One byte more than kept, to tell whether the first kept line is whole.
    const std::streamoff start = size > static_cast<std::streamoff>(maxBytes) ? size - maxBytes - 1 : 0;
    in.seekg(start);
    std::string text(static_cast<std::size_t>(size - start), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    // A cut line at the start would only mislead.
    if (start > 0) {
        const auto newline = text.find('\n');
        text.erase(0, newline == std::string::npos ? text.size() : newline + 1);
    }
    return text;
}

std::string SaveBugReport(const BugReportInput& input, const std::string& parent, std::string& error) {
    const fs::path base = fs::path(parent.empty() ? "." : parent) /
                          ("bug-report-" + Stamp(input.written, "%Y%m%d-%H%M%S"));
    fs::path folder = base;
    std::error_code ec;
    for (int n = 2; fs::exists(folder, ec); ++n) folder = base.string() + "-" + std::to_string(n);
    if (!fs::create_directories(folder, ec)) {
        error = "cannot make " + folder.string() + ": " + ec.message();
        return {};
    }
    bool ok = WriteText(folder / "report.txt", ReportText(input), error);
    const std::string settings = SettingsFilePath();
    if (ok && fs::is_regular_file(settings, ec)) {
        ok = fs::copy_file(settings, folder / "Marlozo.ini", ec);
        if (!ok) error = "cannot copy " + settings + ": " + ec.message();
    }
    if (ok) ok = WriteText(folder / "DebugLog-end.txt", TailOfFile(DebugLogPath(), LogTailBytes), error);
    if (ok && !input.gamePicture.IsNull()) {
        ok = SaveBitmapFile(input.gamePicture, (folder / "game-window.bmp").string());
        if (!ok) error = "cannot write " + (folder / "game-window.bmp").string();
    }
    if (!ok) {
        fs::remove_all(folder, ec);
        return {};
    }
    return folder.string();
}
