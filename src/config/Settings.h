#pragma once
#include <cstdint>
#include <string>

// The eight user options; one process-wide record, defaults until LoadSettings.
struct RunSettingsRecord {
    std::int32_t PlaySpeed = 4;
    bool AlwaysHint = true;
    bool MinimizeToTray = false;
    bool AlwaysOnTop = true;
    bool AlwaysPlayAgain = true;
    std::int32_t PlayTime = 6;
    bool PlaySoundOnStart = false;
    std::string SoundFile = "Marlozo.wav";
};
extern RunSettingsRecord RunSettings;

struct PlayTimeChoiceEntry {
    const char* text;
    std::uint32_t durationMs;  // 0: no limit
};
constexpr int PlayTimeChoiceCount = 7;
extern const PlayTimeChoiceEntry PlayTimeChoice[PlayTimeChoiceCount];

// The settings file "Marlozo.ini" (see SettingsFilePath).
class CConfig {
public:
    CConfig();
    explicit CConfig(std::string settingsPath);
    virtual ~CConfig() = default;

    std::int32_t GetInt(const std::string& section, const std::string& key, std::int32_t def) const;
    std::string GetString(const std::string& section, const std::string& key, const std::string& def) const;
    void WriteInt(const std::string& section, const std::string& key, std::int32_t value) const;
    void WriteString(const std::string& section, const std::string& key, const std::string& value) const;

    std::string SettingsPath;
};

// Fills RunSettings from the settings file.
void LoadSettings();
std::string GetProgramDirectory();
// "Marlozo.ini" beside the program, or in the user's configuration folder when
// the program's folder cannot be written (an installed program).
std::string SettingsFilePath();
std::string ResolvePath(const std::string& directory, const std::string& file);
