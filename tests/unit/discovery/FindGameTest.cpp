#include <functional>
#include <optional>
#include <vector>

#include "SimSession.h"
#include "fixtures/GameScreens.h"

namespace {

GameScreenSpec Screen(ScreenKind kind, Point origin, Size window, int anchorPicture = 0) {
    GameScreenSpec spec;
    spec.kind = kind;
    spec.origin = origin;
    spec.window = window;
    spec.anchorPicture = anchorPicture;
    return spec;
}

GameScreenSpec PlayScreen(PlayLook look, Point origin, Size window) {
    GameScreenSpec spec = Screen(ScreenKind::EndOfGame, origin, window);
    spec.play = look;
    return spec;
}

// A screen with nothing of the game on it.
Bitmap EmptyScreen(Size window) { return Bitmap(window.width, window.height, Rgb32(90, 90, 90)); }

class FindGameTest : public LocateSession {
protected:
    WindowId Show(const GameScreenSpec& spec, const GameWindowSpec& window = {}) {
        return AddGameWindow(desktop, ComposeGameScreen(spec), window);
    }
    // Changes the picture in the same window. Show() would add another window, and that alone
    // makes the locator drop its location.
    void Replace(WindowId w, const GameScreenSpec& spec) {
        ShowGameScreen(desktop, w, ComposeGameScreen(spec));
    }
};

struct KindCase {
    const char* name;
    GameScreenSpec spec;
};

class LocateKindTest : public FindGameTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(LocateKindTest, FindsTheAnchorAndItsKind) {
    const GameScreenSpec& spec = GetParam().spec;
    const WindowId w = Show(spec);
    ASSERT_GT(LocateWithin(6), 0);
    EXPECT_EQ(gameWindow, w);
    EXPECT_EQ(origin, spec.origin);
    EXPECT_EQ(locator.screenKind, spec.kind);
    // The rectangles are placed once the origin is known and before the kind is told.
    EXPECT_EQ(placements, 1);
    EXPECT_EQ(originAtPlacement, spec.origin);
    EXPECT_EQ(kindAtPlacement, ScreenKind::NotFound);

    // Located: the next call looks only around the anchor, and finds it again.
    EXPECT_TRUE(Locate());
    EXPECT_EQ(locator.state.SearchPhase, 7);
    EXPECT_EQ(origin, spec.origin);
    EXPECT_EQ(locator.screenKind, spec.kind);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LocateKindTest,
    ::testing::Values(KindCase{"Board168", Screen(ScreenKind::Board, {300, 300}, {1100, 860}, 0)},
                      KindCase{"Board178", Screen(ScreenKind::Board, {200, 150}, {1000, 760}, 1)},
                      KindCase{"Board190", Screen(ScreenKind::Board, {250, 520}, {1100, 1000}, 2)},
                      KindCase{"Board191", Screen(ScreenKind::Board, {320, 260}, {1280, 800}, 3)},
                      KindCase{"Gold157", Screen(ScreenKind::Bonus, {400, 300}, {1000, 700})},
                      KindCase{"Gold157Right", Screen(ScreenKind::Bonus, {700, 600}, {1200, 900})},
                      KindCase{"Oval170", Screen(ScreenKind::Question, {300, 300}, {900, 700}, 0)},
                      KindCase{"Oval173", Screen(ScreenKind::Question, {650, 400}, {1000, 720}, 1)},
                      KindCase{"PlayEdge998", PlayScreen(PlayLook::Edge998, {300, 300}, {1000, 800})},
                      KindCase{"PlayEdge997", PlayScreen(PlayLook::Edge997, {600, 250}, {1100, 700})},
                      KindCase{"PlayEdge996", PlayScreen(PlayLook::Edge996, {200, 600}, {900, 900})},
                      KindCase{"PlayHover184", PlayScreen(PlayLook::Hover184, {350, 300}, {1000, 800})},
                      KindCase{"Tile192", Screen(ScreenKind::Start, {200, 200}, {800, 600}, 0)},
                      KindCase{"Tile193", Screen(ScreenKind::Start, {600, 450}, {1000, 800}, 1)},
                      KindCase{"Arrow194", Screen(ScreenKind::Next, {150, 100}, {700, 500}, 0)},
                      KindCase{"Arrow195", Screen(ScreenKind::Next, {700, 500}, {1000, 700}, 1)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FindGameTest, SweepsSixPartsThenStartsAgain) {
    constexpr Size window{1000, 800};
    AddGameWindow(desktop, EmptyScreen(window));
    const std::vector<std::int32_t> expected = {1, 2, 3, 4, 5, 6, 1};
    for (std::int32_t phase : expected) {
        EXPECT_FALSE(Locate());
        EXPECT_EQ(locator.state.SearchPhase, phase);
        EXPECT_EQ(origin, Point{});
        EXPECT_EQ(locator.screenKind, ScreenKind::NotFound);
    }
    EXPECT_EQ(placements, 0);
}

TEST_F(FindGameTest, SearchRegions) {
    // Odd sizes show the rounding: 1001 / 2 gives 500 and 801 / 2 gives 400. The strips reach 30
    // pixels to either side of those middles, and the square 25 pixels around the anchor, so 300
    // gives 275 to 325. The anchor matters to part 7 alone.
    const Point a{300, 200};
    EXPECT_EQ(SearchRegion(1, 1001, 801, a), (Rect{0, 0, 500, 400}));
    EXPECT_EQ(SearchRegion(2, 1001, 801, a), (Rect{500, 0, 1001, 400}));
    EXPECT_EQ(SearchRegion(3, 1001, 801, a), (Rect{0, 400, 500, 801}));
    EXPECT_EQ(SearchRegion(4, 1001, 801, a), (Rect{500, 400, 1001, 801}));
    EXPECT_EQ(SearchRegion(5, 1001, 801, a), (Rect{470, 0, 530, 801}));
    EXPECT_EQ(SearchRegion(6, 1001, 801, a), (Rect{0, 370, 1001, 430}));
    EXPECT_EQ(SearchRegion(7, 1001, 801, a), (Rect{275, 175, 325, 225}));
}

struct SweepCase {
    const char* name;
    Point anchor;
    int foundAtCall;
};

class SweepTest : public FindGameTest, public ::testing::WithParamInterface<SweepCase> {};

// A 15 × 15 arrow in a 1000 × 800 window is found only by the part of the
// window that holds it whole.
TEST_P(SweepTest, FindsTheAnchorInItsPartOfTheWindow) {
    Show(Screen(ScreenKind::Next, GetParam().anchor, {1000, 800}));
    EXPECT_EQ(LocateWithin(6), GetParam().foundAtCall);
    EXPECT_EQ(locator.state.SearchPhase, GetParam().foundAtCall);
}

// The arrow reaches 7 pixels from its centre. At column 500 it covers 493 to 507, so neither
// quarter holds it whole, but the strip from 470 to 530 does. At row 400 the same holds for the
// strip from 370 to 430.
INSTANTIATE_TEST_SUITE_P(Sweep, SweepTest,
                         ::testing::Values(SweepCase{"TopLeft", {100, 100}, 1},
                                           SweepCase{"TopRight", {800, 100}, 2},
                                           SweepCase{"BottomLeft", {100, 600}, 3},
                                           SweepCase{"BottomRight", {800, 600}, 4},
                                           SweepCase{"AcrossTheMiddleColumn", {500, 100}, 5},
                                           SweepCase{"AcrossTheMiddleRow", {100, 400}, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SquareCase {
    const char* name;
    Point shift;
    bool found;
};

class SquareTest : public FindGameTest, public ::testing::WithParamInterface<SquareCase> {};

// Once located, only the 51 × 51 square around the anchor is searched: an
// 11 × 11 anchor may move 20 pixels and still lie inside it.
TEST_P(SquareTest, SearchesAroundTheLastAnchor) {
    const SquareCase& c = GetParam();
    const Point start{300, 300};
    const WindowId w = Show(Screen(ScreenKind::Bonus, start, {1000, 800}));
    ASSERT_EQ(LocateWithin(6), 1);
    const Point moved{start.x + c.shift.x, start.y + c.shift.y};
    Replace(w, Screen(ScreenKind::Bonus, moved, {1000, 800}));
    EXPECT_EQ(Locate(), c.found);
    EXPECT_EQ(locator.state.SearchPhase, 7);
    EXPECT_EQ(origin, c.found ? moved : Point{});
    EXPECT_EQ(locator.screenKind, c.found ? ScreenKind::Bonus : ScreenKind::NotFound);
    // A miss drops the location: the sweep starts again with the top-left quarter.
    EXPECT_TRUE(Locate());
    EXPECT_EQ(locator.state.SearchPhase, c.found ? 7 : 1);
}

// The anchor reaches 5 pixels from its centre and the square 25. Moved by 20 its edge is at 325,
// the last column searched; moved by 21 it is at 326 and outside.
INSTANTIATE_TEST_SUITE_P(
    Square, SquareTest,
    ::testing::Values(SquareCase{"Still", {0, 0}, true}, SquareCase{"Right20", {20, 0}, true},
                      SquareCase{"Up20", {0, -20}, true}, SquareCase{"Diagonal20", {-20, 20}, true},
                      SquareCase{"Right21", {21, 0}, false}, SquareCase{"Down21", {0, 21}, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct RectChangeCase {
    const char* name;
    Rect delta;  // added to the window's outer rectangle
    std::int32_t nextPhase;
};

class RectChangeTest : public FindGameTest, public ::testing::WithParamInterface<RectChangeCase> {};

TEST_P(RectChangeTest, ResizingRestartsTheSweepMovingDoesNot) {
    const RectChangeCase& c = GetParam();
    const WindowId w = Show(Screen(ScreenKind::Start, {200, 200}, {900, 700}));
    ASSERT_EQ(LocateWithin(6), 1);
    ASSERT_TRUE(Locate());
    ASSERT_EQ(locator.state.SearchPhase, 7);
    Rect r;
    ASSERT_TRUE(desktop.OuterRect(w, r));
    desktop.MoveWindow(
        w, {r.left + c.delta.left, r.top + c.delta.top, r.right + c.delta.right, r.bottom + c.delta.bottom});
    EXPECT_TRUE(Locate());
    EXPECT_EQ(locator.state.SearchPhase, c.nextPhase);
    EXPECT_EQ(origin, (Point{200, 200}));
}

INSTANTIATE_TEST_SUITE_P(RectChanges, RectChangeTest,
                         ::testing::Values(RectChangeCase{"Unchanged", {0, 0, 0, 0}, 7},
                                           RectChangeCase{"Moved100", {100, 100, 100, 100}, 7},
                                           RectChangeCase{"WiderBy1", {0, 0, 1, 0}, 1},
                                           RectChangeCase{"ShorterBy1", {0, 0, 0, -1}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FindGameTest, AnotherGameWindowLosesTheLocation) {
    Show(Screen(ScreenKind::Start, {200, 200}, {900, 700}));
    ASSERT_EQ(LocateWithin(6), 1);
    // A new browser window in front shows the origin point before the first is locked.
    loop.Advance(1000);
    const WindowId second = Show(Screen(ScreenKind::Next, {700, 100}, {900, 700}));
    EXPECT_TRUE(Locate());
    EXPECT_EQ(gameWindow, second);
    EXPECT_EQ(locator.lockedWindow, second);
    EXPECT_EQ(locator.state.SearchPhase, 2);  // the sweep goes on instead of the square
    EXPECT_EQ(locator.screenKind, ScreenKind::Next);
    EXPECT_EQ(origin, (Point{700, 100}));
    EXPECT_TRUE(locator.windowSettling);
    EXPECT_EQ(locator.state.SettleStart, loop.TickCount());
}

TEST_F(FindGameTest, CoveredOriginGivesUpTheLocation) {
    Show(Screen(ScreenKind::Start, {200, 200}, {900, 700}), GameWindowSpec{{100, 100}});
    ASSERT_EQ(LocateWithin(6), 1);
    EXPECT_EQ(locator.lockedWindow, NoWindow);           // the first success had no origin to check yet
    AddWindow("Popup", "Notice", {290, 290, 320, 320});  // over screen (300, 300), the origin
    EXPECT_FALSE(Locate());
    EXPECT_EQ(gameWindow, NoWindow);
    EXPECT_EQ(origin, Point{});
    EXPECT_EQ(locator.lockedWindow, NoWindow);
    EXPECT_EQ(locator.screenKind, ScreenKind::NotFound);
}

TEST_F(FindGameTest, UncoveredOriginLocksTheWindow) {
    const WindowId w = Show(Screen(ScreenKind::Start, {200, 200}, {900, 700}), GameWindowSpec{{100, 100}});
    ASSERT_EQ(LocateWithin(6), 1);
    EXPECT_TRUE(Locate());
    EXPECT_EQ(locator.lockedWindow, w);
    // A bigger window in front no longer matters to the choice of window.
    AddWindow("firefox", "Other", {0, 0, 1900, 1000});
    EXPECT_FALSE(Locate());
    EXPECT_EQ(gameWindow, w);
    EXPECT_EQ(locator.lockedWindow, w);
}

TEST_F(FindGameTest, NoWindowAtAll) {
    origin = Point{50, 60};
    EXPECT_FALSE(Locate());
    EXPECT_EQ(gameWindow, NoWindow);
    EXPECT_EQ(origin, Point{});
    EXPECT_EQ(locator.screenKind, ScreenKind::NotFound);
    EXPECT_FALSE(locator.state.GameFound);
}

TEST_F(FindGameTest, WindowGoneBeforeItsRectangleIsRead) {
    const WindowId w = Show(Screen(ScreenKind::Start, {200, 200}, {900, 700}));
    // Five questions choose the window (visible, minimised, title, class, rectangle); then it is gone.
    desktop.VanishAfterCalls(w, 5);
    EXPECT_FALSE(Locate());
    EXPECT_EQ(gameWindow, NoWindow);
    EXPECT_EQ(origin, Point{});
    EXPECT_EQ(desktop.CaptureCount(), 0u);
}

TEST_F(FindGameTest, HeldPrimaryButtonRepeatsTheLastAnswer) {
    const WindowId w = Show(Screen(ScreenKind::Start, {200, 200}, {900, 700}));
    desktop.UserHoldPrimary(true);
    EXPECT_FALSE(Locate());
    EXPECT_EQ(desktop.CaptureCount(), 0u);
    EXPECT_EQ(gameWindow, NoWindow);
    desktop.UserHoldPrimary(false);

    ASSERT_EQ(LocateWithin(6), 1);
    const std::uint64_t captures = desktop.CaptureCount();
    ShowGameScreen(desktop, w, EmptyScreen({900, 700}));
    desktop.UserHoldPrimary(true);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(Locate());
        EXPECT_EQ(locator.screenKind, ScreenKind::NotFound);
        EXPECT_EQ(origin, (Point{200, 200}));
    }
    EXPECT_EQ(desktop.CaptureCount(), captures);
    desktop.UserHoldPrimary(false);
    EXPECT_FALSE(Locate());
    EXPECT_EQ(origin, Point{});
}

struct PlayEdgeCase {
    const char* name;
    std::int32_t x;
    std::int32_t width;
    bool label;
    bool noGameCount;
};

class PlayEdgeTest : public FindGameTest, public ::testing::WithParamInterface<PlayEdgeCase> {};

TEST_P(PlayEdgeTest, EdgeInTheLeftThirdSetsNoGameCount) {
    const PlayEdgeCase& c = GetParam();
    GameScreenSpec spec = PlayScreen(PlayLook::Edge998, {c.x, 300}, {c.width, 800});
    spec.playLabel = c.label;
    Show(spec);
    ASSERT_EQ(LocateWithin(6), 1);
    EXPECT_EQ(locator.screenKind, ScreenKind::EndOfGame);
    EXPECT_EQ(locator.noGameCount, c.noGameCount);
    if (c.label) {
        EXPECT_EQ(origin, spec.origin);
    } else {
        // Without its label the edge does not count; the button's fill locates the game instead.
        std::optional<Point> fill;
        for (const PlacedPicture& p : PlacedPictures(spec)) {
            if (p.templateId == 183) fill = p.centre;
        }
        ASSERT_TRUE(fill.has_value());
        EXPECT_EQ(origin, *fill);
    }
}

// The edge has to lie below a third of the width in whole numbers. 1000 / 3 is 333, so 332 counts
// and 333 does not; 900 / 3 is 300, so 300 does not count. The last case stands far enough left,
// but was found by its fill.
INSTANTIATE_TEST_SUITE_P(PlayEdge, PlayEdgeTest,
                         ::testing::Values(PlayEdgeCase{"At300Of1000", 300, 1000, true, true},
                                           PlayEdgeCase{"At332Of1000", 332, 1000, true, true},
                                           PlayEdgeCase{"At333Of1000", 333, 1000, true, false},
                                           PlayEdgeCase{"At334Of1000", 334, 1000, true, false},
                                           PlayEdgeCase{"At300Of900", 300, 900, true, false},
                                           PlayEdgeCase{"NoLabel", 300, 1000, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// While AutoPlay plays, a game lost for 5 s in the window it was found in, with that window in
// front, has the zoom reset once more, as a new window has. One call every 500 ms; the game is
// found in a browser window, which gets its first Ctrl+0 at 3 s, and is lost at 4 s.
constexpr std::uint64_t LossAtMs = 4000;
constexpr Size LossWindow{900, 700};

// Takes the front away from the game's window. It is a free function because the cases below are
// given the desktop and not the fixture.
WindowId AddNotes(SimDesktop& desktop) {
    SimDesktop::WindowSpec notes;
    notes.className = "Notes";
    notes.title = "Notes";
    notes.outer = {1500, 900, 1700, 1000};
    return desktop.AddWindow(notes);
}

struct LossCase {
    const char* name;
    bool playing;
    bool foundFirst;
    // What else happens from the loss on.
    std::function<void(SimDesktop&, SimEventLoop&, WindowId)> atLoss;
    // Counted from the loss and not from the start of the test. Empty when the loss must bring no
    // chord.
    std::vector<std::uint64_t> chordsAfterLossMs;
};

class ZoomResetAfterLoss : public FindGameTest, public ::testing::WithParamInterface<LossCase> {
protected:
    // Calls every 500 ms until `untilMs` after `from`; answers when Ctrl+0 went, after `from`.
    std::vector<std::uint64_t> ChordsWhileLocating(std::uint64_t from, std::uint64_t untilMs) {
        std::vector<std::uint64_t> chords;
        for (std::uint64_t t = 0; t <= untilMs; t += 500) {
            desktop.ClearEvents();
            Locate();
            for (const auto& e : desktop.EventsOf(SimDesktop::Event::Kind::KeyDown)) {
                if (e.key == Key::Digit0) chords.push_back(loop.Elapsed() - from);
            }
            loop.Advance(500);
        }
        return chords;
    }
    const GameScreenSpec game = Screen(ScreenKind::Start, {200, 200}, LossWindow);
};

TEST_P(ZoomResetAfterLoss, SendsCtrlZeroOncePerLoss) {
    const LossCase& c = GetParam();
    // A game that is never found starts with the empty screen, so the picture shown at the loss
    // changes nothing for it.
    const WindowId w = c.foundFirst ? Show(game) : AddGameWindow(desktop, EmptyScreen(LossWindow));
    playing = c.playing;
    // The first chord belongs to the new window, so it goes whether or not AutoPlay is playing and
    // whether or not the game was found.
    EXPECT_EQ(ChordsWhileLocating(0, LossAtMs - 500), std::vector<std::uint64_t>{3000}) << "the new window's";
    if (c.foundFirst) {
        ASSERT_EQ(origin, game.origin);
    }
    ShowGameScreen(desktop, w, EmptyScreen(LossWindow));
    if (c.atLoss) c.atLoss(desktop, loop, w);
    // The first call without the game is at 4000 on the clock, so five seconds later is 9000, or
    // 5000 from the loss. The calls go on to 12000 to show that the same loss gets no second
    // chord.
    EXPECT_EQ(ChordsWhileLocating(LossAtMs, 12000), c.chordsAfterLossMs);
    EXPECT_FALSE(locator.windowSettling) << "armed only in front, and done once sent";
}

std::vector<LossCase> LossCases() {
    return {
        {"Playing", true, true, nullptr, {5000}},
        {"Monitoring", false, true, nullptr, {}},
        {"NeverFoundInTheWindow", true, false, nullptr, {}},
        {"BehindAnotherWindow", true, true, [](SimDesktop& d, SimEventLoop&, WindowId) { AddNotes(d); }, {}},
        {"InFrontAgainLater",
         true,
         true,
         [](SimDesktop& d, SimEventLoop& loop, WindowId w) {
             AddNotes(d);
             // The time falls between the calls at 7000 and 7500. The five seconds are long over
             // by then, so the chord goes with the first call that finds the window in front. The
             // desktop may be held by reference, as it belongs to the fixture and outlives the
             // timer.
             loop.Schedule(7250, [&d, w] { d.Activate(w); });
         },
         {7500}},
    };
}

INSTANTIATE_TEST_SUITE_P(Losses, ZoomResetAfterLoss, ::testing::ValuesIn(LossCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs without a parameter, so GetParam() must not be used here or in the helper it calls.
TEST_F(ZoomResetAfterLoss, EveryLossAfterTheGameWasFoundAgainGetsItsOwn) {
    const WindowId w = Show(game);
    playing = true;
    // Only brings the clock to the loss, past the new window's own chord; the times it returns are
    // not needed.
    ChordsWhileLocating(0, LossAtMs - 500);
    ShowGameScreen(desktop, w, EmptyScreen(LossWindow));
    EXPECT_EQ(ChordsWhileLocating(LossAtMs, 8000), std::vector<std::uint64_t>{5000});
    ShowGameScreen(desktop, w, ComposeGameScreen(game));
    // The game has to be found again first, because one loss gets only one chord.
    ASSERT_GT(LocateWithin(24), 0);
    // Read from the clock, since finding the game again may take a varying number of calls. The
    // second loss is then timed like the first, with its chord after 5000 ms.
    const std::uint64_t lostAgain = loop.Elapsed();
    ShowGameScreen(desktop, w, EmptyScreen(LossWindow));
    EXPECT_EQ(ChordsWhileLocating(lostAgain, 8000), std::vector<std::uint64_t>{5000});
}

}  // namespace
