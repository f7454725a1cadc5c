#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>

#include "AppSession.h"
#include "TestLooks.h"
#include "app/BaseTemplateApp.h"
#include "app/cycle/TimerIds.h"
#include "config/Settings.h"
#include "game/RunState.h"

TEST_F(AppSession, StartsAsTheTemplateWindowWithItsControlsInPlace) {
    CBaseTemplateDlg& w = Start();

    EXPECT_EQ(w.windowTitle().toStdString(), "Zentaro 1.3 - Pogo version");
    EXPECT_EQ(ClientSize(), QSize(227, 328));
    EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "fixed size";
    const Qt::WindowFlags flags = w.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::Window)) << "shown in the task bar";
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(w.windowIcon().isNull());

    EXPECT_EQ(ClientPlace(w.display), QRect(8, 11, 211, 178));
    EXPECT_EQ(w.display.parentWidget(), &w);
    EXPECT_TRUE(w.display.isVisible());
    EXPECT_EQ(ClientPlace(w.ShowHintButton), QRect(11, 234, 96, 33));
    EXPECT_EQ(ClientPlace(w.PlayHintButton), QRect(11, 269, 96, 33));
    EXPECT_EQ(ClientPlace(w.AutoPlayButton), QRect(120, 234, 96, 33));
    EXPECT_EQ(ClientPlace(w.CollapseButton), QRect(120, 269, 96, 33));
    EXPECT_TRUE(w.ShowHintButton.isDefault());
    EXPECT_TRUE(HasLook(w.AutoPlayButton, AutoplayLook, Shown::Normal));
    EXPECT_TRUE(HasLook(w.ShowHintButton, ShowHintLook, Shown::Normal));
    EXPECT_TRUE(HasLook(w.PlayHintButton, PlayHintLook, Shown::Normal));
    EXPECT_TRUE(HasLook(w.CollapseButton, CollapseLook, Shown::Normal));
    EXPECT_EQ(w.Expanded, 1);

    EXPECT_EQ(Status(0), "");
    EXPECT_EQ(Status(1), "");
    EXPECT_EQ(Status(2), "Games: 0");
    EXPECT_EQ(Status(3), "HiScore: 0");
    EXPECT_EQ(Status(4), "");
    EXPECT_FALSE(w.cycle.ClockEnabled);
    EXPECT_TRUE(dialog->screen.run.readyForMove);
    EXPECT_EQ(startedAs, static_cast<WindowId>(w.winId()));

    // Only the monitor tick and the clock delay run after start-up.
    for (const int id : {TrayHideTimer, AutoPlayTimer, PlayTimeTimer, ClockTimer, FocusTimer, HintWaitTimer,
                         PlayWaitTimer}) {
        EXPECT_FALSE(TimerOn(id)) << id;
    }
    EXPECT_EQ(Period(MonitorTimer), 500u);
    EXPECT_EQ(Period(ClockDelayTimer), 60000u);
}

TEST_F(AppSession, ReadsTheSettingsAtStartUpAndAppliesTopmost) {
    // Two values do not come out as written: PlaySpeed 11 becomes 4, and PlayTime 3 turns
    // AlwaysPlayAgain on although the file says 0.
    WriteSettings(
        "[SPEED]\nPlaySpeed:=11\n[GENERAL]\nAlwaysHint:=0\nAlwaysOnTop:=0\n"
        "[AUTO-PLAY]\nAlwaysPlayAgain:=0\nPlayTime:=3\n");
    CBaseTemplateDlg& w = Start();
    EXPECT_EQ(RunSettings.PlaySpeed, 4);
    EXPECT_FALSE(RunSettings.AlwaysHint);
    EXPECT_EQ(RunSettings.PlayTime, 3);
    EXPECT_TRUE(RunSettings.AlwaysPlayAgain) << "a limited play time comes with playing again";
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The widget's flags and those of its native window are kept apart in Qt, so both are checked.
    // The handle is null until the native window exists, hence the assertion before it is used.
    ASSERT_NE(w.windowHandle(), nullptr);
    EXPECT_FALSE(w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(AppSession, StaysOnTopByDefault) {
    CBaseTemplateDlg& w = Start();
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ASSERT_NE(w.windowHandle(), nullptr);
    EXPECT_TRUE(w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(AppSession, AMissingStartUpSoundIsSilent) {
    WriteSettings("[SOUND]\nPlaySoundOnStart2:=1\nSoundFile:=nowhere.wav\n");
    Start();
    Advance(1000);
    // The ordinary status of a desktop without a game, after two monitor periods of 500 ms: the
    // sound file that is not there left no message of its own.
    EXPECT_EQ(Status(0), "Game Not Found");
}

TEST_F(AppSession, AboveNinetySixDpiTheWindowTakesTheScaledOuterSize) {
    const struct {
        int density;
        QSize outer;  // frame included
        // 144 and 145 are neighbours on purpose: one DPI more raises the outer height from 396 to
        // 455, which pins the step between the two sizes.
        QSize panel;
    } cases[] = {{120, {233, 387}, {220, 180}}, {144, {233, 396}, {220, 180}}, {145, {233, 455}, {220, 180}}};
    for (const auto& c : cases) {
        CBaseTemplateDlg& w = Start();
        w.ScaleForDensity(c.density);
        EXPECT_EQ(w.frameGeometry().size(), c.outer) << c.density;
        EXPECT_EQ(w.display.size(), c.panel) << c.density;
        EXPECT_EQ(ClientPlace(w.AutoPlayButton), QRect(120, 234, 96, 33)) << "client positions stay";
        // Collapsing is measured on the client size, which leaves the frame out; the second
        // command must bring back the full scaled outer size.
        const QSize client = w.size();
        Command(CollapseControl);
        EXPECT_EQ(w.size(), client - QSize(0, 232));
        Command(CollapseControl);
        EXPECT_EQ(w.frameGeometry().size(), c.outer);
    }
    CBaseTemplateDlg& w = Start();
    w.ScaleForDensity(96);
    EXPECT_EQ(ClientSize(), QSize(227, 328)) << "at 96 DPI the template's size stays";
    EXPECT_EQ(w.display.size(), QSize(211, 178));
}

TEST_F(AppSession, TheApplicationRunsTheMainWindowModallyUntilItEnds) {
    std::string shown;
    bool monitoring = false;
    // Looks for the modal window while the program's event loop runs. A window that
    // never comes fails the test within seconds: its windows are closed, and then any
    // event loop still running is ended.
    constexpr qint64 PatienceMs = 5000, EndLoopMs = 7000;
    QElapsedTimer waited;
    waited.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll.stop();
            shown = modal->windowTitle().toStdString();
            if (auto* main = dynamic_cast<CBaseTemplateDlg*>(modal))
                monitoring = loop.TimerActive(&main->cycle, MonitorTimer);
            modal->close();
        } else if (waited.elapsed() >= EndLoopMs) {
            poll.stop();
            QCoreApplication::exit(1);
        } else if (waited.elapsed() >= PatienceMs && shown.empty()) {
            shown = "(no modal window)";
            for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        }
    });
    poll.start(10);
    EXPECT_FALSE(CBaseTemplateApp(CommandLine{}, nullptr).InitInstance()) << "no message loop follows";
    EXPECT_EQ(shown, "Zentaro 1.3 - Pogo version");
    EXPECT_TRUE(monitoring) << "started up before it ran";
}
