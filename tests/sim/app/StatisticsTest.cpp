#include "AppSession.h"
#include "SimGame.h"
#include "app/cycle/ClockText.h"
#include "app/cycle/TimerIds.h"
#include "discovery/GameLocation.h"
#include "game/RunState.h"

TEST_F(AppSession, AnEndOfGameScreenCountsOnceHoweverLongItShows) {
    SimGame game(desktop);
    game.ShowEndOfGame();
    Start();
    Advance(5000);
    EXPECT_EQ(dialog->cycle.Statistics().gamesPlayed, 1);
    EXPECT_EQ(Status(2), "Games: 1");
    EXPECT_EQ(Status(3), "HiScore: 1200");
    EXPECT_EQ(dialog->cycle.Statistics().tokensTotal, 35);

    game.ShowBoard();
    Advance(1000);
    game.SetEndOfGame(EndOfGameSpec(800, 7));
    game.ShowEndOfGame();
    Advance(1000);
    EXPECT_EQ(Status(2), "Games: 2");
    EXPECT_EQ(Status(3), "HiScore: 1200") << "a lower score leaves the best";
    EXPECT_EQ(dialog->cycle.Statistics().tokensTotal, 42);
    EXPECT_EQ(Status(4), "");
}

TEST_F(AppSession, ScreensSeenBehindAnotherWindowDoNotArmTheNextGame) {
    SimGame game(desktop);
    game.SetEndOfGame(EndOfGameSpec(0, 0));
    game.ShowEndOfGame();
    Start();
    Advance(500);
    EXPECT_EQ(Status(2), "Games: 1");
    EXPECT_EQ(Status(3), "HiScore: 0");
    const WindowId notes = AddNotesWindow();
    game.ShowBoard();
    // Four monitor periods with the board behind the notes window: it must not arm the count, so
    // the next end screen leaves it at 1.
    Advance(2000);
    game.ShowEndOfGame();
    Advance(2000);
    EXPECT_EQ(Status(2), "Games: 1");

    desktop.Activate(game.window);
    game.ShowBoard();
    Advance(1000);
    game.ShowEndOfGame();
    Advance(1000);
    EXPECT_EQ(Status(2), "Games: 2");
    (void)notes;
}

TEST_F(AppSession, APlayButtonInTheLeftThirdReadsTheScoreWithoutCountingAGame) {
    SimGame game(desktop);
    GameScreenSpec left = EndOfGameSpec(950, 12);
    left.origin = {300, 300};
    game.Show(left);
    Start();
    Advance(1000);
    EXPECT_TRUE(dialog->screen.locator.noGameCount);
    EXPECT_EQ(dialog->cycle.Statistics().gamesPlayed, 0);
    EXPECT_EQ(Status(2), "Games: 0");
    EXPECT_EQ(Status(3), "HiScore: 950");
    EXPECT_EQ(dialog->cycle.Statistics().tokensTotal, 12);
}

TEST_F(AppSession, TheClockStaysEmptyForAMinuteThenShowsTheElapsedTime) {
    SimGame game(desktop);
    GameScreenSpec quiet = BoardSpec(NoNumber, {});
    game.Show(quiet);
    CBaseTemplateDlg& w = Start();
    Advance(500);
    Command(AutoPlayControl);
    Advance(59000);
    EXPECT_EQ(Status(1), "");
    EXPECT_FALSE(w.cycle.ClockEnabled);
    Advance(1000);
    EXPECT_TRUE(w.cycle.ClockEnabled);
    EXPECT_FALSE(TimerOn(ClockDelayTimer));
    Advance(1000);
    EXPECT_EQ(Status(1), "00:01:01");

    // Twenty-five hours into AutoPlay the clock shows one hour: whole days are dropped.
    w.cycle.AutoPlayStart = LocalTimeOf(loop.Now() + 1 - 25 * 3600);
    Advance(1000);
    EXPECT_EQ(Status(1), "01:00:00");

    Command(AutoPlayControl);
    Advance(5000);
    EXPECT_EQ(Status(1), "01:00:00") << "the last value stays after stopping";
}

TEST_F(AppSession, TheClockSetBackDuringAutoPlayShowsTheSizeOfTheSpan) {
    SimGame game(desktop);
    GameScreenSpec quiet = BoardSpec(NoNumber, {});
    game.Show(quiet);
    Start();
    Advance(60000);
    Command(AutoPlayControl);
    ASSERT_TRUE(dialog->screen.run.autoPlayOn);
    // Moved back 3 seconds and on by 1, the clock stands 2 before the start. The next steps give
    // -2 - 3600 + 1 = -3601 and -3601 + 3603 + 1 = 3, shown without their sign.
    loop.MoveWallClock(-3);
    Advance(1000);
    EXPECT_EQ(Status(1), "00:00:02") << "two seconds before the start";
    loop.MoveWallClock(-3600);
    Advance(1000);
    EXPECT_EQ(Status(1), "01:00:01");
    loop.MoveWallClock(3603);
    Advance(1000);
    EXPECT_EQ(Status(1), "00:00:03");
}
