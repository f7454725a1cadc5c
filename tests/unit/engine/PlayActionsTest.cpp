#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "config/Settings.h"
#include "discovery/GameLocation.h"
#include "game/Engine.h"
#include "game/GameScreen.h"
#include "game/PlayActions.h"
#include "game/RunState.h"
#include "game/ScreenState.h"
#include "platform/Platform.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimEventLoop.h"

namespace {

using Kind = SimDesktop::Event::Kind;

// The game window's outer rectangle on the screen: 900 × 700 at (100, 50).
constexpr Rect GameWindowRect{100, 50, 1000, 750};
constexpr std::int32_t WindowWidth = GameWindowRect.right - GameWindowRect.left;
constexpr std::size_t PlayButton = Index(ScreenElement::PlayButton);
constexpr std::size_t OkButton = Index(ScreenElement::Ok);

class PlayActionsTest : public ::testing::Test {
public:
    void SetUp() override {
        // Comes first so that platform calls made from here on reach the simulation.
        InstallPlatform(&desktop, &loop);
        SimDesktop::WindowSpec spec;
        spec.title = "Game - Chromium";
        spec.className = "Chromium";
        spec.outer = GameWindowRect;
        game = desktop.AddWindow(spec);
        desktop.Activate(game);
        screen.gameWindow = game;
        // Any origin but (0, 0) serves as "located" here; the NotLocated case sets that value to
        // close the gate.
        screen.origin = Point{300, 200};
        // One-pixel-wide room: ClickInRect picks l <= x < r, so these always click their top-left corner.
        screen.elementRects[OkButton] = Rect{500, 400, 501, 401};
        screen.elementRects[PlayButton] = Rect{250, 180, 251, 181};
        engine.TargetPoint.Store(Point{640, 360});
        screen.run.autoPlayOn = true;
        screen.run.hintOnce = false;
        // RunSettings is global and cases change it, so it is reset both before and after each
        // test, and no case inherits another's values.
        ResetRunSettings();
    }
    void TearDown() override {
        screen.run.autoPlayOn = false;
        screen.run.hintOnce = false;
        ResetRunSettings();
        engine.TargetPoint.Store(Point{-1, -1});
        // The simulated desktop and loop are members and die right after this, so the platform
        // must let go of them first.
        InstallPlatform(nullptr, nullptr);
    }

    std::vector<SimDesktop::Event> EventsOf(Kind kind) const {
        std::vector<SimDesktop::Event> found;
        for (const auto& e : desktop.Events()) {
            if (e.kind == kind) found.push_back(e);
        }
        return found;
    }
    // Counts the button going down, not up, in the order of the event log and in screen
    // coordinates.
    std::vector<Point> Presses() const {
        std::vector<Point> points;
        for (const auto& e : EventsOf(Kind::ButtonDown)) points.push_back(e.screen);
        return points;
    }
    // The target (640, 360) becomes (740, 410) with the window at (100, 50).
    static Point OnScreen(Point window) {
        return Point{window.x + GameWindowRect.left, window.y + GameWindowRect.top};
    }

    // It leaves 4096 ms before the 32-bit count passes zero. The three pauses of the PlaySpeed
    // test add up to 4515 ms, so that test runs across the wrap. The members below are declared in
    // the order they need each other: desktop takes loop, screen takes both.
    SimEventLoop loop{0xFFFFF000u};  // just below the tick count's wrap
    SimDesktop desktop{loop};
    Engine engine;
    WindowId game = NoWindow;
    GameScreen screen{desktop, loop};
};

// The setup runs after SetUp, so it only states how the case departs from the open-gate state. An
// empty pressedAt means that no button may go down at all.
struct GateCase {
    const char* name;
    std::function<void(PlayActionsTest&)> setup;
    ActionList actions;
    std::vector<Point> pressedAt;  // window coordinates
};

class PlayActionsGates : public PlayActionsTest, public ::testing::WithParamInterface<GateCase> {};

// Most gates are tried with a single code. Two cases use lists: {9, 4} with play-again off presses
// nothing, so a refused play button also drops the codes behind it, while {13, 4} presses both in
// the order given.
std::vector<GateCase> GateCases() {
    auto none = [](PlayActionsTest&) {};
    return {
        {"ElementPressed", none, {4}, {{500, 400}}},
        {"TargetPressed", none, {13}, {{640, 360}}},
        {"NotLocated",
         [](PlayActionsTest& t) {
             t.screen.origin = {0, 0};
         },
         {4},
         {}},
        {"PrimaryButtonHeld", [](PlayActionsTest& t) { t.desktop.UserHoldPrimary(true); }, {4}, {}},
        {"AutoPlayOff", [](PlayActionsTest& t) { t.screen.run.autoPlayOn = false; }, {4}, {}},
        {"PlayButtonWithoutPlayAgain",
         [](PlayActionsTest&) { RunSettings.AlwaysPlayAgain = false; },
         {9},
         {}},
        {"PlayButtonStopsTheRest", [](PlayActionsTest&) { RunSettings.AlwaysPlayAgain = false; }, {9, 4}, {}},
        {"PlayButtonForPlayHint",
         [](PlayActionsTest& t) {
             RunSettings.AlwaysPlayAgain = false;
             // A pending hint lets the play button through even though play-again is off.
             t.screen.run.hintOnce = true;
         },
         {9},
         {{250, 180}}},
        {"PlayButtonWithPlayAgain", none, {9}, {{250, 180}}},
        {"GameNotForeground",
         [](PlayActionsTest& t) {
             SimDesktop& d = t.desktop;
             SimDesktop::WindowSpec other;
             other.title = "Editor";
             other.className = "Editor";
             // Lies wholly to the right of the game window, whose right edge is 1000, so it covers
             // nothing: losing the foreground alone has to stop the press.
             other.outer = Rect{1200, 100, 1700, 600};
             d.Activate(d.AddWindow(other));
         },
         {4},
         {}},
        {"NoTarget",
         [](PlayActionsTest& t) {
             t.engine.TargetPoint.Store({-1, -1});
         },
         {13},
         {}},
        {"TargetTwoPixelsFromLeftEdge",
         [](PlayActionsTest& t) {
             // The margin is strict: x = 2 is refused and x = 3, in the next case, is pressed. On
             // the right, 900 - 2 = 898 is refused as well.
             t.engine.TargetPoint.Store({2, 300});
         },
         {13},
         {}},
        {"TargetThreePixelsFromLeftEdge",
         [](PlayActionsTest& t) {
             t.engine.TargetPoint.Store({3, 300});
         },
         {13},
         {{3, 300}}},
        {"TargetTwoPixelsFromRightEdge",
         [](PlayActionsTest& t) {
             t.engine.TargetPoint.Store({WindowWidth - 2, 300});
         },
         {13},
         {}},
        {"ElementPartlyOutside",
         [](PlayActionsTest& t) {
             // One pixel past the window's width of 900 is enough to refuse the whole element,
             // although nearly every point in the rectangle could be clicked.
             t.screen.elementRects[OkButton] = {880, 400, WindowWidth + 1, 420};
         },
         {4},
         {}},
        {"ElementNeverPlaced", none, {2}, {}},
        {"UnknownCode", none, {-1, 14}, {}},
        {"TwoCodesInOrder", none, {13, 4}, {{640, 360}, {500, 400}}},
    };
}

TEST_P(PlayActionsGates, PressesOnlyWhatIsAllowed) {
    const GateCase& c = GetParam();
    c.setup(*this);
    // The result is true for refused lists too, so it does not tell whether anything was pressed;
    // the event log does.
    EXPECT_TRUE(PlayActions(screen, engine, c.actions));
    std::vector<Point> expected;
    for (const Point p : c.pressedAt) expected.push_back(OnScreen(p));
    EXPECT_EQ(Presses(), expected);
    // A button left down would block the user's mouse, so each press needs its release.
    EXPECT_EQ(EventsOf(Kind::ButtonDown).size(), EventsOf(Kind::ButtonUp).size());
}

INSTANTIATE_TEST_SUITE_P(PlayActions, PlayActionsGates, ::testing::ValuesIn(GateCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayActionsTest, TargetIsHeldAndTheCursorComesBack) {
    // Outside the game window, so the way back cannot be mistaken for a move to the target.
    desktop.UserMovePointer(Point{20, 30});
    PlayActions(screen, engine, {13});
    const auto downs = EventsOf(Kind::ButtonDown);
    const auto ups = EventsOf(Kind::ButtonUp);
    ASSERT_EQ(downs.size(), 1u);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(downs[0].button, MouseButton::Left);
    EXPECT_GE(ups[0].time - downs[0].time, 100u);
    const auto moves = EventsOf(Kind::Move);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().screen, (Point{20, 30}));
    EXPECT_EQ(moves.back().time - ups[0].time, 20u);
}

// The pause runs from the end of one action to the start of the next.
TEST_F(PlayActionsTest, PauseBetweenTwoCodesFollowsPlaySpeed) {
    // The pause grows by 301 ms for each step of PlaySpeed: 4 × 301 = 1204 and 10 × 301 = 3010.
    for (const auto& [speed, pauseMs] : {std::pair{4, 1204u}, std::pair{1, 301u}, std::pair{10, 3010u}}) {
        // The indexes into moves below count from the start of this round, so the earlier rounds'
        // events have to go.
        desktop.ClearEvents();
        RunSettings.PlaySpeed = speed;
        PlayActions(screen, engine, {4, 13});
        const auto moves = EventsOf(Kind::Move);
        ASSERT_EQ(moves.size(), 4u);  // to the button, back, to the target, back
        EXPECT_EQ(moves[2].time - moves[1].time, pauseMs) << "PlaySpeed " << speed;
    }
}

TEST_F(PlayActionsTest, StopDuringThePauseEndsTheList) {
    // Fires while PlayActions itself waits between the two codes, as nothing else here runs the
    // loop. The switch must therefore be read again after the pause, not just once at the start.
    loop.Schedule(600, [this] { screen.run.autoPlayOn = false; });
    EXPECT_TRUE(PlayActions(screen, engine, {4, 13}));
    EXPECT_EQ(Presses(), std::vector<Point>{OnScreen({500, 400})});
}

TEST_F(PlayActionsTest, SwappedButtonsPressTheRightButton) {
    // With swapped buttons the physical right button acts as the primary one, and the log records
    // the physical one.
    desktop.SetButtonsSwapped(true);
    PlayActions(screen, engine, {4});
    const auto downs = EventsOf(Kind::ButtonDown);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].button, MouseButton::Right);
}

// The same button again, once the screen it was pressed on has answered or 2 s have passed.
// The first press is made on the end-of-game screen as a tick read it; then the case changes
// what the next tick reads and when it presses again.
struct AgainCase {
    const char* name;
    std::function<void(PlayActionsTest&)> between;
    // Counted from the moment the first press went down, not from the end of the call that made
    // it.
    std::uint64_t afterMs;
    bool pressedAgain;
};

class PressAgain : public PlayActionsTest, public ::testing::WithParamInterface<AgainCase> {
public:
    void SetUp() override {
        PlayActionsTest::SetUp();
        screen.run.lastButtonPress = UnansweredPress{};
        screen.locator.screenKind = ScreenKind::EndOfGame;
        screen.state.keptSignature = EndOfGame;
    }
    void TearDown() override {
        screen.run.lastButtonPress = UnansweredPress{};
        screen.locator.screenKind = ScreenKind::NotFound;
        screen.state.keptSignature.clear();
        PlayActionsTest::TearDown();
    }
    static constexpr const char* EndOfGame = ".........X....";
};

std::vector<AgainCase> AgainCases() {
    auto none = [](PlayActionsTest&) {};
    return {
        {"SameScreenSoon", none, 300, false},
        {"SameScreenJustBeforeTheWait", none, 1999, false},
        {"SameScreenOnceTheWaitIsOver", none, 2000, true},
        {"OtherSignature", [](PlayActionsTest& t) { t.screen.state.keptSignature = ".........X...X"; }, 300,
         true},
        {"OtherScreen", [](PlayActionsTest& t) { t.screen.locator.screenKind = ScreenKind::Board; }, 300,
         true},
        // The same button at its other place: another screen of the same kind.
        {"ButtonElsewhere",
         [](PlayActionsTest& t) {
             t.screen.elementRects[PlayButton] = {250, 182, 251, 183};
         },
         300, true},
        // Found by another picture of it (a look under the pointer), where it was.
        {"ButtonOverlappingWhereItWas",
         [](PlayActionsTest& t) {
             t.screen.elementRects[PlayButton] = {251, 181, 252, 182};
         },
         300, false},
        {"OtherWindow",
         [](PlayActionsTest& t) {
             SimDesktop::WindowSpec spec;
             spec.title = "Game - Chromium";
             spec.className = "Chromium";
             spec.outer = GameWindowRect;
             t.screen.gameWindow = t.desktop.AddWindow(spec);
         },
         300, true},
        {"AnotherButtonBetween", [](PlayActionsTest& t) { PlayActions(t.screen, t.engine, {4}); }, 300, true},
        {"TargetBetween", [](PlayActionsTest& t) { PlayActions(t.screen, t.engine, {13}); }, 300, true},
        // The answer seen once counts, whatever the screen shows later.
        {"AnsweredThenBack",
         [](PlayActionsTest& t) {
             t.screen.locator.screenKind = ScreenKind::Board;
             PlayActions(t.screen, t.engine, {});
             t.screen.locator.screenKind = ScreenKind::EndOfGame;
         },
         300, true},
    };
}

TEST_P(PressAgain, OnlyOnceTheScreenHasAnsweredOrTheWaitIsOver) {
    const AgainCase& c = GetParam();
    PlayActions(screen, engine, {9});
    const auto first = EventsOf(Kind::ButtonDown);
    ASSERT_EQ(first.size(), 1u);
    c.between(*this);
    // Some changes press buttons themselves; clearing after them leaves only the second press of
    // code 9 to be counted.
    desktop.ClearEvents();
    // Advances by what is left of the wait, as the first call and the change have already used up
    // simulated time. The sum is unsigned, so afterMs must not be less than the time already
    // spent, or it would wrap.
    loop.Advance(first[0].time + c.afterMs - loop.Elapsed());
    PlayActions(screen, engine, {9});
    EXPECT_EQ(Presses().size(), c.pressedAgain ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(PlayActions, PressAgain, ::testing::ValuesIn(AgainCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
