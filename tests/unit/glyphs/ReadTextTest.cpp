// Cutting a rectangle into glyphs: the start rule, the end rule, trimming and steps.
#include "game/TextRecog.h"
#include "unit/glyphs/GlyphTestSupport.h"

namespace {
constexpr COLORREF InkColour = RGB(36, 35, 35);
constexpr COLORREF PaperColour = RGB(255, 255, 255);
constexpr std::uint32_t InkPixel = PixelOfColour(InkColour);
// What the window shows around the ink: light, and far from the ink at the reader's tolerance.
constexpr std::uint32_t LightPixel = Rgb32(214, 220, 206);

class ReadTextTest : public GlyphDesktopTest {
protected:
    // A light picture with glyph-set-2001 digits at 13 rows drawn at (x, top) each.
    Bitmap Picture(const std::vector<std::pair<std::string, std::int32_t>>& texts, std::int32_t top = 10) {
        Bitmap b(600, 500, LightPixel);
        for (const auto& [digits, x] : texts) DrawDigits(b, 2001, 13, digits, {x, top}, InkPixel);
        return b;
    }
    // Reads the rectangle (x, 5) .. (x + width - 1, 5 + height - 1) with the token set.
    std::string Read(const Bitmap& picture, std::int32_t x, std::int32_t width, std::int32_t height = 24,
                     bool learn = false, bool trim = true, std::int32_t step = 1) {
        Snap(picture);
        TextRecog recog;
        recog.Init(window, 100, 50, GlyphSetId::Tokens);
        // Offsets from the origin (100, 50).
        return recog.ReadText(sight, {x - 100, 5 - 50, x + width - 1 - 100, 5 + height - 1 - 50}, InkColour,
                              PaperColour, learn, 25, step, trim);
    }
};

TEST_F(ReadTextTest, NoInkGivesAnEmptyText) {
    EXPECT_EQ(Read(Picture({}), 20, 100), "");
    EXPECT_EQ(TextRecog::ParseNumber(""), 0);
}

TEST_F(ReadTextTest, ReadsDigitsLeftToRight) { EXPECT_EQ(Read(Picture({{"407", 30}}), 20, 100), "407"); }

TEST_F(ReadTextTest, InkTolerancePicksNearColoursOnly) {
    Bitmap b = Picture({{"5", 30}});
    DrawDigits(b, 2001, 13, "6", {50, 10}, Rgb32(36 + 25, 35 - 25, 35 + 25));  // just within
    DrawDigits(b, 2001, 13, "8", {70, 10}, Rgb32(36 + 26, 35, 35));            // just outside
    EXPECT_EQ(Read(b, 20, 100), "56");
}

TEST_F(ReadTextTest, AGlyphTouchingTheLeftEdgeIsPassedOver) {
    // The 4 starts in the rectangle's first column: no ink-free column before it.
    EXPECT_EQ(Read(Picture({{"4", 20}, {"9", 40}}), 20, 100), "9");
    EXPECT_EQ(Read(Picture({{"4", 20}, {"9", 40}}), 19, 100), "49");
}

TEST_F(ReadTextTest, AGlyphTouchingTheRightEdgeIsNeverClosed) {
    // The 9 ends in the rectangle's last column (x 46..52): neither it nor anything after is read.
    EXPECT_EQ(Read(Picture({{"3", 30}, {"9", 46}}), 20, 33), "3");
    EXPECT_EQ(Read(Picture({{"3", 30}, {"9", 46}}), 20, 34), "39");
}

TEST_F(ReadTextTest, DigitsWithoutAGapAreOneGlyph) {
    Bitmap b = Picture({{"1", 30}});
    DrawDigits(b, 2001, 13, "1", {35, 10}, InkPixel);  // right after the first 1 (5 columns wide)
    DrawDigits(b, 2001, 13, "2", {60, 10}, InkPixel);
    EXPECT_EQ(Read(b, 20, 100), ".2");
}

TEST_F(ReadTextTest, AnUnknownGlyphBetweenDigitsIsDropped) {
    Bitmap b = Picture({{"1", 30}, {"5", 50}});
    for (std::int32_t y = 14; y < 18; ++y) {
        for (std::int32_t x = 40; x < 44; ++x) b.Set(x, y, InkPixel);
    }
    const std::string text = Read(b, 20, 100);
    EXPECT_EQ(text, "1.5");
    EXPECT_EQ(TextRecog::ParseNumber(text), 15);
}

TEST_F(ReadTextTest, TrimLeavesTheRectanglesLastRowOut) {
    // A speck under the 7 in the last row of the rectangle is not part of the glyph;
    // one row higher it is, and the glyph no longer equals the model.
    struct Case {
        std::int32_t speckRow;
        const char* exact;
    };
    for (const Case& c : {Case{28, "7"}, Case{27, "."}}) {
        Bitmap b = Picture({{"7", 30}});
        b.Set(33, c.speckRow, InkPixel);
        EXPECT_EQ(Read(b, 20, 60, 24, false, true), "7") << c.speckRow;
        EXPECT_EQ(Read(b, 20, 60, 24, true, true), c.exact) << c.speckRow;
    }
}

TEST_F(ReadTextTest, WithoutTrimTheGlyphKeepsEveryRow) {
    EXPECT_EQ(Read(Picture({{"7", 30}}), 20, 60, 24, true, true), "7");
    EXPECT_EQ(Read(Picture({{"7", 30}}), 20, 60, 24, true, false), ".");
}

TEST_F(ReadTextTest, AGlyphInkedOnlyInTheLastRowIsCutWhole) {
    Bitmap b = Picture({{"2", 60}});
    for (std::int32_t x = 30; x < 34; ++x) b.Set(x, 28, InkPixel);
    EXPECT_EQ(Read(b, 20, 60), ".2");
}

TEST_F(ReadTextTest, StepSkipsColumnsAfterEachGlyph) {
    // Digits two columns apart: a step of 3 lands in the next digit, which is then passed over.
    const Bitmap b = Picture({{"123", 30}});
    EXPECT_EQ(Read(b, 20, 100, 24, false, true, 1), "123");
    EXPECT_EQ(Read(b, 20, 100, 24, false, true, 3), "13");
    // A step below 1 still moves on.
    EXPECT_EQ(Read(b, 20, 100, 24, false, true, -5), "123");
}

TEST_F(ReadTextTest, FindGlyphStartAndEnd) {
    // Columns: 0 ink, 1 free, 2-3 ink, 4 free, 5 ink (to the end).
    Bitmap b(6, 3, PixelOfColour(PaperColour));
    for (const std::int32_t x : {0, 2, 3, 5}) b.Set(x, 1, InkPixel);
    CxImage image;
    ASSERT_TRUE(image.CreateFromBitmap(b));
    TextRecog recog;
    EXPECT_EQ(recog.FindGlyphStart(image, 6, 3, 0, InkColour), 1);
    EXPECT_EQ(recog.FindGlyphStart(image, 6, 3, 2, InkColour), 4);
    EXPECT_EQ(recog.FindGlyphStart(image, 6, 3, 5, InkColour), -1);
    EXPECT_EQ(recog.FindGlyphEnd(image, 6, 3, 0, InkColour), 1);
    EXPECT_EQ(recog.FindGlyphEnd(image, 6, 3, 2, InkColour), 4);
    EXPECT_EQ(recog.FindGlyphEnd(image, 6, 3, 5, InkColour), -1);
}
}  // namespace
