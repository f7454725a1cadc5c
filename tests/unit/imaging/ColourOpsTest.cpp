/*
 * Checks the pixel-level colour operations on small generated pictures: counting, searching,
 * outlining, keeping one colour and checksumming. Each test builds its picture with the pictures
 * helpers, runs one operation and compares the answer with values known from how the picture was
 * made. The search tests extend the common fixture with a picture of scattered hits, while the
 * outline, keep and checksum tests draw random pictures from its generator. Null and 8-bit
 * pictures are tried as well, because some operations answer differently for them.
 */
#include <gtest/gtest.h>

#include "Pictures.h"
#include "imaging/Search.h"

namespace {

class ColourOps : public ::testing::Test {
protected:
    // The tolerance the searches are given.
    std::int32_t tolerance = 0;
    // The seed is fixed and gtest builds a new fixture for each test, so a test sees the same
    // noise on every run, whichever tests ran before it.
    std::mt19937 rng{99};
};

TEST_F(ColourOps, CountColourUsesTheGivenTolerance) {
    struct Case {
        std::uint32_t pixel;
        COLORREF colour;
        std::int32_t tolerance;
        bool counted;
    };
    // The tolerance is inclusive and applies to each channel separately: with 5, a channel of 38
    // matches 33 and 39 does not. In the last case all three channels are off by exactly 35 and
    // the pixel still counts, so the differences are not added up.
    for (const Case& c :
         {Case{Rgb32(38, 33, 28), RGB(33, 33, 33), 5, true},
          Case{Rgb32(39, 33, 33), RGB(33, 33, 33), 5, false},
          Case{Rgb32(255, 150, 0), RGB(255, 150, 0), 0, true},
          Case{Rgb32(0, 150, 255), RGB(255, 150, 0), 35, false},  // red and blue are not swapped
          Case{Rgb32(220, 115, 35), RGB(255, 150, 0), 35, true}}) {
        Bitmap picture = pictures::Solid(6, 4, Rgb32(128, 0, 128));
        // Two of the points are opposite corners of the 6 × 4 picture, so a scan that stopped one
        // row or column short would count fewer than 3.
        for (const Point p : {Point{0, 0}, Point{5, 3}, Point{2, 1}}) picture.Set(p.x, p.y, c.pixel);
        EXPECT_EQ(CountColourInBitmap(picture, c.colour, c.tolerance), c.counted ? 3 : 0)
            << std::hex << c.pixel << " " << c.colour;
    }
    // A tolerance of 255 would match any pixel, so the 0 comes from the picture having none.
    EXPECT_EQ(CountColourInBitmap(Bitmap(), RGB(0, 0, 0), 255), 0);
    // Counting applies the tolerance at 8 bits per pixel too, unlike the colour search tested
    // further down.
    EXPECT_EQ(CountColourInBitmap(pictures::Solid(3, 3, 0, 8), RGB(2, 2, 2), 2), 9);
}

// A 12 × 10 picture whose near-red pixels are at the points below.
class FindColour : public ColourOps {
protected:
    FindColour() {
        for (const Point p : hits) picture.Set(p.x, p.y, Rgb32(250, 5, 5));
    }
    Bitmap picture = pictures::Solid(12, 10, Rgb32(0, 0, 90));
    // Several hits share a row or a column, so the order within a line matters as well as which
    // line is scanned first. (2, 6) is listed before (2, 4) although the search must answer (2,
    // 4).
    const std::vector<Point> hits{{5, 3}, {9, 3}, {6, 8}, {10, 8}, {2, 6}, {2, 4}, {11, 9}};
};

// Mode 0 goes column by column and mode 1 row by row; direction 1 starts from the far side.
// Direction reverses only the order of the lines: the bottom-up search that stops in row 8 still
// answers x = 6, not 10.
TEST_F(FindColour, ModesDirectionsAndRectangles) {
    struct Case {
        std::int32_t l, t, r, b, mode, direction;
        bool inclusive, found;
        Point point;
    };
    // A search that finds nothing, or is given an unknown mode or direction, overwrites the point
    // with this.
    const Point none{-1, -1};
    for (const Case& c : {
             Case{0, 0, 12, 10, 0, 0, false, true, {2, 4}},   // leftmost column, topmost of it
             Case{0, 0, 12, 10, 0, 1, false, true, {11, 9}},  // rightmost column
             Case{0, 0, 11, 9, 0, 1, false, true, {10, 8}},   // right column and bottom row excluded
             Case{0, 0, 11, 9, 0, 1, true, true, {11, 9}},    // ... and included
             Case{0, 0, 12, 10, 1, 0, false, true, {5, 3}},   // topmost row, leftmost of it
             Case{5, 0, 12, 9, 1, 1, false, true, {6, 8}},    // hits in rows 3 and 8 only: row 8
             Case{0, 0, 11, 8, 1, 1, true, true, {6, 8}},
             Case{3, 5, 100, 100, 1, 0, false, true, {6, 8}},  // clamped to the picture
             Case{3, 0, 5, 10, 0, 0, false, false, none},      // columns 3 and 4 hold nothing
             Case{3, 0, 5, 10, 0, 0, true, true, {5, 3}},
             Case{0, 0, 12, 10, 2, 0, false, false, none},   // no such mode
             Case{0, 0, 12, 10, 0, 2, false, false, none},   // no such direction
             Case{-4, -4, 3, 5, 1, 0, false, true, {2, 4}},  // starting above and left: from the edge
         }) {
        // A start value that is neither a hit nor (-1, -1) shows whether the call wrote the point
        // at all.
        Point point{77, 77};
        EXPECT_EQ(FindColourInBitmap(picture, RGB(250, 5, 5), point, c.l, c.t, c.r, c.b, c.mode, c.direction,
                                     c.inclusive, tolerance),
                  c.found)
            << c.l << "," << c.t << "," << c.r << "," << c.b << " mode " << c.mode << " dir " << c.direction;
        EXPECT_EQ(point, c.point) << c.l << "," << c.t << "," << c.r << "," << c.b << " mode " << c.mode;
    }
}

TEST_F(FindColour, RectangleStartingOutsideLeavesThePointAlone) {
    // Column 12 and row 10 are the first ones past the picture. With no pixel to start from, the
    // call returns false before touching the point, unlike a search that merely finds nothing.
    for (const Point start : {Point{12, 0}, Point{0, 10}, Point{50, 50}}) {
        Point point{77, 77};
        EXPECT_FALSE(FindColourInBitmap(picture, RGB(250, 5, 5), point, start.x, start.y, 60, 60, 0, 0, true,
                                        tolerance));
        EXPECT_EQ(point, (Point{77, 77}));
    }
    Point point{77, 77};
    EXPECT_FALSE(FindColourInBitmap(Bitmap(), RGB(250, 5, 5), point, 0, 0, 5, 5, 0, 0, true, tolerance));
    EXPECT_EQ(point, (Point{77, 77}));
}

TEST_F(FindColour, ToleranceIsMatchToleranceExceptOnPalettedPictures) {
    Point point;
    EXPECT_FALSE(FindColourInBitmap(picture, RGB(245, 5, 5), point, 0, 0, 12, 10, 1, 0, false, tolerance));
    tolerance = 5;
    EXPECT_TRUE(FindColourInBitmap(picture, RGB(245, 5, 5), point, 0, 0, 12, 10, 1, 0, false, tolerance));
    EXPECT_EQ(point, (Point{5, 3}));
    // Only the depth changes; the pixel values stay. Red is still 5 away from the 245 asked for,
    // but at 8 bits the tolerance of 5 no longer helps and only the exact 250 is found.
    picture.bitsPerPixel = 8;
    EXPECT_FALSE(FindColourInBitmap(picture, RGB(245, 5, 5), point, 0, 0, 12, 10, 1, 0, false, tolerance));
    EXPECT_EQ(point, (Point{-1, -1}));
    EXPECT_TRUE(FindColourInBitmap(picture, RGB(250, 5, 5), point, 0, 0, 12, 10, 1, 1, false, tolerance));
    EXPECT_EQ(point, (Point{11, 9}));
}

TEST_F(ColourOps, OutlineColoursTheBorderOnly) {
    const Bitmap before = pictures::Noise(12, 10, rng);
    struct Case {
        std::int32_t l, t, r, b;
    };
    // Right and bottom are part of the outline, so 4,4,4,4 colours one pixel. Sides outside the
    // picture are dropped, not moved to its edge: -2,-3,3,2 shows only its right and bottom sides,
    // and -5,-5,20,20 changes nothing.
    for (const Case& c :
         {Case{2, 3, 6, 8}, Case{4, 4, 4, 4}, Case{-2, -3, 3, 2}, Case{8, 7, 15, 12}, Case{-5, -5, 20, 20}}) {
        Bitmap picture = before;
        OutlineInBitmap(picture, c.l, c.t, c.r, c.b);
        for (std::int32_t y = 0; y < picture.height; ++y) {
            for (std::int32_t x = 0; x < picture.width; ++x) {
                const bool inside = x >= c.l && x <= c.r && y >= c.t && y <= c.b;
                const bool border = inside && (x == c.l || x == c.r || y == c.t || y == c.b);
                EXPECT_EQ(picture.At(x, y), border ? Rgb32(0, 255, 0) : before.At(x, y))
                    << "(" << x << ", " << y << ") of " << c.l << "," << c.t << "," << c.r << "," << c.b;
            }
        }
    }
}

TEST_F(ColourOps, KeepColourMayReplaceItsOwnInput) {
    Bitmap picture = pictures::Noise(7, 5, rng);
    picture.Set(1, 1, Rgb32(251, 251, 252));
    picture.Set(6, 4, Rgb32(246, 251, 255));  // within 5 of the ink
    picture.Set(3, 2, Rgb32(245, 251, 252));  // one too far
    const Bitmap original = picture;
    // Source and destination are the same object, so no result pixel may be written where an
    // unread source pixel is still needed. Kept pixels take the exact ink colour, not their own:
    // 246, 251, 255 comes out as 251, 251, 252.
    ASSERT_TRUE(KeepColour(picture, RGB(251, 251, 252), RGB(0, 0, 0), picture, 5));
    ASSERT_EQ(BitmapSize(picture), (Size{7, 5}));
    EXPECT_EQ(picture.bitsPerPixel, 24);
    for (std::int32_t y = 0; y < 5; ++y) {
        for (std::int32_t x = 0; x < 7; ++x) {
            const bool ink = (x == 1 && y == 1) || (x == 6 && y == 4);
            EXPECT_EQ(picture.At(x, y), ink ? Rgb32(251, 251, 252) : Rgb32(0, 0, 0)) << x << "," << y;
        }
    }

    Bitmap out = pictures::Solid(2, 2, 0x123456);
    // False here means that no pixel matched, yet the output is still replaced by a full 7 × 5
    // background of 35 pixels. With the null source below, false leaves the output as it was.
    EXPECT_FALSE(KeepColour(original, RGB(1, 2, 3), RGB(255, 0, 0), out, 0));  // nothing kept
    EXPECT_EQ(out.pixels, PixelBlock(35, Rgb32(255, 0, 0)));
    Bitmap untouched = pictures::Solid(2, 2, 0x123456);
    EXPECT_FALSE(KeepColour(Bitmap(), RGB(1, 2, 3), RGB(255, 0, 0), untouched, 0));
    EXPECT_EQ(untouched.pixels, PixelBlock(4, 0x123456));
}

// CRC-32 arithmetic bit by bit, without a table.
std::uint32_t CrcStep(std::uint32_t crc, std::uint8_t byte) {
    // In the reflected form the byte enters at the low end and bits leave to the right. The start
    // value and the complement are left to the caller, because the checksum under test complements
    // more often than the ordinary CRC.
    crc ^= byte;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ ((crc & 1) ? 0xEDB88320u : 0);
    return crc;
}

TEST_F(ColourOps, ChecksumComplementsEveryStepOverPixelBytesTopDown) {
    const Bitmap picture = pictures::Noise(7, 4, rng);  // rows of 21 bytes and 3 of padding
    std::uint32_t expected = 0xFFFFFFFFu;
    for (std::int32_t y = 0; y < picture.height; ++y) {
        for (std::int32_t x = 0; x < picture.width; ++x) {
            const std::uint32_t p = picture.At(x, y);
            // The complement follows every byte, not just the last, so the result differs from a
            // standard CRC-32 of the same bytes. The 3 padding bytes of each row are left out.
            for (const std::uint8_t byte : {Blue32(p), Green32(p), Red32(p)})
                expected = ~CrcStep(expected, byte);
        }
    }
    std::uint32_t value = 0;
    ASSERT_TRUE(BitmapChecksum(picture, value));
    EXPECT_EQ(value, expected);

    // One step from the start is the ordinary CRC-32 of that byte: "a" is 0xE8B7BE43.
    EXPECT_EQ(~CrcStep(0xFFFFFFFFu, 'a'), 0xE8B7BE43u);
    // The letter sits in the blue channel because blue is the first byte taken; green and red then
    // add two zero bytes.
    ASSERT_TRUE(BitmapChecksum(pictures::Solid(1, 1, Rgb32(0, 0, 'a')), value));
    EXPECT_EQ(value, ~CrcStep(~CrcStep(0xE8B7BE43u, 0), 0));
}

TEST_F(ColourOps, ChecksumOfNothingAndOfPalettedPictures) {
    std::uint32_t value = 5;
    // An 8-bit picture succeeds but adds no bytes, leaving the start value. The null picture gives
    // the same value, so only the return value tells them apart.
    EXPECT_TRUE(BitmapChecksum(pictures::Solid(4, 4, 0x808080, 8), value));
    EXPECT_EQ(value, 0xFFFFFFFFu);
    value = 5;
    EXPECT_FALSE(BitmapChecksum(Bitmap(), value));
    EXPECT_EQ(value, 0xFFFFFFFFu);
}

}  // namespace
