#include <algorithm>

#include "AppSession.h"
#include "SimGame.h"
#include "app/cycle/TimerIds.h"
#include "config/Settings.h"
#include "game/Board.h"
#include "game/BoardReading.h"
#include "game/RunState.h"
#include "game/ScreenState.h"
#include "ui/SkinLayout.h"

namespace {
// A board on which nothing is decided: no marker, no numbers.
GameScreenSpec QuietBoard() { return BoardSpec(NoNumber, {}); }
}  // namespace

class AutoPlaySession : public AppSession {
protected:
    // Where the game's window leaves the main window's place free, so that the main
    // window can stand on the simulated desktop too without hiding the game.
    static constexpr Point GameBesideTheWindow{700, 40};

    // Shows `screen`, starts the program and AutoPlay, and runs up to the first AutoPlay tick.
    void StartPlaying(SimGame& game, const GameScreenSpec* screen = nullptr) {
        if (screen) game.Show(*screen);
        Start();
        Advance(500);
        Command(AutoPlayControl);
        ASSERT_TRUE(dialog->screen.run.autoPlayOn);
        Advance(500);
    }
};

struct PeriodCase {
    const char* name;
    int playSpeed;
    bool fastPace;  // the board shows a layout number and a marker
    std::uint32_t periodMs;
};

class AutoPlayPeriod : public AutoPlaySession, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(AutoPlayPeriod, FollowsPlaySpeedAndFastPace) {
    const PeriodCase& c = GetParam();
    WriteSettings("[SPEED]\nPlaySpeed:=" + std::to_string(c.playSpeed) + "\n");
    SimGame game(desktop);
    if (!c.fastPace) game.ShowEndOfGame();
    StartPlaying(game);
    EXPECT_EQ(dialog->screen.state.fastPace, c.fastPace);
    EXPECT_EQ(Period(AutoPlayTimer), c.periodMs);
    EXPECT_FALSE(game.clicks.empty()) << "the tick played";
}

INSTANTIATE_TEST_SUITE_P(Periods, AutoPlayPeriod,
                         ::testing::Values(PeriodCase{"Fastest", 1, true, 201},
                                           PeriodCase{"Slowest", 10, false, 3010},
                                           PeriodCase{"DefaultFast", 4, true, 504},
                                           PeriodCase{"Default", 4, false, 1204}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutoPlaySession, WithoutPlayAgainStopsAtEveryEndOfGameScreen) {
    WriteSettings("[AUTO-PLAY]\nAlwaysPlayAgain:=0\n");
    SimGame game(desktop);
    StartPlaying(game);
    EXPECT_EQ(game.gamesEnded, 1);
    EXPECT_TRUE(AdvanceUntil([this] { return !dialog->screen.run.autoPlayOn; }, 1300));
    Command(AutoPlayControl);
    EXPECT_TRUE(dialog->screen.run.autoPlayOn);
    EXPECT_FALSE(RunSettings.AlwaysPlayAgain) << "PlayTime 6 keeps the user's choice";
    EXPECT_TRUE(AdvanceUntil([this] { return !dialog->screen.run.autoPlayOn; }, 600));
    Advance(5000);
    EXPECT_EQ(game.gamesStarted, 0) << "Play is never pressed";
}

TEST_F(AutoPlaySession, ALimitedPlayTimeSwitchesPlayAgainOnAtEveryStart) {
    WriteSettings("[AUTO-PLAY]\nAlwaysPlayAgain:=0\nPlayTime:=2\n");
    SimGame game(desktop);
    Start();
    Advance(500);
    RunSettings.AlwaysPlayAgain = false;
    Command(AutoPlayControl);
    EXPECT_TRUE(RunSettings.AlwaysPlayAgain);
    EXPECT_EQ(Period(PlayTimeTimer), 14400000u);
}

TEST_F(AutoPlaySession, PlayTimeOfOneHourEndsAtTheNextEndOfGameScreen) {
    WriteSettings("[SPEED]\nPlaySpeed:=10\n[AUTO-PLAY]\nPlayTime:=0\n");
    SimGame game(desktop);
    const GameScreenSpec quiet = QuietBoard();
    StartPlaying(game, &quiet);
    EXPECT_EQ(Period(PlayTimeTimer), 3600000u);

    Advance(3600000);
    EXPECT_FALSE(TimerOn(PlayTimeTimer));
    EXPECT_FALSE(RunSettings.AlwaysPlayAgain);
    EXPECT_TRUE(dialog->screen.run.autoPlayOn) << "the game in progress is played on";

    game.ShowBoard();
    EXPECT_TRUE(AdvanceUntil([&] { return game.gamesEnded == 1; }, 7000));
    EXPECT_TRUE(AdvanceUntil([this] { return !dialog->screen.run.autoPlayOn; }, 7000));
    Advance(10000);
    EXPECT_EQ(game.gamesStarted, 0) << "no new game is started";

    Command(AutoPlayControl);
    EXPECT_TRUE(RunSettings.AlwaysPlayAgain) << "the next start plays again";
    EXPECT_TRUE(AdvanceUntil([&] { return game.gamesStarted == 1; }, 4000));
}

// At PlaySpeed 1 AutoPlay ticks every 301 ms on a quiet board. The first tick that sees the
// button held starts the count (after the hold began, by at most 301 ms); the tenth tick after
// it is the first 3 s or more later: AutoPlay stops more than 3010 and at most 3311 ms after
// the hold began.
class HoldToStop : public AutoPlaySession {
protected:
    // Holds from `at`, moves the held pointer to `then` after `moveAfterMs`; answers how long
    // after the hold began AutoPlay stopped.
    std::uint64_t HeldUntilStopped(Point at, Point then, std::uint64_t moveAfterMs) {
        WriteSettings("[SPEED]\nPlaySpeed:=1\n");
        SimGame game(desktop);
        const GameScreenSpec quiet = QuietBoard();
        StartPlaying(game, &quiet);
        const std::uint64_t held = loop.Elapsed();
        desktop.UserMovePointer(at);
        desktop.UserHoldPrimary(true);
        Advance(moveAfterMs);
        desktop.UserMovePointer(then);
        EXPECT_TRUE(AdvanceUntil([this] { return !dialog->screen.run.autoPlayOn; }, 8000, 1));
        return loop.Elapsed() - held;
    }
};

TEST_F(HoldToStop, HoldingThePrimaryButtonStillForThreeSecondsStops) {
    const std::uint64_t stopped = HeldUntilStopped({700, 700}, {700, 700}, 0);
    EXPECT_GT(stopped, 3010u);
    EXPECT_LE(stopped, 3311u);
}

TEST_F(HoldToStop, MovingItFifteenPixelsOrLessKeepsTheCount) {
    const std::uint64_t stopped = HeldUntilStopped({700, 700}, {710, 711}, 1500);  // 14.9 pixels
    EXPECT_GT(stopped, 3010u);
    EXPECT_LE(stopped, 3311u);
}

TEST_F(HoldToStop, MovingItMoreThanFifteenPixelsStartsTheCountAgain) {
    // Counted again from the first tick after the move.
    const std::uint64_t stopped = HeldUntilStopped({700, 700}, {716, 700}, 1500);  // 16 pixels
    EXPECT_GT(stopped, 1500u + 3010u);
    EXPECT_LE(stopped, 1500u + 3311u);
}

TEST_F(AutoPlaySession, HoldingOnTheAutoPlayButtonDoesNotStop) {
    SimGame game(desktop, GameBesideTheWindow);
    const GameScreenSpec quiet = QuietBoard();
    StartPlaying(game, &quiet);
    PutMainWindowOnDesktop();
    desktop.UserMovePointer(ControlCentre(AutoPlayControl));
    desktop.UserHoldPrimary(true);
    Advance(10000);
    EXPECT_TRUE(dialog->screen.run.autoPlayOn);
    desktop.UserMovePointer({700, 700});
    EXPECT_TRUE(AdvanceUntil([this] { return !dialog->screen.run.autoPlayOn; }, 3000 + 2 * 1204));
}

TEST_F(AutoPlaySession, HoldingOnAnotherProgramsWindowInFrontOfTheAutoPlayButtonStops) {
    SimGame game(desktop, GameBesideTheWindow);
    const GameScreenSpec quiet = QuietBoard();
    StartPlaying(game, &quiet);
    PutMainWindowOnDesktop();
    const Point button = ControlCentre(AutoPlayControl);
    SimDesktop::WindowSpec notes;
    notes.className = "Notes";
    notes.title = "Notes";
    notes.outer = {button.x - 20, button.y - 10, button.x + 280, button.y + 190};
    const WindowId cover = desktop.AddWindow(notes);
    ASSERT_EQ(desktop.TopLevelAt(button), cover);
    desktop.UserMovePointer(button);
    desktop.UserHoldPrimary(true);
    EXPECT_TRUE(AdvanceUntil([this] { return !dialog->screen.run.autoPlayOn; }, 3000 + 2 * 1204));
}

TEST_F(AutoPlaySession, BringsTheGameBackAboutThreeSecondsAfterTheUserLeavesIt) {
    SimGame game(desktop);
    const GameScreenSpec quiet = QuietBoard();
    StartPlaying(game, &quiet);
    ASSERT_EQ(desktop.Foreground(), game.window);
    const WindowId notes = AddNotesWindow();
    ASSERT_EQ(desktop.Foreground(), notes);
    const std::uint64_t left = loop.Elapsed();
    EXPECT_TRUE(AdvanceUntil([&] { return desktop.Foreground() == game.window; }, 4000));
    EXPECT_GE(loop.Elapsed() - left, 3000u);
    EXPECT_LE(loop.Elapsed() - left, 3500u + 10);
    EXPECT_FALSE(dialog->cycle.FocusPending());

    // The user comes back by hand before the 3 s: the next loss is answered at once.
    desktop.Activate(notes);
    Advance(1000);
    desktop.Activate(game.window);
    Advance(3000);
    EXPECT_TRUE(dialog->cycle.FocusPending());
    desktop.Activate(notes);
    EXPECT_TRUE(AdvanceUntil([&] { return desktop.Foreground() == game.window; }, 510));
}

TEST_F(AutoPlaySession, AHeldPrimaryButtonKeepsTheGameFromBeingBroughtBack) {
    SimGame game(desktop, GameBesideTheWindow);
    const GameScreenSpec quiet = QuietBoard();
    StartPlaying(game, &quiet);
    PutMainWindowOnDesktop();
    AddNotesWindow();
    desktop.UserMovePointer(ControlCentre(AutoPlayControl));
    desktop.UserHoldPrimary(true);
    Advance(8000);
    EXPECT_TRUE(dialog->screen.run.autoPlayOn);
    EXPECT_NE(desktop.Foreground(), game.window);
    desktop.UserHoldPrimary(false);
    EXPECT_TRUE(AdvanceUntil([&] { return desktop.Foreground() == game.window; }, 3600));
}

TEST_F(AutoPlaySession, WaitsForABusySolverAndPlaysItsTarget) {
    SimGame game(desktop);
    Start();
    Advance(500);
    HoldSolverBusy();
    Command(AutoPlayControl);
    Advance(500);
    EXPECT_FALSE(dialog->screen.run.readyForMove);
    EXPECT_EQ(Period(PlayWaitTimer), 20u);
    Advance(500);
    EXPECT_EQ(Status(0), "Thinking...");
    Advance(5000);
    EXPECT_TRUE(game.clicks.empty()) << "AutoPlay ticks skip the step while it waits";
    EXPECT_TRUE(TimerOn(AutoPlayTimer));

    ReleaseSolver(SimGame::Marker);
    Advance(20);
    ASSERT_EQ(game.clicks.size(), 1u);
    EXPECT_EQ(game.clicks[0], SimGame::Marker);
    EXPECT_TRUE(dialog->screen.run.readyForMove);
    EXPECT_FALSE(TimerOn(PlayWaitTimer));
    EXPECT_EQ(Period(AutoPlayTimer), 504u) << "the board reads at the fast pace";
    Advance(500);
    EXPECT_EQ(Status(0), "Playing...");
}

TEST_F(AutoPlaySession, StoppingWhileTheSolverIsBusyPlaysNothingAfterwards) {
    SimGame game(desktop);
    Start();
    Advance(500);
    HoldSolverBusy();
    Command(AutoPlayControl);
    Advance(500);
    ASSERT_TRUE(TimerOn(PlayWaitTimer));
    Command(AutoPlayControl);
    EXPECT_FALSE(dialog->screen.run.autoPlayOn);
    Advance(200);
    EXPECT_TRUE(TimerOn(PlayWaitTimer)) << "the wait goes on";

    ReleaseSolver(SimGame::Marker);
    Advance(20);
    EXPECT_FALSE(TimerOn(PlayWaitTimer));
    EXPECT_TRUE(dialog->screen.run.readyForMove);
    EXPECT_FALSE(TimerOn(AutoPlayTimer));
    Advance(3000);
    EXPECT_TRUE(game.clicks.empty());
}

TEST_F(AutoPlaySession, PlaysTheSolversChoiceOnTheBoard) {
    SimGame game(desktop);
    game.SetBoard(BoardSpec(2, {}, 3));
    game.ShowBoard();
    StartPlaying(game);
    mainType expected;
    AddClickPoints(expected, 2, SimGame::Origin);
    const Point target = expected.clickPoints.at(2);
    EXPECT_TRUE(AdvanceUntil(
        [&] { return std::find(game.clicks.begin(), game.clicks.end(), target) != game.clicks.end(); },
        3000));
}

// A browser that answers a press of Play late, or never sees it. At PlaySpeed 1 AutoPlay reads
// the screen every 301 ms or so: without a wait for the answer it would press Play again on the
// end-of-game screen still painted, and that press would land on the new board.
struct LatePlayCase {
    const char* name;
    std::uint64_t paintLateMs;
    int lostPresses;
    // When the second press of Play may come after the first: never, or within these bounds.
    std::uint64_t againFromMs;
    std::uint64_t againByMs;
};

class LatePlayAnswer : public AutoPlaySession, public ::testing::WithParamInterface<LatePlayCase> {};

TEST_P(LatePlayAnswer, PlayIsNotPressedAgainBeforeTheScreenAnswers) {
    const LatePlayCase& c = GetParam();
    WriteSettings("[SPEED]\nPlaySpeed:=1\n");
    SimGame game(desktop);
    game.PaintPlayAnswerLate(loop, c.paintLateMs);
    game.LosePlayPresses(c.lostPresses);
    const GameScreenSpec quiet = QuietBoard();
    StartPlaying(game, &quiet);
    game.ShowEndOfGame();
    desktop.ClearEvents();
    game.clicks.clear();

    ASSERT_TRUE(AdvanceUntil([&] { return game.gamesEnded == 1; }, 6000)) << "the next game is played";
    EXPECT_EQ(game.misses, 0);
    EXPECT_EQ(game.gamesStarted, 1);
    const auto downs = desktop.EventsOf(SimDesktop::Event::Kind::ButtonDown);
    ASSERT_EQ(downs.size(), game.clicks.size());
    std::vector<std::uint64_t> plays;
    for (std::size_t i = 0; i < downs.size(); ++i) {
        if (SimGame::HitsPlay(game.clicks[i])) plays.push_back(downs[i].time);
    }
    ASSERT_EQ(plays.size(), 1u + static_cast<std::size_t>(c.lostPresses));
    if (c.lostPresses > 0) {
        EXPECT_GE(plays[1] - plays[0], c.againFromMs);
        EXPECT_LE(plays[1] - plays[0], c.againByMs);
    }
}

// The wait for the answer is 2 s: a press the game never saw is made again at the first tick after it.
INSTANTIATE_TEST_SUITE_P(Browsers, LatePlayAnswer,
                         ::testing::Values(LatePlayCase{"PaintsTheNewGameLate", 1800, 0, 0, 0},
                                           LatePlayCase{"NeverSawThePress", 0, 1, 2000, 2000 + 301 + 50}),
                         [](const auto& info) { return std::string(info.param.name); });

// The page zoomed while the game is played, as Ctrl+plus by accident would: the game is lost,
// and 5 s later its zoom is reset as a new window's is, and the game is found and played on.
// While AutoPlay is off the page is left as the user zoomed it.
class ZoomedMidPlay : public AutoPlaySession, public ::testing::WithParamInterface<bool> {
protected:
    int ZoomResets() const {
        int n = 0;
        for (const auto& e : desktop.EventsOf(SimDesktop::Event::Kind::KeyDown)) n += e.key == Key::Digit0;
        return n;
    }
};

TEST_P(ZoomedMidPlay, HasItsZoomResetOnceLostForFiveSeconds) {
    const bool playing = GetParam();
    SimGame game(desktop);
    Start();
    Advance(500);
    if (playing) Command(AutoPlayControl);
    ASSERT_EQ(dialog->screen.run.autoPlayOn, playing);
    Advance(4000);
    ASSERT_EQ(ZoomResets(), 1) << "the new window's, at 3 s";
    const int started = game.gamesStarted;

    game.ZoomPage(1.1);
    const std::uint64_t zoomed = loop.Elapsed();
    if (!playing) {
        Advance(12000);
        EXPECT_EQ(ZoomResets(), 1);
        EXPECT_EQ(game.Zoom(), 1.1);
        EXPECT_EQ(Status(0), "Searching for game area");
        return;
    }
    // Lost at the first tick after the zoom (504 ms at most), reset at the first one 5 s after that.
    ASSERT_TRUE(AdvanceUntil([&] { return ZoomResets() == 2; }, 8000));
    EXPECT_GE(loop.Elapsed() - zoomed, 5000u);
    EXPECT_LE(loop.Elapsed() - zoomed, 504u + 5000u + 500u);
    EXPECT_EQ(game.Zoom(), 1.0);
    EXPECT_TRUE(AdvanceUntil([&] { return game.gamesStarted >= started + 2; }, 20000))
        << "found and played on";
    EXPECT_EQ(game.misses, 0);
    EXPECT_EQ(ZoomResets(), 2);
}

INSTANTIATE_TEST_SUITE_P(AutoPlay, ZoomedMidPlay, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Playing" : "Monitoring"); });
