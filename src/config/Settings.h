#pragma once
#include <cstdint>
#include <string>

// The eight user options; one process-wide record, defaults until LoadSettings. A record's
// initial values are the defaults.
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
    char text[12];
    std::uint32_t durationMs;  // 0: no limit
};
constexpr int PlayTimeChoiceCount = 7;
extern const PlayTimeChoiceEntry PlayTimeChoice[PlayTimeChoiceCount];
// The last choice, "Never Stop"; any before it limits the play time.
constexpr std::int32_t NeverStopChoice = PlayTimeChoiceCount - 1;

// Where each setting is kept in the settings file ([section] and key) and, for a number, the
// values it may take. The names are held in the entries, not pointed to, so that the table is
// plain read-only data.
struct NumberSetting {
    char section[12];
    char key[20];
    std::int32_t RunSettingsRecord::*field;
    std::int32_t low;
    std::int32_t high;
    constexpr bool Allows(std::int32_t value) const { return value >= low && value <= high; }
};
struct FlagSetting {
    char section[12];
    char key[20];
    bool RunSettingsRecord::*field;
};
struct TextSetting {
    char section[12];
    char key[20];
    std::string RunSettingsRecord::*field;
};

constexpr NumberSetting PlaySpeedSetting{"SPEED", "PlaySpeed:", &RunSettingsRecord::PlaySpeed, 1, 10};
constexpr FlagSetting AlwaysHintSetting{"GENERAL", "AlwaysHint:", &RunSettingsRecord::AlwaysHint};
constexpr FlagSetting MinimizeToTraySetting{"GENERAL", "MinimizeToTray:", &RunSettingsRecord::MinimizeToTray};
constexpr FlagSetting AlwaysOnTopSetting{"GENERAL", "AlwaysOnTop:", &RunSettingsRecord::AlwaysOnTop};
constexpr FlagSetting AlwaysPlayAgainSetting{"AUTO-PLAY",
                                             "AlwaysPlayAgain:", &RunSettingsRecord::AlwaysPlayAgain};
constexpr NumberSetting PlayTimeSetting{"AUTO-PLAY", "PlayTime:", &RunSettingsRecord::PlayTime, 0,
                                        NeverStopChoice};
constexpr FlagSetting PlaySoundOnStartSetting{"SOUND",
                                              "PlaySoundOnStart2:", &RunSettingsRecord::PlaySoundOnStart};
constexpr TextSetting SoundFileSetting{"SOUND", "SoundFile:", &RunSettingsRecord::SoundFile};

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
// Writes the eight settings of the record to the settings file, in the order they are read.
void SaveSettings(const RunSettingsRecord& settings);
// RunSettings back to the defaults.
void ResetRunSettings();
std::string GetProgramDirectory();
// "Marlozo.ini" beside the program, or in the user's configuration folder when
// the program's folder cannot be written (an installed program).
std::string SettingsFilePath();
std::string ResolvePath(const std::string& directory, const std::string& file);
