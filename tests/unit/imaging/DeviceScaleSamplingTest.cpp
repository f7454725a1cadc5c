#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "fixtures/GameScreens.h"
#include "imaging/DeviceScaleSampling.h"

namespace {

// A board screen: grained background, pictures and digits, as the practice page draws them.
Bitmap Page() {
    GameScreenSpec spec;
    spec.kind = ScreenKind::Board;
    spec.origin = {260, 200};
    spec.window = {620, 460};
    spec.layoutNumber = 4;
    spec.choiceNumber = 3;
    spec.markers = {Point{400, 330}};
    return ComposeGameScreen(spec);
}

Size WindowFor(const Bitmap& page, double factor, Point pageAt) {
    return {pageAt.x + static_cast<std::int32_t>(std::ceil(page.width * factor)) + 7,
            pageAt.y + static_cast<std::int32_t>(std::ceil(page.height * factor)) + 5};
}

// Where the page's pixel (0, 0) is in the layout-size copy, when every page pixel is there.
bool PageCornerIn(const Bitmap& copy, const DeviceScale& scale, Point pageAt, double factor, Point& corner) {
    // The axes are independent, so a column that shows page column 0 is found first and then a row
    // that shows page row 0. The corner is written only when both exist.
    for (std::int32_t x = 0; x < copy.width; ++x) {
        if (PagePixelAt(DeviceOffset(x, factor, scale.phase.x), factor, pageAt.x) != 0) continue;
        for (std::int32_t y = 0; y < copy.height; ++y) {
            if (PagePixelAt(DeviceOffset(y, factor, scale.phase.y), factor, pageAt.y) != 0) continue;
            corner = {x, y};
            return true;
        }
    }
    return false;
}

// The position is in screen pixels. The name becomes part of the test name, where gtest accepts no
// spaces or dots.
struct ScaleCase {
    const char* name;
    double factor;
    Point pageAt;
};

class DeviceScaleSampling : public ::testing::TestWithParam<ScaleCase> {};

// The copy read at the found phase holds the page exactly, pixel for pixel.
TEST_P(DeviceScaleSampling, TheFoundPhaseGivesThePageBackExactly) {
    const ScaleCase& c = GetParam();
    const Bitmap page = Page();
    const Bitmap device = DrawAtDeviceScale(page, c.factor, c.pageAt, WindowFor(page, c.factor, c.pageAt));

    const double estimate = EstimateDeviceScale(device);
    // The estimate only has to be within 6 percent; the phase search below is given the exact
    // factor instead.
    EXPECT_NEAR(estimate / c.factor, 1.0, 0.06) << "estimate " << estimate;

    const DeviceScale scale{c.factor, FindSamplingPhase(device, c.factor)};
    Bitmap copy;
    DownsampleInto(copy, device, scale, LayoutSize({device.width, device.height}, scale));
    Point corner;
    ASSERT_TRUE(PageCornerIn(copy, scale, c.pageAt, c.factor, corner));
    // The comparison below reads a full page row starting at the corner, so the page has to fit in
    // the copy before any row is read.
    ASSERT_LE(corner.x + page.width, copy.width);
    ASSERT_LE(corner.y + page.height, copy.height);
    for (std::int32_t y = 0; y < page.height; ++y) {
        // Whole 32-bit pixels are compared without tolerance, so one wrongly sampled column or row
        // fails the test.
        ASSERT_EQ(
            std::memcmp(copy.Row(corner.y + y) + corner.x, page.Row(y), page.width * sizeof(std::uint32_t)),
            0)
            << "row " << y << " at phase " << scale.phase.x << "," << scale.phase.y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scales, DeviceScaleSampling,
    ::testing::Values(ScaleCase{"OneAndAQuarter", 1.25, {1, 22}},
                      ScaleCase{"OneAndAQuarterShifted", 1.25, {3, 25}},
                      ScaleCase{"OneAndAHalf", 1.5, {1, 21}}, ScaleCase{"OneAndAHalfShifted", 1.5, {2, 31}},
                      ScaleCase{"OneAndThreeQuarters", 1.75, {5, 30}}, ScaleCase{"Two", 2.0, {1, 21}},
                      ScaleCase{"TwoAndAHalf", 2.5, {4, 27}}, ScaleCase{"Three", 3.0, {2, 23}}),
    [](const auto& info) { return std::string(info.param.name); });

// A wrong phase drops whole page pixels where blocks are one screen pixel wide: the check above
// would see it.
TEST(DeviceScaleSamplingPhase, AnotherPhaseLosesPagePixels) {
    const Bitmap page = Page();
    const Point pageAt{1, 21};
    const Bitmap device = DrawAtDeviceScale(page, 1.25, pageAt, WindowFor(page, 1.25, pageAt));
    const Point found = FindSamplingPhase(device, 1.25);
    int lost = 0;
    // At 1.25, 4 page pixels cover 5 screen pixels and the pattern then repeats, so phases 0 to 4
    // are all the different ones.
    for (std::int32_t phase = 0; phase < 5; ++phase) {
        std::int32_t previous = -1;
        for (std::int32_t i = 0; i < page.width; ++i) {
            const std::int32_t shown = PagePixelAt(DeviceOffset(i, 1.25, phase), 1.25, pageAt.x);
            // Neighbouring copy columns should show neighbouring page columns; going from 3 to 5
            // would mean that 4 was lost. The other conditions skip the places where the copy
            // enters or leaves the page.
            if (shown > 0 && shown < page.width && previous >= 0 && shown != previous + 1) {
                EXPECT_NE(phase, found.x) << "the found phase skips page column " << previous + 1;
                ++lost;
                // One gap is enough to reject a phase, so the counter counts phases, not columns.
                break;
            }
            previous = shown;
        }
    }
    // If no phase lost anything, the check inside the loop would never have run.
    EXPECT_GT(lost, 0);
}

TEST(DeviceScaleEstimate, ThePageAsItIsAndFlatPictures) {
    EXPECT_NEAR(EstimateDeviceScale(Page()), 1.0, 0.06);
    // Without edges there is nothing to measure, and 0 stands for no estimate; callers must not
    // divide by it.
    EXPECT_EQ(EstimateDeviceScale(Bitmap(800, 600, Rgb32(90, 90, 90))), 0.0);
    EXPECT_EQ(EstimateDeviceScale(Bitmap()), 0.0);
}

TEST(DownsampleInto, ReadsTheScreenPixelOfEachLayoutPixelAndBlackOutside) {
    Bitmap device(7, 5);
    // Each value names its place, and the added 1 keeps 0 free to mean outside.
    for (std::int32_t y = 0; y < 5; ++y)
        for (std::int32_t x = 0; x < 7; ++x) device.Set(x, y, static_cast<std::uint32_t>(10 * y + x + 1));
    Bitmap out;
    // Layout column 0 reads screen column 1 + 1 = 2, the phase plus the middle of a block two
    // wide, and row 0 reads row 1. The first value is therefore 10 * 1 + 2 + 1 = 13.
    DownsampleInto(out, device, DeviceScale{2.0, {1, 0}}, {4, 3});
    ASSERT_EQ(out.width, 4);
    ASSERT_EQ(out.height, 3);
    // Columns 2, 4, 6, 8 and rows 1, 3, 5: column 8 and row 5 lie outside.
    const std::uint32_t expected[3][4] = {{13, 15, 17, 0}, {33, 35, 37, 0}, {0, 0, 0, 0}};
    for (std::int32_t y = 0; y < 3; ++y)
        for (std::int32_t x = 0; x < 4; ++x) EXPECT_EQ(out.At(x, y), expected[y][x]) << x << "," << y;
}

}  // namespace
