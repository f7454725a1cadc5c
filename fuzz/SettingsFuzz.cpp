// The settings reader on arbitrary file contents, and the writer's text on top of
// them: a key written is read back as written, and the settings loaded from any
// file are within their ranges.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "FuzzBytes.h"
#include "config/Profile.h"
#include "config/Settings.h"
#include "platform/ProgramPath.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

bool HasAny(const std::string& s, const char* characters) {
    return s.find_first_of(characters) != std::string::npos;
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Names and values a profile line can hold and give back unchanged.
bool Plain(const std::string& section, const std::string& key, const std::string& value) {
    const auto trimmed = [](const std::string& s) {
        return s.empty() || (!Blank(s.front()) && !Blank(s.back()));
    };
    const bool quoted =
        value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
    return !section.empty() && !key.empty() && trimmed(section) && trimmed(key) && trimmed(value) &&
           !quoted && !HasAny(section, "]\n") && !HasAny(key, "=\n") && !HasAny(value, "\n") &&
           key.front() != ';' && key.front() != '[';
}

// A folder of our own in which the program "lives", so that LoadSettings reads the
// file written there; removed when the process ends.
std::string ProgramFolder() {
    static char folder[] = "/tmp/zen-fuzz-settings-XXXXXX";
    static const bool made = [] {
        if (!mkdtemp(folder)) std::abort();
        std::atexit([] { std::filesystem::remove_all(folder); });
        return true;
    }();
    (void)made;
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzBytes in(data, size);
    const std::string section = in.String(12), key = in.String(20), value = in.String(40);
    const std::string text = in.Rest();

    FindProfileValue(text, section, key);
    const std::string written = WithProfileValue(text, section, key, value);
    if (Plain(section, key, value)) Check(FindProfileValue(written, section, key) == value);

    OverrideProgramPath(ProgramFolder() + "/zentaro");
    std::ofstream(ProgramFolder() + "/Marlozo.ini", std::ios::binary | std::ios::trunc) << text;
    ResetRunSettings();
    LoadSettings();
    Check(RunSettings.PlaySpeed >= 1 && RunSettings.PlaySpeed <= 10);
    Check(RunSettings.PlayTime >= 6 || RunSettings.AlwaysPlayAgain);
    Check(RunSettings.SoundFile.size() <= 32766);
    OverrideProgramPath("");
    return 0;
}
