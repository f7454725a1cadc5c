#include <algorithm>
#include <cmath>

#include "InputFixture.h"
#include "input/Mouse.h"

namespace {

// The window read at 1.5 from the phase (1, 2): clicks are aimed at its layout's pixels.
class ScaledWindowInput : public InputTest {
protected:
    static constexpr DeviceScale Scale{1.5, {1, 2}};
};

TEST_F(ScaledWindowInput, ClicksLandOnTheScreenPixelOfTheLayoutPoint) {
    Point p{100, 50};
    EXPECT_TRUE(WindowToScreen(desk, window, Scale, p));
    EXPECT_EQ(p, (Point{WindowOrigin.x + 151, WindowOrigin.y + 77}));

    EXPECT_TRUE(ClickAt(desk, loop, window, Scale, 100, 50, 100, 20));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].at, (Point{151, 77}));
}

TEST_F(ScaledWindowInput, ClicksInARectangleStayInsideItsBlocks) {
    // Layout (40, 30)..(49, 35): screen pixels from the one of (40, 30) to just before (49, 35)'s.
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(ClickInRect(desk, loop, window, Scale, 40, 30, 49, 35, 0, 0));
    }
    ASSERT_EQ(clicks.size(), 60u);
    for (const Click& c : clicks) {
        EXPECT_GE(c.at.x, 61);
        EXPECT_LT(c.at.x, 75);
        EXPECT_GE(c.at.y, 47);
        EXPECT_LT(c.at.y, 55);
    }
}

// A browser reads a click at screen pixel d as layout pixel floor((d - phase) / factor), from the
// pixel's corner. At 1.25 the middle of layout pixel 41's block, screen pixel 51, is read as 40.
TEST_F(InputTest, EveryClickInARectangleIsReadInsideIt) {
    struct Case {
        DeviceScale scale;
        std::int32_t firstX, firstY;  // the first screen pixels a click may use
    } const cases[] = {
        {{1.25, {0, 0}}, 52, 42},  // 41 × 1.25 = 51.25, 33 × 1.25 = 41.25
        {{1.25, {3, 1}}, 55, 43},
        {{1.75, {0, 0}}, 72, 58},  // 71.75, 57.75
        {{2.0, {1, 1}}, 83, 67},   // the block's first pixel, before its middle
    };
    for (const Case& c : cases) {
        clicks.clear();
        for (int i = 0; i < 200; ++i)
            ASSERT_TRUE(ClickInRect(desk, loop, window, c.scale, 41, 33, 50, 38, 0, 0));
        std::int32_t minX = 1 << 30, minY = 1 << 30;
        for (const Click& k : clicks) {
            const auto read = [&](std::int32_t d, std::int32_t phase) {
                return static_cast<std::int32_t>(std::floor((d - phase) / c.scale.factor));
            };
            EXPECT_GE(read(k.at.x, c.scale.phase.x), 41) << c.scale.factor << " at x " << k.at.x;
            EXPECT_LT(read(k.at.x, c.scale.phase.x), 50) << c.scale.factor << " at x " << k.at.x;
            EXPECT_GE(read(k.at.y, c.scale.phase.y), 33) << c.scale.factor << " at y " << k.at.y;
            EXPECT_LT(read(k.at.y, c.scale.phase.y), 38) << c.scale.factor << " at y " << k.at.y;
            minX = std::min(minX, k.at.x);
            minY = std::min(minY, k.at.y);
        }
        // The first column and row of the rectangle are clicked still.
        EXPECT_EQ(minX, c.firstX) << c.scale.factor;
        EXPECT_EQ(minY, c.firstY) << c.scale.factor;
    }
}

TEST_F(ScaledWindowInput, TheWindowHoldsItsLayoutSize) {
    // 800 × 600 screen pixels hold 533 × 399 layout pixels from the phase (1, 2).
    EXPECT_TRUE(PointInWindow(desk, window, Scale, 533, 399));
    EXPECT_FALSE(PointInWindow(desk, window, Scale, 534, 399));
    EXPECT_FALSE(PointInWindow(desk, window, Scale, 533, 400));
}

}  // namespace
