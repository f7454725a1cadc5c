#include <array>
#include <vector>

#include <QToolTip>

#include "AppSession.h"
#include "SimGame.h"
#include "TestLooks.h"
#include "app/cycle/TimerIds.h"
#include "game/Look.h"
#include "game/LookInUse.h"
#include "game/RunState.h"
#include "imaging/TemplatePictures.h"

namespace {
// A board without a layout number or markers. The tests put it up with SimGame::Show, after which
// clicks change nothing, so the board stays while the buttons are tried.
GameScreenSpec QuietBoard() { return BoardSpec(NoNumber, {}); }

// A browser window large enough for the game that shows another page.
void AddPageWithoutTheGame(SimDesktop& desktop) {
    SimDesktop::WindowSpec page;
    page.className = "Browser";
    page.title = "Another page";
    page.outer = {0, 0, 1000, 800};
    desktop.AddWindow(page);
}
}  // namespace

// The first two flags say which commands are sent, the last two what is expected of the hint
// buttons. Show Hint needs AutoPlay off and the window expanded, Play Hint only needs AutoPlay
// off: OffCollapsed therefore expects false, then true.
struct ButtonRow {
    const char* name;
    bool playing;
    bool collapsed;
    bool showHintEnabled;
    bool playHintEnabled;
};

class ButtonTable : public AppSession, public ::testing::WithParamInterface<ButtonRow> {};

// Both commands are toggles, so each is sent only when the row wants something other than the
// state after Start, which is off and expanded.
TEST_P(ButtonTable, LooksAndEnabledStatesFollowTheProgramState) {
    const ButtonRow& row = GetParam();
    SimGame game(desktop);
    game.Show(QuietBoard());
    CBaseTemplateDlg& w = Start();
    Advance(500);
    if (row.playing) Command(AutoPlayControl);
    if (row.collapsed) Command(CollapseControl);
    // A failed start would leave the buttons with their off looks, so the state is settled before
    // any look is judged.
    ASSERT_EQ(dialog->screen.run.autoPlayOn, row.playing);

    EXPECT_TRUE(HasLook(w.AutoPlayButton, row.playing ? StopLook : AutoplayLook, Shown::Normal));
    EXPECT_TRUE(
        HasLook(w.ShowHintButton, ShowHintLook, row.showHintEnabled ? Shown::Normal : Shown::Disabled));
    EXPECT_TRUE(
        HasLook(w.PlayHintButton, PlayHintLook, row.playHintEnabled ? Shown::Normal : Shown::Disabled));
    EXPECT_TRUE(HasLook(w.CollapseButton, row.collapsed ? ExpandLook : CollapseLook, Shown::Normal));
    EXPECT_EQ(w.CollapseButton.text().toStdString(), row.collapsed ? "Expand" : "Collapse");
}

INSTANTIATE_TEST_SUITE_P(States, ButtonTable,
                         ::testing::Values(ButtonRow{"OffExpanded", false, false, true, true},
                                           ButtonRow{"OffCollapsed", false, true, false, true},
                                           ButtonRow{"OnExpanded", true, false, false, false},
                                           ButtonRow{"OnCollapsed", true, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Show Hint has two conditions, and meeting one must not enable it. Expanding again with AutoPlay
// on leaves it disabled, and so does stopping while collapsed; only the last command, expanding
// with AutoPlay off, brings it back. Play Hint is enabled one step earlier, as it does not depend
// on the window's size.
TEST_F(AppSession, ShowHintStaysDisabledUntilStoppedAndExpanded) {
    SimGame game(desktop);
    game.Show(QuietBoard());
    CBaseTemplateDlg& w = Start();
    Advance(500);
    Command(AutoPlayControl);
    Command(CollapseControl);
    Command(CollapseControl);
    EXPECT_FALSE(w.ShowHintButton.isEnabled()) << "expanding while AutoPlay runs";
    Command(CollapseControl);
    Command(AutoPlayControl);
    EXPECT_FALSE(w.ShowHintButton.isEnabled()) << "stopping while collapsed";
    EXPECT_TRUE(w.PlayHintButton.isEnabled());
    Command(CollapseControl);
    EXPECT_TRUE(w.ShowHintButton.isEnabled());
}

// The buttons' places are taken before collapsing and compared twice: 232 pixels higher while
// collapsed, exactly back after expanding. Comparing with the first places catches a shift that is
// not wholly undone. The window's top-left corner stays, so the window shrinks and grows at its
// lower edge.
TEST_F(AppSession, CollapseAndExpandMoveEverythingByTheSameDistance) {
    CBaseTemplateDlg& w = Start();
    const QPoint place = w.pos();
    const QSize size = w.size();
    std::array<QRect, 4> buttons;
    const std::array<std::int32_t, 4> ids{AutoPlayControl, ShowHintControl, PlayHintControl, CollapseControl};
    for (std::size_t i = 0; i < ids.size(); ++i) buttons[i] = w.ButtonForControl(ids[i])->geometry();

    Command(CollapseControl);
    EXPECT_EQ(w.Expanded, 0);
    EXPECT_EQ(w.CollapseOffset, 232);
    EXPECT_FALSE(w.display.isVisible());
    EXPECT_EQ(w.pos(), place);
    EXPECT_EQ(ClientSize(), QSize(227, 96));
    // Equal limits fix the size, so the user cannot stretch the collapsed window.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(w.ButtonForControl(ids[i])->geometry(), buttons[i].translated(0, -232)) << ids[i];
    }

    Command(CollapseControl);
    EXPECT_EQ(w.Expanded, 1);
    EXPECT_TRUE(w.display.isVisible());
    EXPECT_EQ(w.pos(), place);
    EXPECT_EQ(w.size(), size);
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(w.ButtonForControl(ids[i])->geometry(), buttons[i]);
}

// AlwaysHint is off so that monitoring draws nothing; a marker seen after the command must then
// come from the command.
TEST_F(AppSession, ShowHintDrawsTheHintWithoutTouchingTheMouse) {
    WriteSettings("[GENERAL]\nAlwaysHint:=0\n");
    SimGame game(desktop);
    CBaseTemplateDlg& w = Start();
    Advance(500);
    ASSERT_EQ(w.display.CurrentMarkers()[0], (Point{-1, -1})) << "no hints while monitoring";
    // Drops the events of the start and the first ticks, so that one found at the end can only
    // come from Show Hint.
    desktop.ClearEvents();
    Command(ShowHintControl);
    EXPECT_NE(w.display.CurrentMarkers()[0], (Point{-1, -1}));
    EXPECT_EQ(w.display.CurrentSignature(), std::string(14, '.'));
    EXPECT_TRUE(desktop.Events().empty());
    EXPECT_TRUE(game.clicks.empty());
}

// With the solver held busy the command can only start HintWaitTimer, which ticks every 20 ms. A
// thousand ms, some 50 ticks, draw nothing and leave the status at "Thinking..."; one tick after
// the release the wait is over.
TEST_F(AppSession, ShowHintWaitsForTheSolver) {
    WriteSettings("[GENERAL]\nAlwaysHint:=0\n");
    SimGame game(desktop);
    CBaseTemplateDlg& w = Start();
    Advance(500);
    HoldSolverBusy();
    Command(ShowHintControl);
    EXPECT_EQ(Period(HintWaitTimer), 20u);
    Advance(1000);
    EXPECT_EQ(w.display.CurrentMarkers()[0], (Point{-1, -1}));
    EXPECT_EQ(Status(0), "Thinking...");
    ReleaseSolver(Point{-1, -1});
    Advance(20);
    EXPECT_FALSE(TimerOn(HintWaitTimer));
    EXPECT_EQ(w.display.CurrentMarkers()[0], (Point{-1, -1})) << "no target: nothing new is drawn";

    // This time the solver answers with a real point. It is released before any time passes, so a
    // single tick of 20 ms has to pick up the answer and draw it.
    HoldSolverBusy();
    Command(ShowHintControl);
    ReleaseSolver(SimGame::Marker);
    Advance(20);
    EXPECT_NE(w.display.CurrentMarkers()[0], (Point{-1, -1}));
    EXPECT_TRUE(game.clicks.empty());
}

// Three refusals in turn: no game window yet, an AutoPlay step still waiting, and a game gone
// since the last tick. AutoPlay must be off after each.
TEST_F(AppSession, HintButtonsAreIgnoredWhenTheirConditionsFail) {
    WriteSettings("[GENERAL]\nAlwaysHint:=0\n");
    CBaseTemplateDlg& w = Start();
    Advance(500);
    Command(ShowHintControl);
    Command(PlayHintControl);
    EXPECT_EQ(w.display.CurrentSignature(), "") << "not located";
    EXPECT_FALSE(dialog->screen.run.autoPlayOn);
    EXPECT_FALSE(dialog->screen.run.hintOnce);

    // The game's window appears only now, and 500 ms let the monitor find it, so that the next
    // refusal is due to readyForMove and not to a missing game.
    SimGame game(desktop);
    Advance(500);
    dialog->screen.run.readyForMove = false;
    Command(ShowHintControl);
    Command(PlayHintControl);
    EXPECT_EQ(w.display.CurrentMarkers()[0], (Point{-1, -1})) << "an AutoPlay step waits";
    EXPECT_FALSE(dialog->screen.run.autoPlayOn);
    // Put back, or the last press would be refused for the waiting step and never reach the start
    // that has to fail.
    dialog->screen.run.readyForMove = true;

    // Located at the last tick, but gone when Play Hint tries to start.
    desktop.RemoveWindow(game.window);
    // No time may pass between the window's removal and this press: a tick could notice the loss
    // first, and the press would be refused as in the first part.
    Command(PlayHintControl);
    EXPECT_FALSE(dialog->screen.run.autoPlayOn);
    EXPECT_FALSE(dialog->screen.run.hintOnce) << "a failed start leaves no single move pending";
}

// AutoPlay or Play Hint pressed while the game is not found says why, beside the button pressed.
TEST_F(AppSession, APlayButtonPressedWhileTheGameIsNotFoundSaysWhy) {
    CBaseTemplateDlg& w = Start();
    Advance(500);
    struct Press {
        int control;
        QWidget* button;
    } const presses[] = {{AutoPlayControl, &w.AutoPlayButton}, {PlayHintControl, &w.PlayHintButton}};
    for (const Press& p : presses) {
        // Both presses expect the same words, so the tooltip of the press before is told to go; a
        // silent button should not pass on its neighbour's text.
        QToolTip::hideText();
        Command(p.control);
        EXPECT_FALSE(dialog->screen.run.autoPlayOn);
        EXPECT_TRUE(QToolTip::isVisible()) << p.control;
        EXPECT_EQ(QToolTip::text().toStdString(),
                  "Game Not Found: no browser window shows the game. Open it in the browser beside Zentaro.");
    }

    // A window large enough for the game that does not show it.
    AddPageWithoutTheGame(desktop);
    Advance(500);
    for (const Press& p : presses) {
        QToolTip::hideText();
        Command(p.control);
        EXPECT_FALSE(dialog->screen.run.autoPlayOn);
        // Part of the text is enough here; the next test compares the whole of it for a look
        // taught in part.
        EXPECT_NE(QToolTip::text().toStdString().find("The game is not found in the browser window"),
                  std::string::npos)
            << QToolTip::text().toStdString();
    }
    QToolTip::hideText();
}

// A look taught in part says which screens it cannot recognise yet: in the status line while the
// game is not found, and when a play button is pressed then.
TEST_F(AppSession, ALookTaughtInPartSaysWhichScreensItCannotRecogniseYet) {
    const auto taught = [](std::vector<int> ids) {
        Look look;
        for (const int id : ids) look.pictures[id] = BuiltInTemplate(id);
        return look;
    };
    const std::vector<int> anchors = {157, 168, 170, 173, 178, 183, 184, 190,
                                      191, 192, 193, 194, 195, 996, 997, 998};
    std::vector<int> notNext(anchors.begin(), anchors.end() - 5),
        notStartNorNext(anchors.begin(), anchors.end() - 7);
    notNext.insert(notNext.end(), {192, 193});
    CBaseTemplateDlg& w = Start();
    Advance(500);
    w.screen.UseLook(MakeLookInUse(taught({168})));
    Advance(500);
    EXPECT_EQ(Status(0), "Game Not Found") << "no window to find the game in";
    Command(AutoPlayControl);
    EXPECT_EQ(QToolTip::text().toStdString(),
              "Game Not Found: no browser window shows the game. Open it in the browser beside Zentaro.");

    AddPageWithoutTheGame(desktop);
    const struct {
        const char* name;
        Look look;
        const char* status;
    } looks[] = {
        {"built-in", Look{}, "Searching for game area"},
        {"the board's anchor", taught({168}), "Look lacks: bonus, question +3"},
        {"all anchors but the start's and the next's", taught(notStartNorNext), "Look lacks: start, next"},
        {"all anchors but the next's", taught(notNext), "Look lacks: next"},
        {"every anchor", taught(anchors), "Searching for game area"},
    };
    for (const auto& l : looks) {
        w.screen.UseLook(MakeLookInUse(l.look));
        Advance(4000);
        EXPECT_EQ(Status(0), l.status) << l.name;
    }

    w.screen.UseLook(MakeLookInUse(taught({168})));
    for (QWidget* button :
         {static_cast<QWidget*>(&w.AutoPlayButton), static_cast<QWidget*>(&w.PlayHintButton)}) {
        QToolTip::hideText();
        Command(button == &w.AutoPlayButton ? AutoPlayControl : PlayHintControl);
        EXPECT_FALSE(dialog->screen.run.autoPlayOn);
        EXPECT_EQ(
            QToolTip::text().toStdString(),
            "The game is not found in the browser window: it must show whole, uncovered and at 100 % zoom. A "
            "game that looks other than Zentaro's pictures is taught first (Options, Teach the game's look). "
            "The look in use is taught in part: it cannot yet recognise the bonus, question, end of game, "
            "start and next screens; the teaching window's guide says what they need.");
    }
    QToolTip::hideText();
}

// The default board carries SimGame::Marker. The press on it ends the game and brings up the
// end-of-game screen, where AutoPlay left running would go on to press Play; a count still at 1
// five seconds later shows that it stopped.
TEST_F(AppSession, PlayHintPlaysOneMoveAndStops) {
    SimGame game(desktop);
    CBaseTemplateDlg& w = Start();
    Advance(500);
    desktop.SetCursorPos({300, 300});
    Command(PlayHintControl);
    EXPECT_TRUE(dialog->screen.run.autoPlayOn);
    EXPECT_TRUE(dialog->screen.run.hintOnce);
    EXPECT_EQ(desktop.CursorPos(), (Point{300, 300})) << "the cursor stays";
    EXPECT_TRUE(HasLook(w.AutoPlayButton, StopLook, Shown::Normal));
    // The first tick comes 500 ms after the press, so the next Advance is just long enough for the
    // one move.
    EXPECT_EQ(Period(AutoPlayTimer), 500u);

    Advance(500);
    ASSERT_EQ(game.clicks.size(), 1u);
    EXPECT_EQ(game.clicks[0], SimGame::Marker);
    EXPECT_FALSE(dialog->screen.run.autoPlayOn);
    EXPECT_FALSE(dialog->screen.run.hintOnce);
    EXPECT_TRUE(HasLook(w.AutoPlayButton, AutoplayLook, Shown::Normal));
    Advance(5000);
    EXPECT_EQ(game.clicks.size(), 1u);
}

TEST_F(AppSession, PlayHintWithoutADecisionStopsAfterThreeSeconds) {
    SimGame game(desktop);
    game.Show(QuietBoard());
    Start();
    Advance(500);
    const std::uint64_t pressed = loop.Elapsed();
    Command(PlayHintControl);
    ASSERT_TRUE(dialog->screen.run.autoPlayOn);
    // The limit of 5000 ms lies beyond the latest stop accepted below, 3000 + 1204 + 20 = 4224 ms,
    // so a stop that is somewhat late fails on the measured time and not on this wait.
    EXPECT_TRUE(AdvanceUntil([this] { return !dialog->screen.run.autoPlayOn; }, 5000));
    EXPECT_GE(loop.Elapsed() - pressed, 3000u);
    EXPECT_LE(loop.Elapsed() - pressed, 3000u + 1204u + 20u) << "at the first AutoPlay tick past 3 s";
    EXPECT_TRUE(game.clicks.empty());
}
