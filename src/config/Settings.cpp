#include "config/Settings.h"

#include <tuple>
#include <type_traits>
#include <utility>

#include "config/Profile.h"
#include "platform/ProgramPath.h"

RunSettingsRecord RunSettings;

// Durations are in milliseconds: 1 hour is 60 * 60 * 1000 = 3'600'000. The 0 of the last entry
// means no limit, not an empty play time.
const PlayTimeChoiceEntry PlayTimeChoice[PlayTimeChoiceCount] = {
    {"1 hour", 3'600'000},   {"2 hour", 7'200'000},   {"4 hour", 14'400'000}, {"8 hour", 28'800'000},
    {"16 hour", 57'600'000}, {"24 hour", 86'400'000}, {"Never Stop", 0},
};

namespace {

// Every setting, in the order the file is read and written.
constexpr std::tuple SettingsTable{PlaySpeedSetting,        AlwaysHintSetting,      MinimizeToTraySetting,
                                   AlwaysOnTopSetting,      AlwaysPlayAgainSetting, PlayTimeSetting,
                                   PlaySoundOnStartSetting, SoundFileSetting};

template <typename Visit>
void ForEachSetting(Visit&& visit) {
    std::apply([&](const auto&... setting) { (visit(setting), ...); }, SettingsTable);
}

// The leading decimal integer with an optional minus sign; anything else reads 0.
std::int32_t LeadingInteger(const std::string& text) {
    // "12abc" reads 12 and "-5" reads -5, while "abc", "+5" and " 5" read 0, because the digits
    // must start at once or right after the minus.
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) i = 1;
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 0x80000000LL) value = 0x80000000LL;  // saturate instead of overflowing
    }
    // The cap of 0x80000000 is one more than INT32_MAX, so that a negative value can reach
    // INT32_MIN; a positive one is brought down by the next test. "3000000000" gives 2147483647
    // and "-3000000000" gives -2147483648.
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<std::int32_t>(value);
}

}  // namespace

CConfig::CConfig() : CConfig(SettingsFilePath()) {}

CConfig::CConfig(std::string settingsPath) : SettingsPath(std::move(settingsPath)) {}

std::int32_t CConfig::GetInt(const std::string& section, const std::string& key, std::int32_t def) const {
    const auto value = ReadProfileString(SettingsPath, section, key);
    // The default stands in for a missing key alone: a key that is there but holds no number reads
    // 0.
    return value ? LeadingInteger(*value) : def;
}

std::string CConfig::GetString(const std::string& section, const std::string& key,
                               const std::string& def) const {
    return ReadProfileString(SettingsPath, section, key).value_or(def);
}

void CConfig::WriteInt(const std::string& section, const std::string& key, std::int32_t value) const {
    WriteString(section, key, std::to_string(value));
}

void CConfig::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) const {
    // The result is dropped, so callers are not told of a failed write; WriteProfileString logs
    // it.
    WriteProfileString(SettingsPath, section, key, value);
}

void LoadSettings() {
    const CConfig config;
    // A fresh record supplies the fallback for each missing key, so what RunSettings held before
    // the call does not leak into the result.
    const RunSettingsRecord defaults;
    ForEachSetting([&](const auto& s) {
        using Setting = std::decay_t<decltype(s)>;
        // Each setting carries a pointer to its member, and the type of the setting picks how the
        // text is converted.
        auto& value = RunSettings.*s.field;
        if constexpr (std::is_same_v<Setting, TextSetting>) {
            value = config.GetString(s.section, s.key, defaults.*s.field);
        } else if constexpr (std::is_same_v<Setting, FlagSetting>) {
            // Any number but 0 sets the flag.
            value = config.GetInt(s.section, s.key, defaults.*s.field) != 0;
        } else {
            value = config.GetInt(s.section, s.key, defaults.*s.field);
        }
    });

    // Checked after all settings are loaded; a speed edited by hand to something not allowed falls
    // back to the default.
    if (!PlaySpeedSetting.Allows(RunSettings.PlaySpeed)) RunSettings.PlaySpeed = defaults.PlaySpeed;
    // A limited play time always comes with playing again.
    if (RunSettings.PlayTime < NeverStopChoice && !RunSettings.AlwaysPlayAgain)
        RunSettings.AlwaysPlayAgain = true;
}

void SaveSettings(const RunSettingsRecord& settings) {
    const CConfig config;
    // Each setting is a separate rewrite of the file, so a failure partway can leave earlier
    // settings new and later ones old.
    ForEachSetting([&](const auto& s) {
        if constexpr (std::is_same_v<std::decay_t<decltype(s)>, TextSetting>) {
            config.WriteString(s.section, s.key, settings.*s.field);
        } else {
            config.WriteInt(s.section, s.key, settings.*s.field);
        }
    });
}

void ResetRunSettings() { RunSettings = RunSettingsRecord{}; }

std::string GetProgramDirectory() { return ProgramDirectory(); }

std::string SettingsFilePath() {
    // The file is replaced through a rename, so it is kept where its folder can be written.
    return PathInFolder(WritableProgramFolder(UserConfigDirectory()), "Marlozo.ini");
}

namespace {

// Joined in order, the four parts give the path back: "/a/b.c/d.e.f" splits into "/", "a/b.c/",
// "d.e" and ".f".
struct PathParts {
    std::string root;  // "/" for an absolute path, else empty
    std::string dir;   // up to and including the last separator
    std::string base;
    std::string ext;  // from the last dot, dot included
};

std::string Slashes(std::string s) {
    for (char& c : s) {
        if (c == '\\') c = '/';
    }
    return s;
}

PathParts Split(const std::string& path) {
    PathParts p;
    std::string rest = path;
    if (!rest.empty() && rest[0] == '/') {
        p.root = "/";
        rest.erase(0, 1);
    }
    const auto slash = rest.find_last_of('/');
    if (slash != std::string::npos) {
        p.dir = rest.substr(0, slash + 1);
        rest.erase(0, slash + 1);
    }
    // The folders are already cut off, so a dot in a folder's name is not taken for an extension.
    const auto dot = rest.find_last_of('.');
    if (dot != std::string::npos) {
        p.ext = rest.substr(dot);
        rest.erase(dot);
    }
    p.base = rest;
    return p;
}

}  // namespace

// An absolute file stands for itself; anything else is taken relative to the
// directory. A backslash typed by the user counts as a separator.
std::string ResolvePath(const std::string& directory, const std::string& file) {
    const std::string f = Slashes(file);
    if (!f.empty() && f[0] == '/') return f;

    std::string dir = Slashes(directory) + "/";
    // The slash just added makes Split count the last folder as part of `dir`, not as a file name.
    // Where the directory already ended in one, the doubled slash is reduced here.
    for (std::size_t pos; (pos = dir.find("//")) != std::string::npos;) dir.erase(pos, 1);

    const PathParts d = Split(dir);
    const PathParts p = Split(f);
    // For "/home/u" and "sub\a.txt" this is "home/u/" + "sub/", and the result is
    // "/home/u/sub/a.txt". Parts such as ".." are kept as they are.
    std::string combined = d.dir + p.dir;
    if (!combined.empty() && combined.back() != '/') combined += '/';
    std::string ext = p.ext;
    if (!ext.empty() && ext[0] != '.') ext.insert(0, ".");
    return d.root + combined + p.base + ext;
}
