#include <fstream>
#include <sstream>

#include "AppSession.h"
#include "SimGame.h"
#include "app/TimerIds.h"
#include "game/RunState.h"

// The main window reads the screen, so it keeps itself off the game it reads.
// The simulated screen is 1920 × 1080. Positions are those of the window's frame.
namespace {
constexpr Size Screen{1920, 1080};

QSize Own(const QWidget& w) { return w.frameGeometry().size(); }

std::string FileText(const std::filesystem::path& path) {
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}
}  // namespace

TEST_F(AppSession, FirstStartOpensAtTheScreensTopRightCorner) {
    CBaseTemplateDlg& w = Start(true);
    EXPECT_EQ(w.pos(), QPoint(Screen.width - Own(w).width(), 0));
}

TEST_F(AppSession, StartsWhereItWasLeftKeptWhollyOnTheScreen) {
    WriteSettings("[SPEED]\nPlaySpeed:=4\n[WINDOW]\nLeft:=300\nTop:=200\n");
    EXPECT_EQ(Start(true).pos(), QPoint(300, 200));
    dialog.reset();

    WriteSettings("[WINDOW]\nLeft:=1900\nTop:=-40\n");
    CBaseTemplateDlg& v = Start(true);
    EXPECT_EQ(v.pos(), QPoint(Screen.width - Own(v).width(), 0));
    dialog.reset();

    WriteSettings("[WINDOW]\nLeft:=-500\nTop:=1000\n");
    CBaseTemplateDlg& u = Start(true);
    EXPECT_EQ(u.pos(), QPoint(0, Screen.height - Own(u).height()));
}

TEST_F(AppSession, RemembersWhereTheUserLeftTheWindowOnceItStopsMoving) {
    WriteSettings("[SPEED]\nPlaySpeed:=3\n");
    CBaseTemplateDlg& w = Start(true);
    w.move(500, 300);
    Advance(SavePositionDelayMs - 100);
    w.move(510, 320);
    Advance(SavePositionDelayMs - 100);
    EXPECT_EQ(FileText(folder / "Marlozo.ini").find("[WINDOW]"), std::string::npos) << "still moving";
    Advance(200);
    EXPECT_EQ(FileText(folder / "Marlozo.ini"), "[SPEED]\nPlaySpeed:=3\n[WINDOW]\nLeft:=510\nTop:=320\n");
}

// The simulated game window's board screen: origin (400, 300) in a window at (60, 40).
// What the board is read from reaches from 32 left of the origin (the choice number)
// to 753 right of it (the blue mark) and from 34 above (the board picture) to 507
// below (the layout number): on the screen, x 428 to 1213 and y 306 to 847.
TEST_F(AppSession, MovesBesideTheGameItCoversOnceAndLeavesItWhereTheUserPutsItBack) {
    SimGame game(desktop);
    CBaseTemplateDlg& w = Start(true);
    w.move(1000, 500);  // over the board's lower right part
    Advance(600);
    EXPECT_EQ(w.pos(), QPoint(1213 + 1 + 8, 500)) << "right of the board, at the same height";
    EXPECT_EQ(Status(0), "Monitoring game...");

    w.move(1100, 300);  // the user puts it back over the game
    Advance(2000);
    EXPECT_EQ(w.pos(), QPoint(1100, 300));
    EXPECT_EQ(Status(0), "Game covered by Zentaro");

    w.move(1214, 300);  // one column right of what is read
    Advance(600);
    EXPECT_EQ(Status(0), "Monitoring game...");
}

TEST_F(AppSession, MinimisedOrHiddenItCoversNothingAndStaysWhereItWas) {
    SimGame game(desktop);
    CBaseTemplateDlg& w = Start(true);
    w.move(1000, 500);
    for (const bool minimise : {true, false}) {
        minimise ? w.showMinimized() : w.hide();
        Advance(2000);
        EXPECT_EQ(w.pos(), QPoint(1000, 500)) << minimise;
        EXPECT_EQ(Status(0), "Monitoring game...") << minimise;
        w.showNormal();
    }
    Advance(600);
    EXPECT_EQ(w.pos(), QPoint(1213 + 1 + 8, 500)) << "moved once it shows again";
}

TEST_F(AppSession, GoesLeftOfTheGameWhenTheRightHasNoRoom) {
    SimGame game(desktop, {600, 40});  // the board is read from x 968 to 1753
    CBaseTemplateDlg& w = Start(true);
    w.move(900, 200);
    Advance(600);
    EXPECT_EQ(w.pos(), QPoint(968 - 8 - Own(w).width(), 200));
}

// Two monitors of different heights, bottom-aligned: the primary one on the left shows
// x 0 to 1279 and the whole height; the right one x 1280 to 1919 and y 280 to 1079. The
// screen's top-right part, above the right monitor, is shown by none.
const std::vector<Rect> TwoMonitors{{0, 0, 1280, 1080}, {1280, 280, 1920, 1080}};

TEST_F(AppSession, OnSeveralMonitorsItOpensOnThePrimaryAndNeverWhereNoneShowsIt) {
    desktop.SetMonitors(TwoMonitors);
    CBaseTemplateDlg& w = Start(true);
    EXPECT_EQ(w.pos(), QPoint(1280 - Own(w).width(), 0)) << "the primary monitor's top-right corner";
    dialog.reset();

    // Mostly above the right monitor: brought down onto it.
    WriteSettings("[WINDOW]\nLeft:=1500\nTop:=100\n");
    EXPECT_EQ(Start(true).pos(), QPoint(1500, 280));
    dialog.reset();
    // Across both, more of it on the primary one (it is 231 wide): onto that one.
    WriteSettings("[WINDOW]\nLeft:=1150\nTop:=500\n");
    CBaseTemplateDlg& across = Start(true);
    EXPECT_EQ(across.pos(), QPoint(1280 - Own(across).width(), 500));
    dialog.reset();
    // Shown by none: onto the nearest.
    WriteSettings("[WINDOW]\nLeft:=3000\nTop:=600\n");
    CBaseTemplateDlg& away = Start(true);
    EXPECT_EQ(away.pos(), QPoint(1920 - Own(away).width(), 600));
}

TEST_F(AppSession, BesideTheGameItStaysWhollyOnOneMonitor) {
    // The board is read from x 428 to 1213: no room right of it on the primary monitor,
    // where the window is; room on its left.
    desktop.SetMonitors(TwoMonitors);
    SimGame game(desktop);
    CBaseTemplateDlg& w = Start(true);
    w.move(1000, 500);
    Advance(600);
    EXPECT_EQ(w.pos(), QPoint(428 - 8 - Own(w).width(), 500));
}

TEST_F(AppSession, StaysClearOfWhatTheEndOfGameScreenIsReadFrom) {
    // The score is read from 94 left of the origin: from screen x 366.
    SimGame game(desktop);
    game.ShowEndOfGame();
    CBaseTemplateDlg& w = Start(true);
    const QPoint touching(366 - Own(w).width() + 1, 200);  // its last column on the score's first
    w.move(touching);
    Advance(600);
    EXPECT_NE(w.pos(), touching);
    dialog.reset();

    CBaseTemplateDlg& v = Start(true);
    const QPoint clear(366 - Own(v).width(), 200);  // one column clear
    v.move(clear);
    Advance(600);
    EXPECT_EQ(v.pos(), clear);
}

TEST_F(AppSession, AutoPlayDoesNotActOnAScreenItsWindowCoveredWhenItWasRead) {
    // Over the end-of-game screen's score (screen x from 366, y from 118) and clear of the board.
    SimGame game(desktop);
    CBaseTemplateDlg& w = Start(true);
    const QPoint overScore(140, 0);
    w.move(overScore);
    Advance(500);
    Command(AutoPlayControl);
    ASSERT_TRUE(AutoPlayOn);
    ASSERT_TRUE(AdvanceUntil([&] { return game.gamesEnded >= 1; }, 5000));
    EXPECT_EQ(w.pos(), overScore) << "the board is read from elsewhere";

    ASSERT_TRUE(AdvanceUntil([&] { return w.pos() != overScore; }, 5000))
        << "moved off the end-of-game screen";
    EXPECT_EQ(game.gamesStarted, 0) << "Play is not pressed from the reading taken under the window";
    EXPECT_TRUE(AdvanceUntil([&] { return game.gamesStarted >= 1; }, 3000));
}
