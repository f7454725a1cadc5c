#include <thread>

#include <gtest/gtest.h>

#include "Pictures.h"
#include "imaging/Search.h"
#include "imaging/TemplatePictures.h"
#include "platform/Resources.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimEventLoop.h"

namespace {

// The searches through a sight of a desktop of their own, which holds the tolerance.
class TemplateSearch : public ::testing::Test {
protected:
    // The order matters: members are built as declared, the desktop needs the loop and the sight
    // needs the desktop.
    SimEventLoop loop;
    SimDesktop desktop{loop};
    Sight sight{desktop};
    std::mt19937 rng{20240611};
};

Bitmap Cut(const Bitmap& from, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    // CopyBitmapRegion takes the last column and row inclusive, hence the - 1: x = 11 and w = 6
    // copy columns 11 to 16.
    return CopyBitmapRegion(from, x, y, x + w - 1, y + h - 1);
}

TEST_F(TemplateSearch, WholePictureMatchesAtItsCentre) {
    for (const Size size : {Size{9, 7}, Size{6, 4}, Size{1, 1}, Size{17, 17}}) {
        const Bitmap picture = pictures::Noise(size.width, size.height, rng);
        Point point{-5, -5};
        ASSERT_TRUE(MatchTemplate(picture, picture, point, sight.tolerance));
        EXPECT_EQ(point, (Point{size.width / 2, size.height / 2}));
    }
}

TEST_F(TemplateSearch, TemplateLargerThanThePictureIsNotSearched) {
    const Bitmap picture = pictures::Solid(8, 6, 0x336699);
    // One too wide, one too tall and one both. The colours are equal throughout, so only the size
    // can refuse, even at 100 percent.
    for (const Size size : {Size{9, 6}, Size{8, 7}, Size{9, 7}}) {
        Point point{-5, -5};
        EXPECT_FALSE(MatchTemplate(picture, pictures::Solid(size.width, size.height, 0x336699), point,
                                   sight.tolerance));
        EXPECT_FALSE(MatchTemplateLenient(picture, pictures::Solid(size.width, size.height, 0x336699), point,
                                          100, sight.tolerance));
        EXPECT_EQ(point, (Point{-5, -5}));
    }
}

TEST_F(TemplateSearch, FirstOccurrenceInScanOrderWins) {
    struct Case {
        Point first, second;  // top-left corners planted; `first` is the expected one
    };
    const Bitmap templ = pictures::Noise(5, 4, rng);
    // Rows count before columns: (20, 5) comes before (3, 9) although it lies further right, and
    // (35, 0) before (0, 1). The corner (35, 26) is the last at which a 5x4 template fits into
    // 40x30.
    for (const Case& c :
         {Case{{20, 5}, {3, 9}}, Case{{2, 4}, {10, 4}}, Case{{0, 0}, {35, 26}}, Case{{35, 0}, {0, 1}}}) {
        Bitmap picture = pictures::Noise(40, 30, rng);
        pictures::Paste(picture, templ, c.second.x, c.second.y);
        pictures::Paste(picture, templ, c.first.x, c.first.y);
        Point point;
        ASSERT_TRUE(MatchTemplate(picture, templ, point, sight.tolerance));
        EXPECT_EQ(point, (Point{c.first.x + 2, c.first.y + 2}));
    }
}

TEST_F(TemplateSearch, EvenSizedTemplateAnswersTheLowerRightMiddle) {
    Bitmap picture = pictures::Noise(30, 40, rng);
    const Bitmap templ = Cut(picture, 11, 6, 6, 25);
    Point point;
    ASSERT_TRUE(MatchTemplate(picture, templ, point, sight.tolerance));
    // Columns 11 to 16 have two middle ones, 13 and 14, and the answer is 14. The height of 25 is
    // odd and has a true middle, 12 below the top.
    EXPECT_EQ(point, (Point{11 + 3, 6 + 12}));
}

TEST_F(TemplateSearch, ToleranceBoundsEveryChannel) {
    struct Case {
        std::uint32_t picturePixel;
        std::int32_t tolerance;
        bool found;
        Point point;
    };
    const Point planted{7, 5};
    const Point anywhere{1, 1};  // so wide a tolerance that the background matches first
    // The template is 100 in each channel, so at tolerance 25 a channel of 125 or 75 passes while
    // 126 or 74 fails. The background (0, 200, 0) is 100 away in every channel: at 99 only the
    // planted square matches, at 100 the very first position does, with its centre at (1, 1).
    for (const Case& c :
         {Case{Rgb32(125, 75, 100), 25, true, planted}, Case{Rgb32(126, 100, 100), 25, false, {}},
          Case{Rgb32(100, 100, 74), 25, false, {}}, Case{Rgb32(100, 74, 100), 25, false, {}},
          Case{Rgb32(100, 100, 100), 0, true, planted}, Case{Rgb32(100, 100, 101), 0, false, {}},
          Case{Rgb32(100, 100, 100), 99, true, planted}, Case{Rgb32(100, 100, 100), 100, true, anywhere},
          Case{Rgb32(100, 100, 100), 300, true, anywhere}, Case{Rgb32(100, 100, 100), -1, false, {}}}) {
        Bitmap picture = pictures::Solid(12, 9, Rgb32(0, 200, 0));
        pictures::Paste(picture, pictures::Solid(3, 3, c.picturePixel), 6, 4);
        sight.tolerance = c.tolerance;
        Point point;
        EXPECT_EQ(MatchTemplate(picture, pictures::Solid(3, 3, Rgb32(100, 100, 100)), point, sight.tolerance),
                  c.found)
            << std::hex << c.picturePixel << std::dec << " at " << c.tolerance;
        if (c.found) {
            EXPECT_EQ(point, c.point) << c.tolerance;
        }
    }
}

TEST_F(TemplateSearch, PixelsHighByteIsNotAColour) {
    Bitmap picture = pictures::Noise(20, 10, rng);
    const Bitmap templ = Cut(picture, 13, 2, 5, 5);
    // Set after the cut was taken, so picture and template now differ in the top byte of every
    // pixel and in nothing else.
    for (auto& p : picture.pixels) p |= 0xFF000000u;
    Point point;
    ASSERT_TRUE(MatchTemplate(picture, templ, point, sight.tolerance));
    EXPECT_EQ(point, (Point{15, 4}));
}

TEST_F(TemplateSearch, LenientBudgetTruncatesTheSinglePrecisionShare) {
    struct Case {
        std::int32_t percent, w, h, budget;
    };
    // Shares are cut, not rounded: 15 percent of 529 pixels is 79.35 and gives 79, and 10 percent
    // of 289 is 28.9 and gives 28. Above 100 percent the budget stops at the pixel count, and
    // below 0 it stays at 0.
    for (const Case& c : {Case{10, 53, 17, 90}, Case{15, 23, 23, 79}, Case{10, 17, 17, 28},
                          Case{0, 17, 17, 0}, Case{100, 17, 17, 289}, Case{1000, 17, 17, 289},
                          Case{-10, 17, 17, 0}, Case{10, 1, 1, 0}, Case{10, 61, 13, 79}}) {
        EXPECT_EQ(LenientBudget(c.percent, c.w, c.h), c.budget) << c.percent << "% of " << c.w << "x" << c.h;
    }
}

TEST_F(TemplateSearch, LenientSearchAllowsTheBudgetAndNoMore) {
    const Bitmap templ = pictures::Noise(17, 17, rng);
    // Ten percent of 17x17 allows 28 misses, so 28 and 29 stand on either side of the limit.
    for (const std::int32_t misses : {0, 1, 28, 29, 60}) {
        Bitmap picture = pictures::Noise(60, 40, rng);
        Bitmap planted = templ;
        // Spread the misses over the template, the last pixel included.
        for (std::int32_t k = 0; k < misses; ++k) {
            // Steps back by 10 and shifts at each wrap, so no index repeats: k = 0 to 28 give 288
            // down to 8, and k = 29 starts again at 286. A repeat would undo the first change,
            // because the pixels are changed by XOR.
            const std::int32_t index = 288 - k * 10 % 289 - (k * 10 / 289);
            // Flips the top bit of each channel, which moves all three by 128 and still counts as
            // one miss.
            planted.pixels[static_cast<std::size_t>(index)] ^= 0x808080u;
        }
        pictures::Paste(picture, planted, 31, 12);
        Point point{-1, -1};
        EXPECT_EQ(MatchTemplateLenient(picture, templ, point, 10, sight.tolerance), misses <= 28) << misses;
        const Point expected = misses <= 28 ? Point{39, 20} : Point{-1, -1};
        EXPECT_EQ(point, expected) << misses;
        EXPECT_EQ(MatchTemplate(picture, templ, point, sight.tolerance), misses == 0) << misses;
    }
}

TEST_F(TemplateSearch, NegativeToleranceFailsEveryPixel) {
    const Bitmap picture = pictures::Solid(6, 6, 0);
    sight.tolerance = -1;
    Point point{-1, -1};
    EXPECT_FALSE(MatchTemplate(picture, pictures::Solid(2, 2, 0), point, sight.tolerance));
    EXPECT_FALSE(MatchTemplateLenient(picture, pictures::Solid(2, 2, 0), point, 50, sight.tolerance));
    // All four pixels miss, since no difference is as small as -1. Fifty percent allows only 2
    // misses, but 100 percent allows 4, so the first position is accepted.
    EXPECT_TRUE(MatchTemplateLenient(picture, pictures::Solid(2, 2, 0), point, 100, sight.tolerance));
    EXPECT_EQ(point, (Point{1, 1}));
}

TEST_F(TemplateSearch, NothingToSearchIsNotFound) {
    const Bitmap picture = pictures::Solid(6, 6, 0);
    Bitmap malformed(3, 3);
    // Leaves a bitmap that claims 3x3 but holds no pixels; it must be refused both as template and
    // as picture.
    malformed.pixels.clear();
    Point point{-7, -7};
    EXPECT_FALSE(MatchTemplate(Bitmap(), picture, point, sight.tolerance));
    EXPECT_FALSE(MatchTemplate(picture, Bitmap(), point, sight.tolerance));
    EXPECT_FALSE(MatchTemplate(picture, malformed, point, sight.tolerance));
    EXPECT_FALSE(MatchTemplate(malformed, pictures::Solid(1, 1, 0), point, sight.tolerance));
    EXPECT_FALSE(FindTemplateInBitmap(sight, picture, 1, point));  // no such template
    EXPECT_EQ(point, (Point{-7, -7}));
}

TEST_F(TemplateSearch, PalettedPicturesCompareColoursExactly) {
    Bitmap picture = pictures::Solid(10, 8, Rgb32(0, 0, 0), 8);
    pictures::Paste(picture, pictures::Solid(3, 2, Rgb32(200, 10, 10)), 4, 3);
    // One step of red in one pixel of six. Tolerance 50 or a budget of 3 would forgive it in a
    // 32-bit picture.
    picture.Set(4, 3, Rgb32(201, 10, 10));
    Bitmap templ = pictures::Solid(3, 2, Rgb32(200, 10, 10));
    sight.tolerance = 50;
    Point point{-1, -1};
    // One differing pixel: no tolerance and no budget apply.
    EXPECT_FALSE(MatchTemplate(picture, templ, point, sight.tolerance));
    EXPECT_FALSE(MatchTemplateLenient(picture, templ, point, 50, sight.tolerance));
    picture.Set(4, 3, Rgb32(200, 10, 10));
    ASSERT_TRUE(MatchTemplate(picture, templ, point, sight.tolerance));
    EXPECT_EQ(point, (Point{5, 4}));
    // Either side paletted is enough.
    picture.bitsPerPixel = 32;
    templ.bitsPerPixel = 1;  // a 1-bit template: black and white only
    templ.pixels.assign(templ.pixels.size(), Rgb32(255, 255, 255));
    pictures::Paste(picture, pictures::Solid(3, 2, Rgb32(255, 255, 255)), 1, 0);
    // Puts the first white patch 5 off in one channel, well inside the tolerance of 50. The exact
    // comparison must pass it over and find the second patch at (6, 5).
    picture.Set(2, 1, Rgb32(250, 255, 255));
    pictures::Paste(picture, pictures::Solid(3, 2, Rgb32(255, 255, 255)), 6, 5);
    ASSERT_TRUE(MatchTemplate(picture, templ, point, sight.tolerance));
    EXPECT_EQ(point, (Point{7, 6}));
}

TEST_F(TemplateSearch, FindTemplateInBitmapLoadsTheTemplate) {
    const Bitmap templ = BuiltInTemplate(187);
    ASSERT_EQ(BitmapSize(templ), (Size{8, 7}));
    EXPECT_EQ(templ.At(3, 3), Rgb32(254, 233, 154));
    Bitmap picture = pictures::Noise(50, 40, rng);
    pictures::Paste(picture, templ, 10, 20);
    Point point;
    ASSERT_TRUE(FindTemplateInBitmap(sight, picture, 187, point));
    EXPECT_EQ(point, (Point{14, 23}));
    EXPECT_TRUE(BuiltInTemplate(-3).IsNull());
}

TEST_F(TemplateSearch, OutliningEachHitFindsEveryOccurrence) {
    const Bitmap templ = BuiltInTemplate(187);
    Bitmap picture = pictures::Noise(60, 30, rng);
    const std::vector<Point> planted{{40, 2}, {5, 2}, {20, 15}, {1, 22}};
    for (const Point p : planted) pictures::Paste(picture, templ, p.x, p.y);
    std::vector<Point> hits;
    Point point;
    while (FindTemplateInBitmap(sight, picture, 187, point) && hits.size() < 10) {
        hits.push_back(point);
        OutlineInBitmap(picture, point.x - 2, point.y - 2, point.x + 2, point.y + 2);
    }
    EXPECT_EQ(hits, (std::vector<Point>{{9, 5}, {44, 5}, {24, 18}, {5, 25}}));
}

// Every sight searches with a scratch of its own: two readings searching at once, on two threads,
// pictures and templates of other sizes, each find what they look for every time.
TEST(TemplateSearchSights, TwoSightsSearchingAtOnceEachFindTheirOwn) {
    SimEventLoop loop;
    SimDesktop desktop{loop};
    struct Reading {
        int templateId;
        Size pictureSize;
        Point planted;
        Sight sight;
        Bitmap picture;
        int wrong = 0;
    };
    Reading readings[] = {{187, {120, 90}, {70, 41}, Sight{desktop}, {}},
                          {988, {64, 300}, {9, 200}, Sight{desktop}, {}}};
    std::mt19937 rng{20240612};
    for (Reading& r : readings) {
        r.picture = pictures::Noise(r.pictureSize.width, r.pictureSize.height, rng);
        pictures::Paste(r.picture, BuiltInTemplate(r.templateId), r.planted.x, r.planted.y);
    }
    const auto search = [](Reading& r) {
        const Bitmap& templ = r.sight.Template(r.templateId);
        const Point centre{r.planted.x + templ.width / 2, r.planted.y + templ.height / 2};
        for (int k = 0; k < 1000; ++k) {
            Point exact, lenient;
            if (!FindTemplateInBitmap(r.sight, r.picture, r.templateId, exact) || exact != centre) ++r.wrong;
            if (!MatchTemplateLenient(r.picture, templ, lenient, 10, 0, r.sight.SearchScratch()) ||
                lenient != centre)
                ++r.wrong;
        }
    };
    std::thread other(search, std::ref(readings[1]));
    search(readings[0]);
    other.join();
    EXPECT_EQ(readings[0].wrong, 0);
    EXPECT_EQ(readings[1].wrong, 0);
}

}  // namespace
