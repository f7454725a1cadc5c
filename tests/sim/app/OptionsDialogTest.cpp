#include <fstream>
#include <sstream>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

#include "AppSession.h"
#include "app/ProgramOptions.h"
#include "config/Settings.h"
#include "game/Engine.h"
#include "platform/Resources.h"

namespace {
using Id = CProgramOptions::ControlId;

// The options dialog over a settings folder of its own (AppSession places the program there).
class OptionsDialog : public AppSession {
protected:
    // Loads the settings before building the dialog, which takes its opening values from
    // RunSettings. A second call in one test replaces the dialog with one built on whatever was
    // saved last. Tests that must alter RunSettings between the two steps do them by hand instead.
    void Open() {
        LoadSettings();
        dialog_ = std::make_unique<CProgramOptions>(nullptr, &settingsChanged);
        dialog_->show();
    }
    // Valid only once a dialog has been built; dialog_ is null until then.
    CProgramOptions& d() { return *dialog_; }
    // What the main window's engine is told by OK.
    bool settingsChanged = false;
    // The cast gives null for a control of another class, and callers use the result unchecked, so
    // id must name a check box.
    QCheckBox* Box(int id) { return qobject_cast<QCheckBox*>(d().Control(id)); }
    QPushButton* Button(int id) { return qobject_cast<QPushButton*>(d().Control(id)); }
    QComboBox* List() { return qobject_cast<QComboBox*>(d().Control(Id::PlayTimeList)); }
    QSlider* Slider() { return qobject_cast<QSlider*>(d().Control(Id::SpeedSlider)); }
    QLineEdit* Field() { return qobject_cast<QLineEdit*>(d().Control(Id::SoundFileField)); }
    // The speed is shown in the group box's own title, so reading the title reads the label.
    std::string SpeedLabel() {
        return qobject_cast<QGroupBox*>(d().Control(Id::SpeedGroup))->title().toStdString();
    }
    // Returns the whole file, or an empty string when there is none, so it can be compared exactly
    // or searched.
    std::string Ini() {
        std::ifstream in(folder / "Marlozo.ini");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Picks an item of the list as the user does, with the keyboard.
    void ChooseInList(int index) {
        // Each key press moves one item, so going from 6 to 1 takes five presses of Up. The index
        // must exist and the list must be enabled, or these loops would never end.
        List()->setFocus();
        while (List()->currentIndex() < index) QTest::keyClick(List(), Qt::Key_Down);
        while (List()->currentIndex() > index) QTest::keyClick(List(), Qt::Key_Up);
    }
    // The dialog is destroyed first, while the session it was opened in still stands.
    void TearDown() override {
        dialog_.reset();
        AppSession::TearDown();
    }
    std::unique_ptr<CProgramOptions> dialog_;
};

// Adding half the divisor before the integer division rounds to the nearest pixel. For example,
// Dlu(23, 130, 50, 14) gives x 140 / 4 = 35, y 1694 / 8 = 211, width 302 / 4 = 75 and height 186 /
// 8 = 23.
QRect Dlu(int x, int y, int w, int h) {
    // 8-point template font: 6 × 13 pixels per 4 × 8 dialog units, rounded.
    return QRect((x * 6 + 2) / 4, (y * 13 + 4) / 8, (w * 6 + 2) / 4, (h * 13 + 4) / 8);
}
}  // namespace

TEST_F(OptionsDialog, LaysOutTemplate130WithItsTextsAndTabOrder) {
    Open();
    EXPECT_EQ(d().windowTitle().toStdString(), "Program options");
    // The same rounding applies here: (214 × 6 + 2) / 4 = 321 and (151 × 13 + 4) / 8 = 245.
    EXPECT_EQ(d().size(), QSize(321, 245)) << "214 × 151 dialog units";
    const struct {
        int id;
        QRect place;
        const char* text;
    } controls[] = {
        {Id::OkControl, Dlu(23, 130, 50, 14), "OK"},
        {Id::CancelControl, Dlu(143, 130, 50, 14), "Cancel"},
        {Id::TestControl, Dlu(162, 74, 15, 13), ""},
        {Id::BrowseControl, Dlu(182, 74, 15, 13), ""},
        {Id::SpeedSlider, Dlu(37, 104, 140, 14), nullptr},
        {Id::SpeedGroup, Dlu(7, 95, 198, 28), nullptr},
        {Id::SoundFileField, Dlu(17, 74, 138, 12), nullptr},
        {Id::AlwaysHintBox, Dlu(13, 27, 66, 10), "Always hint"},
        {Id::AlwaysOnTopBox, Dlu(13, 16, 66, 10), "Always on top"},
        {Id::PlayAgainBox, Dlu(99, 18, 79, 10), "Always play again"},
        {Id::PlaySoundBox, Dlu(18, 61, 88, 10), "Play sound on startup"},
        {Id::DefaultControl, Dlu(83, 130, 50, 14), "Default"},
        {Id::MinimizeToTrayBox, Dlu(13, 38, 71, 8), "Minimize to tray"},
    };
    for (const auto& c : controls) {
        // A missing control ends the test here, before its null pointer is used.
        QWidget* w = d().Control(c.id);
        ASSERT_NE(w, nullptr) << c.id;
        EXPECT_EQ(w->geometry(), c.place) << c.id;
        // A null text in the table marks a control whose text is not compared, such as the speed
        // group, whose title changes with the value.
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && c.text) {
            EXPECT_EQ(button->text().toStdString(), c.text) << c.id;
        }
    }
    // Only the corner and the width are compared; the height of 60 units is left out.
    EXPECT_EQ(List()->geometry().topLeft(), Dlu(139, 31, 57, 60).topLeft());
    EXPECT_EQ(List()->width(), Dlu(139, 31, 57, 60).width());
    // The position in the list is the number saved as PlayTime, so the order matters as much as
    // the texts. Other tests rely on index 6 being Never Stop.
    ASSERT_EQ(List()->count(), 7);
    const char* choices[] = {"1 hour", "2 hour", "4 hour", "8 hour", "16 hour", "24 hour", "Never Stop"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(List()->itemText(i).toStdString(), choices[i]);
    std::vector<std::string> labels;
    for (const QLabel* label : d().findChildren<QLabel*>()) labels.push_back(label->text().toStdString());
    // The matcher ignores the order of the children but also fails on an extra label, so the
    // dialog can have no others.
    EXPECT_THAT(labels, ::testing::UnorderedElementsAre("Play Time", "slow", "fast"));
    std::vector<std::string> groups;
    for (const QGroupBox* g : d().findChildren<QGroupBox*>()) groups.push_back(g->title().toStdString());
    EXPECT_THAT(groups, ::testing::UnorderedElementsAre("Auto play", "General", "Sound", SpeedLabel()));
    EXPECT_EQ(Slider()->minimum(), 1);
    EXPECT_EQ(Slider()->maximum(), 10);
    EXPECT_EQ(Slider()->tickInterval(), 1);
    EXPECT_EQ(Slider()->tickPosition(), QSlider::TicksBothSides);

    // The focus starts on OK and Tab walks the controls in the template's order.
    QApplication::setActiveWindow(&d());
    // Qt reports a focus widget only within the active window, which is why the dialog is
    // activated first.
    EXPECT_EQ(QApplication::focusWidget(), d().Control(Id::OkControl));
    const int order[] = {Id::CancelControl,  Id::TestControl,   Id::BrowseControl,  Id::SpeedSlider,
                         Id::SoundFileField, Id::AlwaysHintBox, Id::AlwaysOnTopBox, Id::PlayTimeList,
                         Id::PlayAgainBox,   Id::PlaySoundBox,  Id::DefaultControl, Id::MinimizeToTrayBox};
    QWidget* at = d().Control(Id::OkControl);
    for (const int id : order) {
        // The chain also holds widgets that Tab passes over, such as labels, so those without tab
        // focus are skipped. Only the focus policy is looked at, so the sound controls are found
        // even while disabled.
        at = at->nextInFocusChain();
        while (!(at->focusPolicy() & Qt::TabFocus)) at = at->nextInFocusChain();
        EXPECT_EQ(at, d().Control(id)) << "after tab: " << id;
    }
}

TEST_F(OptionsDialog, FirstOpenWithoutASettingsFileShowsTheDefaults) {
    Open();
    EXPECT_TRUE(Box(Id::AlwaysOnTopBox)->isChecked());
    EXPECT_TRUE(Box(Id::AlwaysHintBox)->isChecked());
    EXPECT_FALSE(Box(Id::MinimizeToTrayBox)->isChecked());
    EXPECT_TRUE(Box(Id::PlayAgainBox)->isChecked());
    EXPECT_EQ(List()->currentText().toStdString(), "Never Stop");
    EXPECT_TRUE(List()->isEnabled());
    EXPECT_FALSE(Box(Id::PlaySoundBox)->isChecked());
    for (const int id : {Id::SoundFileField, Id::TestControl, Id::BrowseControl})
        EXPECT_FALSE(d().Control(id)->isEnabled()) << id;
    EXPECT_EQ(Field()->text().toStdString(), "Marlozo.wav");
    EXPECT_EQ(Slider()->value(), 4);
    EXPECT_EQ(SpeedLabel(), "Play Speed        4  ");
    EXPECT_FALSE(Button(Id::TestControl)->icon().isNull());
    EXPECT_FALSE(Button(Id::BrowseControl)->icon().isNull());
}

TEST_F(OptionsDialog, PlayAgainAndPlayTimeGoTogether) {
    Open();
    // The box starts checked, so this first click clears it, which also disables the list.
    Box(Id::PlayAgainBox)->click();
    EXPECT_FALSE(Box(Id::PlayAgainBox)->isChecked());
    EXPECT_EQ(List()->currentIndex(), 6);
    EXPECT_FALSE(List()->isEnabled());
    Box(Id::PlayAgainBox)->click();
    EXPECT_TRUE(List()->isEnabled());
    EXPECT_EQ(List()->currentIndex(), 6) << "checking it again keeps Never Stop";

    // Choosing a limit leaves play-again checked; the dependence runs from the box to the list.
    ChooseInList(1);
    EXPECT_EQ(List()->currentText().toStdString(), "2 hour");
    EXPECT_TRUE(Box(Id::PlayAgainBox)->isChecked());

    // With a limited time chosen, unchecking play-again takes the limit back to Never Stop.
    Box(Id::PlayAgainBox)->click();
    EXPECT_EQ(List()->currentIndex(), 6);
}

TEST_F(OptionsDialog, PlaySoundEnablesTheSoundControls) {
    Open();
    // The box starts unchecked, so the first click turns sound on and the second turns it off.
    Box(Id::PlaySoundBox)->click();
    for (const int id : {Id::SoundFileField, Id::TestControl, Id::BrowseControl})
        EXPECT_TRUE(d().Control(id)->isEnabled()) << id;
    Box(Id::PlaySoundBox)->click();
    for (const int id : {Id::SoundFileField, Id::TestControl, Id::BrowseControl})
        EXPECT_FALSE(d().Control(id)->isEnabled()) << id;
}

// Home goes to 1 and End to 10, and the slider's value is saved unchanged. The second pass opens
// on the 1 saved by the first, so End has to cross the whole range.
TEST_F(OptionsDialog, TheSliderEndsSaveFastestAndSlowest) {
    const struct {
        Qt::Key key;
        int value;
    } ends[] = {{Qt::Key_Home, 1}, {Qt::Key_End, 10}};
    for (const auto& end : ends) {
        Open();
        Slider()->setFocus();
        QTest::keyClick(Slider(), end.key);
        EXPECT_EQ(SpeedLabel(), "Play Speed        " + std::to_string(end.value) + "  ");
        Button(Id::OkControl)->click();
        EXPECT_EQ(d().result(), QDialog::Accepted);
        // The newline in the searched text matters: without it, a search for value 1 would also
        // match a saved 10.
        EXPECT_NE(Ini().find("PlaySpeed:=" + std::to_string(end.value) + "\n"), std::string::npos) << Ini();
    }
}

TEST_F(OptionsDialog, OkWritesAllEightValuesAndMarksTheSettingsChanged) {
    Open();
    // Cleared after opening, so that a raised flag can only come from the steps below.
    settingsChanged = false;
    Box(Id::AlwaysHintBox)->click();
    Box(Id::MinimizeToTrayBox)->click();
    Box(Id::AlwaysOnTopBox)->click();
    // Index 3 is "8 hour" and is saved as PlayTime:=3, the index and not the hours.
    ChooseInList(3);
    Box(Id::PlaySoundBox)->click();
    Field()->setText(QStringLiteral("sounds/go.wav"));
    Slider()->setValue(7);
    Button(Id::OkControl)->click();
    EXPECT_TRUE(settingsChanged);
    // The whole file is compared, so the order of sections and keys is fixed too. The three boxes
    // clicked first appear as the opposite of their defaults.
    EXPECT_EQ(Ini(),
              "[SPEED]\nPlaySpeed:=7\n[GENERAL]\nAlwaysHint:=0\nMinimizeToTray:=1\nAlwaysOnTop:=0\n"
              "[AUTO-PLAY]\nAlwaysPlayAgain:=1\nPlayTime:=3\n[SOUND]\nPlaySoundOnStart2:=1\n"
              "SoundFile:=sounds/go.wav\n");
    // The file now says 7 while RunSettings still holds 4; the new speed comes into force when the
    // settings are loaded again.
    EXPECT_EQ(RunSettings.PlaySpeed, 4) << "the dialog changes no setting in force";
}

TEST_F(OptionsDialog, DefaultThenCancelWritesNothing) {
    WriteSettings("[SPEED]\nPlaySpeed:=9\n[GENERAL]\nAlwaysHint:=0\n");
    // Read before the dialog opens, so a write made by opening it would show up as well.
    const std::string before = Ini();
    Open();
    ASSERT_EQ(Slider()->value(), 9);
    Box(Id::PlaySoundBox)->click();
    // Default changes the widgets only: the speed goes from 9 to 4 here, while the file keeps 9.
    Button(Id::DefaultControl)->click();
    EXPECT_EQ(Slider()->value(), 4);
    EXPECT_EQ(SpeedLabel(), "Play Speed        4  ");
    EXPECT_TRUE(Box(Id::AlwaysHintBox)->isChecked());
    EXPECT_FALSE(Box(Id::PlaySoundBox)->isChecked());
    EXPECT_FALSE(Field()->isEnabled());
    EXPECT_EQ(Field()->text().toStdString(), "Marlozo.wav");
    EXPECT_EQ(List()->currentIndex(), 6);
    settingsChanged = false;
    Button(Id::CancelControl)->click();
    EXPECT_EQ(d().result(), QDialog::Rejected);
    EXPECT_EQ(Ini(), before);
    EXPECT_FALSE(settingsChanged);
}

TEST_F(OptionsDialog, BrowseThenOkSavesTheChosenFullPath) {
    const std::filesystem::path sound = folder / "sounds" / "bell.wav";
    std::filesystem::create_directories(sound.parent_path());
    std::ofstream(sound) << "RIFF";
    Open();
    Box(Id::PlaySoundBox)->click();
    Box(Id::AlwaysHintBox)->click();
    bool chooserSeen = false;
    // The chooser is modal and keeps the click on Browse from returning until it closes. The timer
    // is therefore set beforehand and fires inside the chooser's own event loop.
    QTimer::singleShot(0, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!chooser) return;
        chooserSeen = true;
        EXPECT_EQ(chooser->defaultSuffix().toStdString(), "wav");
        EXPECT_TRUE(chooser->nameFilters().join(' ').contains(QStringLiteral("*.wav")));
        chooser->selectFile(QString::fromStdString(sound.string()));
        // QFileDialog makes accept protected, so it is called through QDialog, where it is public;
        // being virtual, it still runs the chooser's version.
        static_cast<QDialog*>(chooser)->accept();
    });
    Button(Id::BrowseControl)->click();
    ASSERT_TRUE(chooserSeen);
    EXPECT_EQ(Field()->text().toStdString(), sound.string());
    EXPECT_FALSE(Box(Id::AlwaysHintBox)->isChecked()) << "what the user set stays";
    Button(Id::OkControl)->click();
    EXPECT_NE(Ini().find("SoundFile:=" + sound.string() + "\n"), std::string::npos) << Ini();

    // Cancelling the chooser changes nothing; a typed name is saved as typed.
    Open();
    QTimer::singleShot(0, [] {
        if (QWidget* chooser = QApplication::activeModalWidget()) qobject_cast<QDialog*>(chooser)->reject();
    });
    Box(Id::PlaySoundBox)->click();
    Button(Id::BrowseControl)->click();
    EXPECT_EQ(Field()->text().toStdString(), sound.string());
    Field()->setText(QStringLiteral("typed name.wav"));
    Button(Id::OkControl)->click();
    EXPECT_NE(Ini().find("SoundFile:=typed name.wav\n"), std::string::npos) << Ini();
}

TEST_F(OptionsDialog, TestPlaysTheFileResolvedBesideTheProgram) {
    Open();
    // Test is disabled while sound is off, and clicking a disabled button does nothing.
    Box(Id::PlaySoundBox)->click();
    Field()->setText(QString());
    Button(Id::TestControl)->click();
    EXPECT_EQ(d().TestedSound(), "") << "an empty field plays nothing";
    Field()->setText(QStringLiteral("go.wav"));
    Button(Id::TestControl)->click();
    EXPECT_EQ(d().TestedSound(), (folder / "go.wav").string()) << "a missing file is not reported";
    Field()->setText(QStringLiteral("/media/go.wav"));
    Button(Id::TestControl)->click();
    // An absolute path is used as it stands, while go.wav above was placed in the program's
    // folder.
    EXPECT_EQ(d().TestedSound(), "/media/go.wav");
}

TEST_F(OptionsDialog, AnExpiredPlayTimeOpensUncheckedAndTheReloadTurnsPlayAgainOn) {
    WriteSettings("[AUTO-PLAY]\nAlwaysPlayAgain:=1\nPlayTime:=2\n");
    LoadSettings();
    // Set after loading, since another load would turn it back on; Open is not used for that
    // reason.
    RunSettings.AlwaysPlayAgain = false;  // the play-time limit ran out
    dialog_ = std::make_unique<CProgramOptions>(nullptr, &settingsChanged);
    dialog_->show();
    EXPECT_FALSE(Box(Id::PlayAgainBox)->isChecked());
    EXPECT_FALSE(List()->isEnabled());
    // The saved limit stays visible here, unlike when the user unchecks the box, which moves the
    // list to Never Stop.
    EXPECT_EQ(List()->currentText().toStdString(), "4 hour");
    Button(Id::OkControl)->click();
    EXPECT_NE(Ini().find("AlwaysPlayAgain:=0\nPlayTime:=2\n"), std::string::npos) << Ini();
    // The file now holds AlwaysPlayAgain:=0 beside PlayTime:=2, yet loading it gives true.
    LoadSettings();
    EXPECT_TRUE(RunSettings.AlwaysPlayAgain);
}

TEST_F(OptionsDialog, OutOfRangeValuesOpenCorrectedOrUnselected) {
    WriteSettings("[AUTO-PLAY]\nPlayTime:=9\n");
    LoadSettings();
    // Put in after loading, so that it is the dialog that meets the bad speed.
    RunSettings.PlaySpeed = 12;
    dialog_ = std::make_unique<CProgramOptions>(nullptr, &settingsChanged);
    dialog_->show();
    EXPECT_EQ(RunSettings.PlaySpeed, 4) << "corrected in the settings in force";
    EXPECT_EQ(Slider()->value(), 4);
    // The list has items 0 to 6, so 9 selects nothing, and OK then saves Qt's index for no
    // selection, -1.
    EXPECT_EQ(List()->currentIndex(), -1);
    Button(Id::OkControl)->click();
    EXPECT_NE(Ini().find("PlayTime:=-1\n"), std::string::npos) << Ini();
}
