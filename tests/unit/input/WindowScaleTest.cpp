/*
 * Pins down how layout pixels map to screen pixels, first as arithmetic on tables of cases, then
 * through clicks on a fixture window. The scale is not passed to the click and point calls: it is
 * set for a window id, and those calls take just the window. That makes it state shared between
 * tests, so it has to be reset before the next one runs. The click tests compare the positions
 * recorded in clicks with values worked out from the factor and the phase.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "InputFixture.h"
#include "input/Mouse.h"
#include "input/WindowScale.h"

namespace {

// The expected values follow floor((layout + 0.5) × factor) + phase. At 1.5 from phase 1, layout 3
// gives floor(5.25) + 1 = 6. Layout -1 gives floor(-0.75) + 1 = 0; rounding towards zero would
// give 1, so negative offsets need a true floor.
TEST(WindowScale, LayoutPixelsStandForTheMiddleOfTheirBlocks) {
    struct Case {
        double factor;
        std::int32_t phase;
        std::int32_t layout[5];
        std::int32_t device[5];
    };
    const Case cases[] = {
        {1.0, 0, {0, 1, 2, 3, -4}, {0, 1, 2, 3, -4}},   {1.25, 0, {0, 1, 2, 3, 4}, {0, 1, 3, 4, 5}},
        {1.25, 2, {0, 1, 2, 3, 4}, {2, 3, 5, 6, 7}},    {1.5, 0, {0, 1, 2, 3, 4}, {0, 2, 3, 5, 6}},
        {1.5, 1, {0, 1, 2, 3, -1}, {1, 3, 4, 6, 0}},    {2.0, 1, {0, 1, 2, 3, 4}, {2, 4, 6, 8, 10}},
        {3.0, 0, {0, 1, 2, 10, -1}, {1, 4, 7, 31, -2}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(DeviceOffset(c.layout[i], c.factor, c.phase), c.device[i])
                << c.factor << " phase " << c.phase << " layout " << c.layout[i];
        }
    }
    EXPECT_EQ(LayoutToDevice({10, 20}, DeviceScale{1.5, {1, 2}}), (Point{16, 32}));
}

// A layout pixel counts when its middle screen pixel is within the length. At 1.5, layout 1280 has
// its middle at floor(1920.75) = 1920, so a length of 1921 counts it (1281 pixels) and 1920 does
// not (1280). A phase beyond the length leaves 0, not a negative count.
TEST(WindowScale, LayoutLengthCountsThePixelsWhoseBlocksLieInside) {
    struct Case {
        std::int32_t device;
        double factor;
        std::int32_t phase;
        std::int32_t layout;
    };
    const Case cases[] = {
        {1920, 1.0, 0, 1920}, {1920, 1.5, 0, 1280}, {1921, 1.5, 0, 1281}, {1919, 1.5, 0, 1279},
        {10, 2.0, 1, 4},      {11, 2.0, 1, 5},      {2560, 2.0, 0, 1280}, {1600, 1.25, 0, 1280},
        {0, 1.5, 0, 0},       {2, 2.0, 3, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LayoutLength(c.device, c.factor, c.phase), c.layout)
            << c.device << " at " << c.factor << " phase " << c.phase;
    }
    EXPECT_EQ(LayoutSize({1920, 1200}, DeviceScale{1.5, {0, 1}}), (Size{1280, 799}));
}

// One window holds a scale at a time: giving window 8 one, even the default, takes window 7's
// away.
TEST(WindowScale, OnlyTheScaledWindowIsReadAtItsScale) {
    const DeviceScale scale{2.0, {1, 0}};
    SetWindowScale(7, scale);
    EXPECT_EQ(WindowScaleOf(7), scale);
    EXPECT_TRUE(IsUnitScale(WindowScaleOf(8)));
    SetWindowScale(8, {});
    EXPECT_TRUE(IsUnitScale(WindowScaleOf(7)));
    SetWindowScale(7, scale);
    ResetWindowScale();
    EXPECT_TRUE(IsUnitScale(WindowScaleOf(7)));
}

class ScaledWindowInput : public InputTest {
protected:
    // The window belongs to the base fixture, so its scale is set after the base has set up.
    void SetUp() override {
        InputTest::SetUp();
        SetWindowScale(window, Scale);
    }
    void TearDown() override {
        ResetWindowScale();
        InputTest::TearDown();
    }
    // The phases differ between x and y, so a mix-up of the axes would show.
    static constexpr DeviceScale Scale{1.5, {1, 2}};
};

TEST_F(ScaledWindowInput, ClicksLandOnTheScreenPixelOfTheLayoutPoint) {
    Point p{100, 50};
    EXPECT_TRUE(WindowToScreen(window, p));
    // 100.5 × 1.5 = 150.75 and 50.5 × 1.5 = 75.75; rounded down and moved by the phase they are
    // 151 and 77.
    EXPECT_EQ(p, (Point{WindowOrigin.x + 151, WindowOrigin.y + 77}));

    EXPECT_TRUE(ClickAt(window, 100, 50, 100, 20));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].at, (Point{151, 77}));
}

TEST_F(ScaledWindowInput, ClicksInARectangleStayInsideItsBlocks) {
    // Layout (40, 30)..(49, 35): screen pixels from the one of (40, 30) to just before (49, 35)'s.
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(ClickInRect(window, 40, 30, 49, 35, 0, 0));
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
TEST_F(ScaledWindowInput, EveryClickInARectangleIsReadInsideIt) {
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
        // Replaces the scale from SetUp; TearDown resets whichever case came last.
        SetWindowScale(window, c.scale);
        // Clicks of the case before would be read at the wrong scale.
        clicks.clear();
        // The smallest x and y are compared exactly below, so there must be enough clicks for some
        // to hit the first column and the first row.
        for (int i = 0; i < 200; ++i) ASSERT_TRUE(ClickInRect(window, 41, 33, 50, 38, 0, 0));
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

// The far edge is accepted: 533 and 399 are the counts themselves, one past the last pixel, and
// the next value on either axis is outside.
TEST_F(ScaledWindowInput, TheWindowHoldsItsLayoutSize) {
    // 800 × 600 screen pixels hold 533 × 399 layout pixels from the phase (1, 2).
    EXPECT_TRUE(PointInWindow(window, 533, 399));
    EXPECT_FALSE(PointInWindow(window, 534, 399));
    EXPECT_FALSE(PointInWindow(window, 533, 400));
}

}  // namespace
