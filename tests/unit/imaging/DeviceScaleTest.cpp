/*
 * Checks the arithmetic between layout pixels and screen pixels at fractional scale factors, using
 * tables of worked values. The first test maps positions, and the second counts how many layout
 * pixels a screen length holds under the same mapping.
 */
#include <gtest/gtest.h>

#include "imaging/DeviceScale.h"

namespace {

TEST(DeviceScale, LayoutPixelsStandForTheMiddleOfTheirBlocks) {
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
        // The expected values follow phase + floor((layout + 0.5) * factor). At 1.25, layout 2
        // gives 3.125 and so 3. Negative positions round down, not towards zero: -1 at 3.0 gives
        // -1.5 and so -2.
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(DeviceOffset(c.layout[i], c.factor, c.phase), c.device[i])
                << c.factor << " phase " << c.phase << " layout " << c.layout[i];
        }
    }
    EXPECT_EQ(LayoutToDevice({10, 20}, DeviceScale{1.5, {1, 2}}), (Point{16, 32}));
}

TEST(DeviceScale, LayoutLengthCountsThePixelsWhoseBlocksLieInside) {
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
    // A layout pixel counts when its sampled screen pixel is inside. At 1.5, layout pixel 1280
    // reads screen pixel 1920, which a length of 1921 includes and 1920 does not.
    for (const Case& c : cases) {
        EXPECT_EQ(LayoutLength(c.device, c.factor, c.phase), c.layout)
            << c.device << " at " << c.factor << " phase " << c.phase;
    }
    EXPECT_EQ(LayoutSize({1920, 1200}, DeviceScale{1.5, {0, 1}}), (Size{1280, 799}));
}

}  // namespace
