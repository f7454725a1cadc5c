#include <fstream>
#include <sstream>

#include "AppSession.h"
#include "SimGame.h"
#include "app/cycle/TimerIds.h"
#include "game/RunState.h"
#include "platform/DebugLog.h"

// The main window reads the screen, so it keeps itself off the game it reads.
// The simulated screen is 1920 × 1080. Positions are those of the window's frame.
namespace {

QSize Own(const QWidget& w) { return w.frameGeometry().size(); }

std::string FileText(const std::filesystem::path& path) {
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}
}  // namespace

// Where the window opens, by what [WINDOW] holds: the remembered place when one monitor shows
// the whole frame there, otherwise the primary monitor's top-right corner, with a log line.
// The window's frame under the offscreen platform is 231 × 351.
struct StartCase {
    const char* name;
    std::vector<Rect> monitors;
    std::string keys;    // what [WINDOW] holds
    QPoint expected;     // the frame's top-left corner
    const char* logged;  // what the log line says of [WINDOW]; "" when there is none
};

const std::vector<Rect> OneScreen{{0, 0, 1920, 1080}};
constexpr QPoint Corner{1920 - 231, 0};
// Two monitors of different heights, bottom-aligned: the primary one on the left shows
// x 0 to 1279 and the whole height; the right one x 1280 to 1919 and y 280 to 1079. The
// screen's top-right part, above the right monitor, is shown by none.
const std::vector<Rect> TwoMonitors{{0, 0, 1280, 1080}, {1280, 280, 1920, 1080}};
constexpr QPoint PrimaryCorner{1280 - 231, 0};

class StartPlace : public AppSession, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartPlace, IsTheRememberedPlaceWhereOneMonitorShowsItAllElseTheCorner) {
    const StartCase& c = GetParam();
    desktop.SetMonitors(c.monitors);
    WriteSettings("[SPEED]\nPlaySpeed:=4\n[WINDOW]\n" + c.keys);
    SetDebugLogPath((folder / "DebugLog.txt").string());
    CBaseTemplateDlg& w = Start(true);
    Advance(MonitorPeriodMs + 100);  // the frame is known by the first monitor tick
    ASSERT_EQ(Own(w), QSize(231, 351));
    EXPECT_EQ(w.pos(), c.expected);
    const std::string log = FileText(folder / "DebugLog.txt");
    EXPECT_EQ(log, *c.logged ? std::string("Window place: [WINDOW] ") + c.logged +
                                   "; the window opens at the primary monitor's top-right corner\n"
                             : "");
    SetDebugLogPath("");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartPlace,
    ::testing::Values(StartCase{"FirstStart", OneScreen, "", Corner, ""},
                      StartCase{"Remembered", OneScreen, "Left:=300\nTop:=200\n", {300, 200}, ""},
                      StartCase{"AtTheOrigin", OneScreen, "Left:=0\nTop:=0\n", {0, 0}, ""},
                      StartCase{
                          "TouchingTheBottomRight", OneScreen, "Left:=1689\nTop:=729\n", {1689, 729}, ""},
                      StartCase{"FrameOneColumnOff", OneScreen, "Left:=1690\nTop:=500\n", Corner,
                                "Left:=1690 Top:=500 shows the window's frame on no monitor whole"},
                      StartCase{"FrameOneRowOff", OneScreen, "Left:=300\nTop:=730\n", Corner,
                                "Left:=300 Top:=730 shows the window's frame on no monitor whole"},
                      StartCase{"AboveTheTop", OneScreen, "Left:=1000\nTop:=-40\n", Corner,
                                "Left:=1000 Top:=-40 shows the window on no monitor whole"},
                      StartCase{"LeftAndBelow", OneScreen, "Left:=-500\nTop:=1000\n", Corner,
                                "Left:=-500 Top:=1000 shows the window on no monitor whole"},
                      StartCase{"FarAway", OneScreen, "Left:=99999\nTop:=99999\n", Corner,
                                "Left:=99999 Top:=99999 shows the window on no monitor whole"},
                      StartCase{"Extremes", OneScreen, "Left:=2147483647\nTop:=-2147483648\n", Corner,
                                "Left:=2147483647 Top:=-2147483648 shows the window on no monitor whole"},
                      StartCase{"Words", OneScreen, "Left:=abc\nTop:=def\n", Corner,
                                "Left:=abc Top:=def is not a place on the screen"},
                      StartCase{"TrailingLetters", OneScreen, "Left:=300px\nTop:=200\n", Corner,
                                "Left:=300px Top:=200 is not a place on the screen"},
                      StartCase{"Empty", OneScreen, "Left:=\nTop:=200\n", Corner,
                                "Left:= Top:=200 is not a place on the screen"},
                      StartCase{"BeyondThirtyTwoBits", OneScreen, "Left:=2147483648\nTop:=200\n", Corner,
                                "Left:=2147483648 Top:=200 is not a place on the screen"},
                      StartCase{"NoTop", OneScreen, "Left:=300\n", Corner,
                                "Left:=300 no Top: is not a place on the screen"},
                      StartCase{"OnTheSecondMonitor", TwoMonitors, "Left:=1500\nTop:=300\n", {1500, 300}, ""},
                      StartCase{"WhereNoMonitorShowsIt", TwoMonitors, "Left:=1500\nTop:=100\n", PrimaryCorner,
                                "Left:=1500 Top:=100 shows the window on no monitor whole"},
                      StartCase{"AcrossBothMonitors", TwoMonitors, "Left:=1150\nTop:=500\n", PrimaryCorner,
                                "Left:=1150 Top:=500 shows the window on no monitor whole"}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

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

TEST_F(AppSession, ClosedBeforeItRestsTheWindowIsRememberedWhereItWasClosedAndReopensThere) {
    CBaseTemplateDlg& w = Start(true);
    w.move(640, 410);
    Advance(SavePositionDelayMs / 2);
    w.close();
    EXPECT_EQ(FileText(folder / "Marlozo.ini"), "[WINDOW]\nLeft:=640\nTop:=410\n");
    dialog.reset();
    EXPECT_EQ(Start(true).pos(), QPoint(640, 410));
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
    ASSERT_TRUE(dialog->screen.run.autoPlayOn);
    ASSERT_TRUE(AdvanceUntil([&] { return game.gamesEnded >= 1; }, 5000));
    EXPECT_EQ(w.pos(), overScore) << "the board is read from elsewhere";

    ASSERT_TRUE(AdvanceUntil([&] { return w.pos() != overScore; }, 5000))
        << "moved off the end-of-game screen";
    EXPECT_EQ(game.gamesStarted, 0) << "Play is not pressed from the reading taken under the window";
    EXPECT_TRUE(AdvanceUntil([&] { return game.gamesStarted >= 1; }, 3000));
}
