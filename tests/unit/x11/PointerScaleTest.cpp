/*
 * Checks the conversion between pixels on an axis and the units 0 to 65535, in both directions.
 * The round trip must return the same pixel for each tested axis length.
 */
#include <gtest/gtest.h>

#include "platform/x11/PointerScale.h"

namespace {

class PointerScaleRoundTrip : public testing::TestWithParam<int> {};

TEST_P(PointerScaleRoundTrip, EveryPixelComesBack) {
    const int pixels = GetParam();
    for (int x = 0; x < pixels; ++x) {
        const int n = NormalisePixel(x, pixels);
        ASSERT_EQ(PixelFromNormalised(n, pixels), x) << "pixel " << x << " of " << pixels;
        // The smallest such pixel: every unit above the previous pixel's value lands here.
        if (x > 0) {
            // With 1920 pixels, 959 maps to 32750 and 960 to 32784, so unit 32751 must already
            // give pixel 960.
            ASSERT_EQ(PixelFromNormalised(NormalisePixel(x - 1, pixels) + 1, pixels), x)
                << "pixel " << x << " of " << pixels;
        }
    }
}

// 65536 is the longest axis that can round-trip, since each pixel then needs a unit of its own.
INSTANTIATE_TEST_SUITE_P(Axes, PointerScaleRoundTrip,
                         testing::Values(1920, 1080, 2, 3, 7, 1366, 4097, 65535, 65536));

TEST(PointerScale, KnownValuesOfA1920x1080Screen) {
    EXPECT_EQ(NormalisePixel(1919, 1920), 65535);
    EXPECT_EQ(NormalisePixel(1079, 1080), 65535);
    // 960 * 65535 / 1919 is about 32784.57, and the fraction is dropped.
    EXPECT_EQ(NormalisePixel(960, 1920), 32784);
    EXPECT_EQ(NormalisePixel(540, 1080), 32797);
    EXPECT_EQ(PixelFromNormalised(32784, 1920), 960);
    EXPECT_EQ(PixelFromNormalised(32797, 1080), 540);
    EXPECT_EQ(PixelFromNormalised(0, 1920), 0);
    EXPECT_EQ(PixelFromNormalised(65535, 1920), 1919);
}

// The last pixel index is 0 here, so it cannot serve as a divisor.
TEST(PointerScale, OnePixelAxisNeverDivides) {
    EXPECT_EQ(NormalisePixel(0, 1), 0);
    for (int n : {0, 1, 32768, 65535}) EXPECT_EQ(PixelFromNormalised(n, 1), 0);
    EXPECT_EQ(PixelFromNormalised(0, 0), 0);
}

TEST(PointerScale, OutOfRangeUnitsStayOnTheAxis) {
    EXPECT_EQ(PixelFromNormalised(-500, 1920), 0);
    EXPECT_EQ(PixelFromNormalised(70000, 1920), 1919);
    EXPECT_EQ(PixelFromNormalised(2147483647, 1920), 1919);
}

}  // namespace
