#include <cmath>

#include "SimSession.h"
#include "discovery/ScaleSearch.h"
#include "fixtures/GameScreens.h"
#include "imaging/Search.h"

namespace {

constexpr Point PageAt{1, 21};
constexpr Size Page{900, 700};

GameScreenSpec Arrow(Point origin) {
    GameScreenSpec spec;
    spec.kind = ScreenKind::Next;
    spec.origin = origin;
    spec.window = Page;
    return spec;
}

GameScreenSpec Board(Point origin) {
    GameScreenSpec spec;
    spec.kind = ScreenKind::Board;
    spec.origin = origin;
    spec.window = Page;
    spec.layoutNumber = 3;
    spec.choiceNumber = 2;
    return spec;
}

// The window's size does not depend on where the page starts in it.
Bitmap Scaled(const GameScreenSpec& spec, double factor, Point pageAt = PageAt) {
    const Size window{PageAt.x + static_cast<std::int32_t>(std::ceil(Page.width * factor)) + 3,
                      PageAt.y + static_cast<std::int32_t>(std::ceil(Page.height * factor)) + 3};
    return DrawAtDeviceScale(ComposeGameScreen(spec), factor, pageAt, window);
}

class ScaleSearchTest : public LocateSession {
protected:
    // The page pixel under the screen pixel that stands for a window point of the game.
    Point PagePointOf(Point layout, Point pageAt = PageAt) const {
        const DeviceScale scale = sight.ScaleOf(gameWindow);
        const Point device = LayoutToDevice(layout, scale);
        return {PagePixelAt(device.x, scale.factor, pageAt.x), PagePixelAt(device.y, scale.factor, pageAt.y)};
    }
};

struct ScaledCase {
    const char* name;
    double factor;
    GameScreenSpec spec;
};

class LocateScaledTest : public ScaleSearchTest, public ::testing::WithParamInterface<ScaledCase> {};

// The first sweep reads the window as it is and finds nothing; the next reads it at the scale
// its blocks tell, and the origin found stands for the anchor's centre on the page.
TEST_P(LocateScaledTest, TheSecondSweepFindsTheGameAtTheScreensScale) {
    const ScaledCase& c = GetParam();
    AddGameWindow(desktop, Scaled(c.spec, c.factor));
    const int call = LocateWithin(12);
    ASSERT_GT(call, 6) << "not at scale 1";
    EXPECT_EQ(sight.ScaleOf(gameWindow).factor, c.factor);
    EXPECT_EQ(locator.screenKind, c.spec.kind);
    EXPECT_EQ(PagePointOf(origin), c.spec.origin);
    EXPECT_EQ(originAtPlacement, origin);

    // Located: the square around the anchor, at the same scale.
    EXPECT_TRUE(Locate());
    EXPECT_EQ(locator.state.SearchPhase, 7);
    EXPECT_EQ(PagePointOf(origin), c.spec.origin);
}

INSTANTIATE_TEST_SUITE_P(Scales, LocateScaledTest,
                         ::testing::Values(ScaledCase{"ArrowAtOneAndAQuarter", 1.25, Arrow({200, 150})},
                                           ScaledCase{"ArrowAtOneAndAHalf", 1.5, Arrow({640, 500})},
                                           ScaledCase{"BoardAtOneAndAHalf", 1.5, Board({300, 260})},
                                           ScaledCase{"ArrowAtTwo", 2.0, Arrow({450, 120})},
                                           ScaledCase{"BoardAtTwo", 2.0, Board({350, 300})},
                                           ScaledCase{"ArrowAtThree", 3.0, Arrow({300, 300})}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScaleSearchTest, AGameAtScaleOneIsReadAsItIs) {
    const GameScreenSpec spec = Arrow({200, 150});
    AddGameWindow(desktop, ComposeGameScreen(spec));
    EXPECT_EQ(LocateWithin(6), 1);
    EXPECT_TRUE(IsUnitScale(sight.ScaleOf(gameWindow)));
    EXPECT_EQ(origin, spec.origin);
    EXPECT_EQ(BitmapSize(sight.Snapshot()), (Size{Page.width + 1, Page.height + 1}));
}

// A scale no browser usually draws at, which the screen's blocks do not name: only the
// desktop's own scale leads to it.
TEST_F(ScaleSearchTest, TheDesktopsScaleIsTriedFirst) {
    const GameScreenSpec spec = Arrow({300, 200});
    AddGameWindow(desktop, Scaled(spec, 1.125));
    EXPECT_EQ(LocateWithin(24), 0);

    locator.Reset();
    desktop.SetDesktopScale(1.125);
    const int call = LocateWithin(12);
    EXPECT_GT(call, 6);
    EXPECT_EQ(sight.ScaleOf(gameWindow).factor, 1.125);
    EXPECT_EQ(PagePointOf(origin), spec.origin);
}

// Sweeps alternate: the scale the game was located at, then another.
TEST_F(ScaleSearchTest, SweepsAfterALossStartAtTheLocatedScale) {
    const WindowId w = AddGameWindow(desktop, Scaled(Arrow({300, 200}), 1.25));
    ASSERT_GT(LocateWithin(12), 0);
    ASSERT_EQ(sight.ScaleOf(w).factor, 1.25);

    // The page scrolls by two screen pixels: the phase changes, and the game is found again
    // without a sweep at scale 1.
    const Point scrolled{PageAt.x, PageAt.y - 2};
    ShowGameScreen(desktop, w, Scaled(Arrow({300, 200}), 1.25, scrolled));
    bool found = false;
    for (int call = 0; call < 7 && !found; ++call) {
        found = Locate();
        EXPECT_EQ(sight.ScaleOf(w).factor, 1.25);
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(PagePointOf(origin, scrolled), (Point{300, 200}));

    // Nothing found at 1.25: the next sweep is at another scale, the one after at 1.25 again.
    const Bitmap shown = Scaled(Arrow({300, 200}), 1.25);
    ShowGameScreen(desktop, w, Bitmap(shown.width, shown.height, Rgb32(90, 90, 90)));
    EXPECT_FALSE(Locate());
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(Locate());
        EXPECT_EQ(sight.ScaleOf(w).factor, 1.25);
    }
    EXPECT_FALSE(Locate());
    EXPECT_EQ(sight.ScaleOf(w).factor, 1.0);
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(Locate());
    EXPECT_EQ(sight.ScaleOf(w).factor, 1.25);
}

TEST(NearestUsualScale, TakesEstimatesWithinAFewPercent) {
    struct Case {
        double estimate;
        double scale;
    };
    const Case cases[] = {{1.0, 1.0},   {1.24, 1.25}, {1.476, 1.5}, {2.067, 2.0}, {1.722, 1.75},
                          {2.583, 2.5}, {3.1, 3.0},   {1.86, 1.0},  {0.0, 1.0},   {1.14, 1.0}};
    for (const Case& c : cases) EXPECT_EQ(NearestUsualScale(c.estimate), c.scale) << c.estimate;
}

}  // namespace
