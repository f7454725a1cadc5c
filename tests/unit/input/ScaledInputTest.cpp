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
    EXPECT_TRUE(WindowToScreen(window, Scale, p));
    EXPECT_EQ(p, (Point{WindowOrigin.x + 151, WindowOrigin.y + 77}));

    EXPECT_TRUE(ClickAt(window, Scale, 100, 50, 100, 20));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].at, (Point{151, 77}));
}

TEST_F(ScaledWindowInput, ClicksInARectangleStayInsideItsBlocks) {
    // Layout (40, 30)..(49, 35): screen pixels from the one of (40, 30) to just before (49, 35)'s.
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(ClickInRect(window, Scale, 40, 30, 49, 35, 0, 0));
    }
    ASSERT_EQ(clicks.size(), 60u);
    for (const Click& c : clicks) {
        EXPECT_GE(c.at.x, 61);
        EXPECT_LT(c.at.x, 75);
        EXPECT_GE(c.at.y, 47);
        EXPECT_LT(c.at.y, 55);
    }
}

TEST_F(ScaledWindowInput, TheWindowHoldsItsLayoutSize) {
    // 800 × 600 screen pixels hold 533 × 399 layout pixels from the phase (1, 2).
    EXPECT_TRUE(PointInWindow(window, Scale, 533, 399));
    EXPECT_FALSE(PointInWindow(window, Scale, 534, 399));
    EXPECT_FALSE(PointInWindow(window, Scale, 533, 400));
}

}  // namespace
