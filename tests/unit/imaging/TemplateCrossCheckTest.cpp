// The fast template search against a plain reading of the scan: CxImage rows,
// bottom-up, blue-green-red bytes, positions row by row, first match wins. Every
// case runs on the plain SSE2 path and on the widest one the processor has.
#include <algorithm>
#include <cstdlib>
#include <numeric>

#include <gtest/gtest.h>

#include "Pictures.h"
#include "imaging/CxImage.h"
#include "imaging/Search.h"
#include "imaging/TemplateScan.h"

namespace {

// Equality compares the point even when nothing was found, so two failed searches agree only if
// both leave it at (-1, -1).
struct Answer {
    bool found = false;
    Point point{-1, -1};
    friend bool operator==(const Answer&, const Answer&) = default;
};

std::ostream& operator<<(std::ostream& out, const Answer& a) {
    return a.found ? out << "(" << a.point.x << ", " << a.point.y << ")" : out << "not found";
}

// Tries the positions from the top line down, left to right, and returns at the first whose misses
// stay within the budget. The inner loops stop as soon as the budget is exceeded, which changes
// the speed but not the answer.
Answer ReferenceSearch(const Bitmap& picture, const Bitmap& templ, std::int32_t tolerance,
                       std::int32_t percent) {
    CxImage p, t;
    if (!p.CreateFromBitmap(picture) || !t.CreateFromBitmap(templ)) return {};
    const std::int32_t W = p.Width(), H = p.Height(), w = t.Width(), h = t.Height();
    if (w > W || h > H) return {};
    // The share is cut to a whole number: 10 percent of 17x17 is 28.9, so 28 misses pass. Zero
    // percent gives a budget of 0, which makes this the exact search as well.
    const auto budget = static_cast<std::int32_t>(static_cast<float>(percent / 100.0 * w * h));
    for (std::int32_t y = 0; y <= H - h; ++y) {
        for (std::int32_t x = 0; x <= W - w; ++x) {
            std::int32_t misses = 0;
            for (std::int32_t j = 0; j < h && misses <= budget; ++j) {
                const std::uint8_t* trow = t.Row(static_cast<std::uint32_t>(h - 1 - j));
                // Row 0 is the bottom line, so a line counted from the top is turned round: with H
                // = 20, y = 3 and j = 2 the row is 20 - 1 - 3 - 2 = 14.
                const std::uint8_t* prow = p.Row(static_cast<std::uint32_t>(H - 1 - y - j));
                for (std::int32_t i = 0; i < w && misses <= budget; ++i) {
                    const std::uint8_t* a = trow + 3 * i;
                    const std::uint8_t* b = prow + 3 * (x + i);
                    // The bound is inclusive. A pixel with one channel out of tolerance counts one
                    // miss, the same as a pixel with all three out.
                    const bool near = std::abs(a[0] - b[0]) <= tolerance &&
                                      std::abs(a[1] - b[1]) <= tolerance &&
                                      std::abs(a[2] - b[2]) <= tolerance;
                    if (!near) ++misses;
                }
            }
            // The answer is the middle of the match, halves rounded down: a template 6 wide found
            // at x = 10 answers 13.
            if (misses <= budget) return {true, {x + w / 2, y + h / 2}};
        }
    }
    return {};
}

class CrossCheck : public ::testing::TestWithParam<ScanPath> {
protected:
    void SetUp() override {
        // The skip leaves SetUp at once and the test body does not run, but TearDown still does.
        if (GetParam() == ScanPath::Widest && !WideScanAvailable())
            GTEST_SKIP() << "this processor has no path wider than the plain one";
        UseScanPath(GetParam());
    }
    // The chosen path belongs to no fixture object, so it is put back for the tests that run
    // afterwards.
    void TearDown() override { UseScanPath(ScanPath::Widest); }

    // Both ends are included, and hi must not be below lo; callers that compute an end have to see
    // to that.
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    // A value listed twice is drawn twice as often. The list must not be empty, or the upper end
    // would be -1.
    template <typename T>
    T PickOf(std::initializer_list<T> values) {
        return *(values.begin() + Pick(0, static_cast<int>(values.size()) - 1));
    }

    // A colour of a small set, so that partial matches are common.
    std::uint32_t FromPalette(const std::vector<std::uint32_t>& palette) {
        return palette[static_cast<std::size_t>(Pick(0, static_cast<int>(palette.size()) - 1))];
    }

    // Moves one channel by exactly `by` (either way, kept within 0..255).
    std::uint32_t Nudge(std::uint32_t pixel, int by) {
        const int shift = 8 * Pick(0, 2);
        int v = static_cast<int>((pixel >> shift) & 0xFF);
        // Goes up or down by a coin toss when both fit, otherwise the way that fits: with by = 25,
        // 10 becomes 35 and 250 becomes 225. When neither fits, as with 100 and by = 200, it goes
        // down and the clamp below stops it at 0.
        v = (v + by <= 255 && (Pick(0, 1) || v - by < 0)) ? v + by : v - by;
        v = std::clamp(v, 0, 255);
        return (pixel & ~(0xFFu << shift)) | (static_cast<std::uint32_t>(v) << shift);
    }

    // Moves one given channel by exactly `by`, away from the edge it would cross.
    static std::uint32_t Push(std::uint32_t pixel, int channel, int by) {
        const int shift = 8 * channel;
        const int v = static_cast<int>((pixel >> shift) & 0xFF);
        // There is no clamp here, so by may be at most 128: up to there one of the two directions
        // fits for every v. A negative result would spill into the bits of the other channels.
        const int moved = v + by <= 255 ? v + by : v - by;
        return (pixel & ~(0xFFu << shift)) | (static_cast<std::uint32_t>(moved) << shift);
    }

    // Copies of the template, some pixels moved to just inside or just outside the tolerance.
    void PlantNearMatches(Bitmap& picture, const Bitmap& templ, std::int32_t tolerance) {
        // The small-picture test also draws templates that do not fit, and for those the corner
        // ranges below would end below 0.
        if (templ.width > picture.width || templ.height > picture.height) return;
        for (int copies = Pick(0, 3); copies > 0; --copies) {
            const std::int32_t x0 = Pick(0, picture.width - templ.width),
                               y0 = Pick(0, picture.height - templ.height);
            const int changeOdds = PickOf({0, 2, 10, 40});
            for (std::int32_t j = 0; j < templ.height; ++j) {
                for (std::int32_t i = 0; i < templ.width; ++i) {
                    std::uint32_t p = templ.At(i, j);
                    // A step of tolerance must still match and a step of tolerance + 1 must miss,
                    // so both sides of the bound are met.
                    if (Pick(0, 99) < changeOdds) p = Nudge(p, Pick(0, 1) ? tolerance : tolerance + 1);
                    picture.Set(x0 + i, y0 + j, p);
                }
            }
        }
    }

    void Check(const Bitmap& picture, const Bitmap& templ, std::int32_t tolerance, std::int32_t percent) {
        Answer fast;
        // Zero percent goes to the exact search and anything else to the lenient one, while the
        // reference handles both with one budget.
        fast.found = percent == 0 ? MatchTemplate(picture, templ, fast.point, tolerance)
                                  : MatchTemplateLenient(picture, templ, fast.point, percent, tolerance);
        const Answer expected = ReferenceSearch(picture, templ, tolerance, percent);
        // A failed ASSERT returns from Check only; the calling test goes on with its next round.
        ASSERT_EQ(fast, expected) << picture.width << "x" << picture.height << " template " << templ.width
                                  << "x" << templ.height << " tolerance " << tolerance << " percent "
                                  << percent;
    }

    // The fixed seed and a new fixture for each test give both scan paths the same sequence of
    // cases.
    std::mt19937 rng{0x5EA2C4};
};

TEST_P(CrossCheck, SmallPicturesWithPlantedNearMatches) {
    for (int round = 0; round < 3000; ++round) {
        const std::int32_t tolerance = PickOf({0, 1, 2, 25, 35, 55, 254, 255});
        const std::int32_t percent = PickOf({0, 0, 5, 10, 15, 34, 100});
        std::vector<std::uint32_t> palette;
        const std::uint32_t base = rng() & 0x00FFFFFFu;
        for (int k = Pick(1, 4); k > 0; --k)
            palette.push_back(Pick(0, 1) ? rng() & 0x00FFFFFFu : Nudge(base, Pick(0, 60)));

        Bitmap picture(Pick(1, 40), Pick(1, 20));
        for (auto& p : picture.pixels) p = FromPalette(palette);
        // The upper ends let the template be one pixel wider or taller than a small picture, so
        // "does not fit" is compared too.
        Bitmap templ(Pick(1, std::min(picture.width + 1, 9)), Pick(1, std::min(picture.height + 1, 7)));
        for (auto& p : templ.pixels) p = FromPalette(palette);
        // Keeps tolerance + 1 at 255 or less, the widest step a channel can make.
        PlantNearMatches(picture, templ, std::min(tolerance, 254));
        if (Pick(0, 7) == 0) {
            for (auto& p : picture.pixels) p |= 0xFF000000u;  // what a capture may leave in the top byte
        }
        Check(picture, templ, tolerance, percent);
    }
}

TEST_P(CrossCheck, GameLikePicturesAndFullSizeTemplates) {
    for (int round = 0; round < 60; ++round) {
        // Flat panels with a few edges: the template's first pixel passes almost everywhere.
        Bitmap picture(Pick(60, 140), Pick(30, 60), 0x204080);
        for (int panel = Pick(2, 8); panel > 0; --panel) {
            // The first two colours are 10 apart in every channel and the two light ones 15, so
            // they differ at tolerance 0 but match at 25.
            const std::uint32_t colour =
                PickOf<std::uint32_t>({0x204080, 0x2A4A8A, 0xFFFFFF, 0xF0F0F0, 0x000000});
            const std::int32_t x0 = Pick(0, picture.width - 1), y0 = Pick(0, picture.height - 1);
            const std::int32_t x1 = std::min(picture.width, x0 + Pick(1, 50)),
                               y1 = std::min(picture.height, y0 + Pick(1, 30));
            for (std::int32_t y = y0; y < y1; ++y)
                std::fill(picture.Row(y) + x0, picture.Row(y) + x1, colour);
        }
        // The largest cut, 23x25, still fits the smallest picture, 60x30, so the corner ranges
        // below stay valid.
        const std::int32_t w = PickOf({17, 15, 23, 6}), h = PickOf({17, 13, 25});
        // Mostly a piece of the picture, a few pixels changed.
        Bitmap cut(w, h);
        const std::int32_t cx = Pick(0, picture.width - w), cy = Pick(0, picture.height - h);
        for (std::int32_t j = 0; j < h; ++j) {
            for (std::int32_t i = 0; i < w; ++i)
                cut.Set(i, j, Pick(0, 30) ? picture.At(cx + i, cy + j) : rng() & 0xFFFFFF);
        }
        for (const std::int32_t tolerance : {0, 25, 55}) {
            for (const std::int32_t percent : {0, 10, 15}) Check(picture, cut, tolerance, percent);
        }
    }
}

// Pictures with thousands of positions, where the lenient search first rules positions
// out by one channel: copies of the template planted with exactly the budget of misses
// and one more, the misses put in one channel or spread over all three.
TEST_P(CrossCheck, LenientSearchOfLargePicturesKeepsTheBudgetExactly) {
    for (int round = 0; round < 150; ++round) {
        const std::int32_t tolerance = PickOf({0, 2, 25, 35, 55});
        const std::int32_t percent = PickOf({1, 5, 10, 15, 30, 60, 89});
        const std::int32_t w = Pick(3, 23), h = Pick(3, 25);
        Bitmap picture(Pick(std::max(w, 40), 190), Pick(std::max(h, 30), 110));
        const bool flat = Pick(0, 1) == 1;
        const std::uint32_t ground = rng() & 0x00FFFFFFu;
        for (auto& p : picture.pixels) p = flat ? Nudge(ground, Pick(0, 40)) : rng() & 0x00FFFFFFu;
        Bitmap templ(w, h);
        for (auto& p : templ.pixels) p = Pick(0, 3) ? rng() & 0x00FFFFFFu : Nudge(ground, Pick(0, 40));

        // Only decides how many misses are planted. The expected answer comes from
        // ReferenceSearch, which works out its own budget.
        const std::int32_t budget = LenientBudget(percent, w, h);
        for (int copies = Pick(1, 3); copies > 0; --copies) {
            // Never more than the template has pixels: the smallest, 3x3 at 89 percent, has a
            // budget of 8, and one more is 9.
            const std::int32_t misses = budget + Pick(0, 1);
            const int channel = Pick(0, 3);  // 3: any channel
            std::vector<std::int32_t> order(static_cast<std::size_t>(w * h));
            std::iota(order.begin(), order.end(), 0);
            // The first `misses` entries of the shuffled order become the misses, so they are
            // scattered and no pixel is counted twice.
            std::shuffle(order.begin(), order.end(), rng);
            const std::int32_t x0 = Pick(0, picture.width - w), y0 = Pick(0, picture.height - h);
            for (std::int32_t k = 0; k < w * h; ++k) {
                const std::int32_t at = order[static_cast<std::size_t>(k)];
                std::uint32_t p = templ.pixels[static_cast<std::size_t>(at)];
                if (k < misses) {
                    const int pushed = channel == 3 ? Pick(0, 2) : channel;
                    p = Push(p, pushed, std::min(tolerance, 254) + 1);
                } else if (Pick(0, 1)) {
                    // Moved by no more than the tolerance, so these pixels differ from the
                    // template and must still count as matches.
                    p = Push(p, Pick(0, 2), Pick(0, tolerance));
                }
                picture.Set(x0 + at % w, y0 + at / w, p);
            }
        }
        if (Pick(0, 5) == 0) {
            for (auto& p : picture.pixels) p |= 0xFF000000u;
        }
        Check(picture, templ, tolerance, percent);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, CrossCheck, testing::Values(ScanPath::Plain, ScanPath::Widest),
                         [](const testing::TestParamInfo<ScanPath>& info) {
                             return info.param == ScanPath::Plain ? "Plain" : "Widest";
                         });

}  // namespace
