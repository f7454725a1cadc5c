#pragma once
#include <cstdint>
#include <string>

#include <QDialog>

#include "config/Settings.h"
#include "platform/qt/StartupSound.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSlider;

// "Program options": the eight settings, shown from RunSettings and written to the
// settings file on OK. Run modally; after OK the main window reloads the settings.
class CProgramOptions : public QDialog {
public:
    // Control ids of the dialog's template.
    enum ControlId : int {
        OkControl = 1,
        CancelControl = 2,
        TestControl = 1036,
        BrowseControl = 1037,
        SpeedSlider = 1045,
        SpeedGroup = 1001,
        SoundFileField = 1040,
        AlwaysHintBox = 1044,
        AlwaysOnTopBox = 1043,
        PlayTimeList = 1041,
        PlayAgainBox = 1042,
        PlaySoundBox = 1047,
        DefaultControl = 1161,
        MinimizeToTrayBox = 1263,
    };

    // OK sets *settingsChanged, where given: the next decision starts afresh.
    explicit CProgramOptions(QWidget* parent = nullptr, bool* settingsChanged = nullptr);
    ~CProgramOptions() override;

    // The control of an id, or null.
    QWidget* Control(int id) const;

    // Runs once, when the dialog is first shown.
    bool InitControls();
    void LoadIntoDialog();
    // Writes the controls' eight values to the settings file.
    void SaveSettings();
    void OnOK();

    // Flags and text exchanged with the check boxes and the sound file field.
    std::int32_t AlwaysOnTop = 0;
    std::int32_t AlwaysHint = 0;
    std::int32_t MinimizeToTray = 0;
    std::int32_t AlwaysPlayAgain = 0;
    std::int32_t PlaySoundOnStart = 0;
    std::string SoundFile;

    // The file the test button last handed to the player (empty before any).
    const std::string& TestedSound() const { return testedSound_; }

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;

private:
    bool* settingsChanged_;
    void ReadControls();
    void ShowMembers();
    // Puts a record's eight values into the controls and runs the enable rules.
    void ShowRecord(const RunSettingsRecord& settings);
    // The eight values as the controls hold them.
    RunSettingsRecord ChosenRecord();
    void ShowSpeed();

    void OnPlaySound();
    void OnPlayAgain();
    void OnPlayTimeChanged();
    void OnTest();
    void OnBrowse();
    void OnDefault();

    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* test_;
    QPushButton* browse_;
    QSlider* speed_;
    QGroupBox* speedGroup_;
    QLineEdit* soundFile_;
    QCheckBox* alwaysHint_;
    QCheckBox* alwaysOnTop_;
    QComboBox* playTime_;
    QCheckBox* playAgain_;
    QCheckBox* playSound_;
    QPushButton* default_;
    QCheckBox* minimizeToTray_;

    StartupSound player_;
    std::string testedSound_;
    bool initialised_ = false;
};
