/*
 * Checks how a window of a simulated desktop is taken as the game's window, and when it is locked.
 * The tests add windows, call AcquireGameWindow with an origin counted from the window's corner,
 * then compare the answer, the window handed back and locator.lockedWindow. An origin of (0, 0)
 * stands for a game not located yet. The lock lives in the fixture's locator, so the order of
 * calls within a test matters.
 */
#include "SimSession.h"
#include "discovery/GameWindow.h"
#include "discovery/WindowGeometry.h"

namespace {

constexpr Rect GameRect{200, 100, 1200, 900};
constexpr Point Origin{300, 250};  // screen (500, 350)

TEST_F(SimSession, GeometryHelpers) {
    const WindowId top = AddWindow("Chromium", "Game", GameRect);
    const WindowId child = AddChild(top, "Page", "", GameRect);
    const WindowId grandchild = AddChild(child, "Frame", "", GameRect);
    EXPECT_EQ(TopLevelAncestor(desktop, grandchild), top);
    EXPECT_EQ(TopLevelAncestor(desktop, top), top);
    EXPECT_EQ(TopLevelAncestor(desktop, NoWindow), NoWindow);
    EXPECT_EQ(TopLevelAncestor(desktop, desktop.Root()), desktop.Root());
    EXPECT_EQ(WindowPointToScreen(desktop, top, {}, 10, 20), (Point{210, 120}));
    EXPECT_EQ(RectAtOrigin({100, 50, 1380, 850}), (Rect{0, 0, 1280, 800}));
}

TEST_F(SimSession, NoCandidateMeansNoWindow) {
    AddWindow("Chromium", "Small", {0, 0, 300, 300});
    // A leftover handle, to show that a failed call overwrites it with NoWindow.
    WindowId game = 77;
    EXPECT_FALSE(AcquireGameWindow(locator, game, Point{}));
    EXPECT_EQ(game, NoWindow);
}

TEST_F(SimSession, OwnWindowIsPassedOver) {
    const WindowId browser = AddWindow("Chromium", "Game", GameRect);
    // Added last, so in front of the browser, and at 600 by 500 large enough to be a candidate:
    // only locator.ownWindow rules it out.
    locator.ownWindow = AddWindow("zentaro", "Zentaro", {0, 0, 600, 500});
    WindowId game = NoWindow;
    EXPECT_TRUE(AcquireGameWindow(locator, game, Point{}));
    EXPECT_EQ(game, browser);
    EXPECT_EQ(locator.lockedWindow, NoWindow);  // nothing is locked before the game is located
}

struct LockCase {
    const char* name;
    Point origin;
    Rect cover;  // a window in front of the game; empty: none
    bool acquired;
    bool locked;
};

class LockTest : public SimSession, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockTest, LocksOnlyWhereTheOriginIsSeen) {
    const LockCase& c = GetParam();
    const WindowId browser = AddWindow("Chromium", "Game", GameRect);
    // The covers are at most 100 pixels a side, too small to be candidates, so only the view of
    // the origin changes. The origin {0, 120} lies at screen (200, 220), inside {150, 200, 250,
    // 260}.
    if (c.cover.right > c.cover.left) AddWindow("Popup", "Popup", c.cover);
    WindowId game = NoWindow;
    EXPECT_EQ(AcquireGameWindow(locator, game, c.origin), c.acquired);
    EXPECT_EQ(game, c.acquired ? browser : NoWindow);
    EXPECT_EQ(locator.lockedWindow, c.locked ? browser : NoWindow);
}

INSTANTIATE_TEST_SUITE_P(
    Locking, LockTest,
    ::testing::Values(LockCase{"NotLocated", Point{}, {}, true, false},
                      LockCase{"OriginVisible", Origin, {}, true, true},
                      LockCase{"SmallWindowOverOrigin", Origin, {450, 300, 550, 400}, false, false},
                      LockCase{"SmallWindowElsewhere", Origin, {900, 600, 1000, 700}, true, true},
                      LockCase{"OneZeroCoordinateCounts", Point{0, 120}, {150, 200, 250, 260}, false, false},
                      LockCase{"OneZeroCoordinateVisible", Point{0, 120}, {}, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimSession, LockedWindowSurvivesCoveringUntilMinimised) {
    const WindowId browser = AddWindow("Chromium", "Game", GameRect);
    WindowId game = NoWindow;
    ASSERT_TRUE(AcquireGameWindow(locator, game, Origin));
    ASSERT_EQ(locator.lockedWindow, browser);

    // A candidate itself, in front and over the origin at (500, 350): without the lock the browser
    // would not be handed back.
    const WindowId other = AddWindow("firefox", "Other", {0, 0, 1600, 1000});
    EXPECT_TRUE(AcquireGameWindow(locator, game, Origin));
    EXPECT_EQ(game, browser);

    desktop.SetMinimised(browser, true);
    // Fails although the other window is a candidate: the origin belongs to the browser and is not
    // carried over to another window.
    EXPECT_FALSE(AcquireGameWindow(locator, game, Origin));
    EXPECT_EQ(game, NoWindow);
    EXPECT_EQ(locator.lockedWindow, NoWindow);

    // The location is given up; the next tick starts afresh with the topmost window.
    EXPECT_TRUE(AcquireGameWindow(locator, game, Point{}));
    EXPECT_EQ(game, other);
}

}  // namespace
