/*
 * Checks the image class that keeps a bitmap header, an optional colour table and padded pixel
 * rows in one memory block. The tests create images directly or from a Bitmap, then inspect the
 * raw bytes as well as the answers of the accessors. Two conventions run through them: stored row
 * 0 is the bottom row of the picture, and colours are stored blue, green, red. Others cover the
 * remembered palette lookup, views that borrow another image's block, and creation that fails.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "Pictures.h"
#include "imaging/CxImage.h"
#include "platform/Geometry.h"

namespace {

// The depth asked for and the depth stored are separate because Create rounds the request to one
// it supports. The stride is in bytes, and colours is the number of table entries, 0 when there is
// no table.
struct CreateCase {
    std::uint32_t width, height, bppAsked;
    std::uint16_t bpp;
    std::uint32_t stride, colours;
};

class CxImageCreate : public ::testing::TestWithParam<CreateCase> {};

TEST_P(CxImageCreate, LaysOutHeaderTableAndRows) {
    const CreateCase c = GetParam();
    CxImage image;
    std::uint8_t* block = image.Create(c.width, c.height, c.bppAsked, CxImage::FormatBmp);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(image.RowStride(), c.stride);
    EXPECT_EQ(image.BitsPerPixel(), c.bpp);
    EXPECT_EQ(image.IsPaletted(), c.colours != 0);
    EXPECT_EQ(image.Width(), static_cast<std::int32_t>(c.width));
    EXPECT_EQ(image.Height(), static_cast<std::int32_t>(c.height));
    EXPECT_EQ(image.Format(), CxImage::FormatBmp);

    // The image keeps one header as a member and another at the start of the block, and both must
    // agree. The latter is copied out because the block is only a byte pointer.
    BITMAPINFOHEADER inBlock;
    std::memcpy(&inBlock, block, sizeof inBlock);
    for (const BITMAPINFOHEADER& h : {image.Header(), inBlock}) {
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biWidth, static_cast<std::int32_t>(c.width));
        EXPECT_EQ(h.biHeight, static_cast<std::int32_t>(c.height));
        EXPECT_EQ(h.biPlanes, 1);
        EXPECT_EQ(h.biBitCount, c.bpp);
        EXPECT_EQ(h.biCompression, 0u);
        EXPECT_EQ(h.biSizeImage, c.stride * c.height);
        EXPECT_EQ(h.biXPelsPerMeter, 3780);
        EXPECT_EQ(h.biYPelsPerMeter, 3780);
        EXPECT_EQ(h.biClrUsed, c.colours);
        EXPECT_EQ(h.biClrImportant, 0u);
    }
    // Pixels follow the 40-byte header and 4 bytes per table entry: at 8 bits per pixel that is 40
    // + 4 * 256 = 1064 bytes into the block.
    EXPECT_EQ(image.Row(0), block + 40 + 4 * c.colours);
    EXPECT_EQ(image.Row(1), c.height > 1 ? block + 40 + 4 * c.colours + c.stride : nullptr);
    EXPECT_EQ(image.Row(c.height), nullptr);
    for (std::uint32_t i = 0; i < c.colours; ++i) EXPECT_EQ(image.Palette()[i], (RGBQUAD{0, 0, 0, 0}));
}

// Rows are padded to whole groups of 4 bytes: 33 pixels of 1 bit need 5 bytes and take 8, and 9
// pixels of 4 bits also need 5 and take 8. Depths 0 and 1 become 1, 2 and 4 become 4, 7 and 8
// become 8, and those above become 24.
INSTANTIATE_TEST_SUITE_P(
    Depths, CxImageCreate,
    ::testing::Values(CreateCase{7, 3, 24, 24, 24, 0},  // 21 bytes of pixels, 3 of padding
                      CreateCase{23, 2, 24, 24, 72, 0}, CreateCase{10, 10, 24, 24, 32, 0},
                      CreateCase{5, 1, 32, 24, 16, 0}, CreateCase{5, 2, 16, 24, 16, 0},
                      CreateCase{33, 2, 1, 1, 8, 2}, CreateCase{9, 1, 0, 1, 4, 2},
                      CreateCase{9, 2, 2, 4, 8, 16}, CreateCase{3, 4, 4, 4, 4, 16},
                      CreateCase{9, 2, 8, 8, 12, 256}, CreateCase{5, 2, 7, 8, 8, 256}));

TEST(CxImage, ConstructedEmpty) {
    CxImage image;
    EXPECT_EQ(image.Block(), nullptr);
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.Format(), CxImage::FormatNone);
    EXPECT_EQ(image.BorrowedFrom(), nullptr);
    EXPECT_EQ(image.BackgroundIndex(), -1);
    // The resolution is filled in before any picture exists.
    EXPECT_EQ(image.Header().biXPelsPerMeter, 3780);
    EXPECT_STREQ(image.LastError(), "");
    EXPECT_EQ(image.Row(0), nullptr);
    // With no block there is no first pixel to fall back on, so the answer is a zero colour.
    EXPECT_EQ(image.PixelColor(0, 0), (RGBQUAD{0, 0, 0, 0}));
    EXPECT_TRUE(image.ToBitmap().IsNull());
    EXPECT_EQ(CxImageBMP().Format(), CxImage::FormatBmp);
}

TEST(CxImage, CreateFailuresSayWhy) {
    struct Case {
        std::uint32_t w, h, bpp;
        const char* error;
    };
    // In 32-bit arithmetic the last pair of sides multiplies to 1, so a size check that wrapped
    // could let it through. The 20000 × 20000 picture would need 1.2 billion bytes of pixels.
    for (const Case& c : {Case{0, 5, 24, "CxImage::Create : width and height must be greater than zero"},
                          Case{5, 0, 8, "CxImage::Create : width and height must be greater than zero"},
                          Case{20000, 20000, 24, "CXIMAGE_MAX_MEMORY exceeded"},
                          Case{0xFFFFFFFFu, 0xFFFFFFFFu, 1, "CXIMAGE_MAX_MEMORY exceeded"}}) {
        CxImage image;
        EXPECT_EQ(image.Create(c.w, c.h, c.bpp, CxImage::FormatNone), nullptr);
        EXPECT_STREQ(image.LastError(), c.error);
        EXPECT_EQ(image.Block(), nullptr);
    }
}

TEST(CxImage, StoredRowZeroIsTheBottomRow) {
    Bitmap bitmap(3, 2);
    for (std::int32_t x = 0; x < 3; ++x) {
        bitmap.Set(x, 0, Rgb32(255, 0, 0));
        bitmap.Set(x, 1, Rgb32(0, 0, 255));
    }
    CxImage image;
    ASSERT_TRUE(image.CreateFromBitmap(bitmap));
    const std::uint8_t* bottom = image.Row(0);
    EXPECT_EQ(bottom[0], 255);  // blue, green, red
    EXPECT_EQ(bottom[1], 0);
    EXPECT_EQ(bottom[2], 0);
    // The y given to PixelColor counts stored rows from the bottom, while Bitmap counts from the
    // top. Row 1 of the bitmap, the blue one, is therefore y = 0 here.
    EXPECT_EQ(image.PixelColor(2, 0), (RGBQUAD{255, 0, 0, 0}));
    EXPECT_EQ(image.PixelColor(2, 1), (RGBQUAD{0, 0, 255, 0}));
}

TEST(CxImage, BitmapDepthsBecomeImageDepths) {
    struct Case {
        std::int32_t bitmapBpp;
        std::uint16_t imageBpp;
        std::uint32_t colours;
    };
    // Depths with a colour table are kept, and the others all become 24 bits without a table.
    for (const Case& c : {Case{32, 24, 0}, Case{24, 24, 0}, Case{16, 24, 0}, Case{8, 8, 256}, Case{4, 4, 16},
                          Case{1, 1, 2}}) {
        CxImage image;
        ASSERT_TRUE(image.CreateFromBitmap(pictures::Solid(4, 3, Rgb32(0, 0, 0), c.bitmapBpp)));
        EXPECT_EQ(image.BitsPerPixel(), c.imageBpp) << c.bitmapBpp;
        EXPECT_EQ(image.Header().biClrUsed, c.colours) << c.bitmapBpp;
        EXPECT_EQ(image.Format(), CxImage::FormatNone);
    }
}

TEST(CxImage, OneBitPictureGetsBlackAndWhiteTable) {
    Bitmap bitmap = pictures::Solid(10, 2, Rgb32(255, 255, 255), 1);
    bitmap.Set(0, 0, Rgb32(0, 0, 0));
    bitmap.Set(9, 1, Rgb32(0, 0, 0));
    bitmap.Set(3, 1, Rgb32(60, 60, 60));     // nearer black
    // This grey is 128 from black and 127 from white, just past the middle.
    bitmap.Set(4, 1, Rgb32(128, 128, 128));  // nearer white
    CxImage image;
    ASSERT_TRUE(image.CreateFromBitmap(bitmap));
    ASSERT_TRUE(image.IsPaletted());
    EXPECT_EQ(image.Palette()[0], (RGBQUAD{0, 0, 0, 0}));
    EXPECT_EQ(image.Palette()[1], (RGBQUAD{255, 255, 255, 0}));
    // Top row (stored row 1): black first pixel, then white: bit 7 clear, bit 6 set.
    EXPECT_EQ(image.Row(1)[0], 0x7F);
    // Only pixels 8 and 9 are in this byte. Both are white and take the top two bits; the six
    // unused bits stay clear.
    EXPECT_EQ(image.Row(1)[1], 0xC0);
    // Bottom row (stored row 0): pixels 3 and 9 black.
    EXPECT_EQ(image.Row(0)[0], 0xEF);
    EXPECT_EQ(image.Row(0)[1], 0x80);
    const Bitmap back = image.ToBitmap();
    EXPECT_EQ(back.bitsPerPixel, 1);
    EXPECT_EQ(back.At(3, 1), Rgb32(0, 0, 0));
    EXPECT_EQ(back.At(4, 1), Rgb32(255, 255, 255));
}

TEST(CxImage, PalettedPictureKeepsItsFirstColours) {
    // 20 distinct greys into a 16-entry table: the first 16 are kept in order, the rest go to the nearest.
    Bitmap bitmap(20, 1);
    // Only the declared depth is 4; the pixels still hold full colours, from which the conversion
    // has to build the table.
    bitmap.bitsPerPixel = 4;
    for (std::int32_t x = 0; x < 20; ++x) {
        const auto v = static_cast<std::uint8_t>(x * 10);
        bitmap.Set(x, 0, Rgb32(v, v, v));
    }
    CxImage image;
    ASSERT_TRUE(image.CreateFromBitmap(bitmap));
    for (std::uint8_t i = 0; i < 16; ++i) {
        EXPECT_EQ(image.Palette()[i],
                  (RGBQUAD{static_cast<std::uint8_t>(i * 10), static_cast<std::uint8_t>(i * 10),
                           static_cast<std::uint8_t>(i * 10), 0}));
    }
    EXPECT_EQ(image.Row(0)[0], 0x01);  // pixels 0 and 1: the even x in the high nibble
    // Pixels 14 and 15 have table indices 14 and 15, which share this byte as E and F.
    EXPECT_EQ(image.Row(0)[7], 0xEF);
    // Pixel 19 is grey 190, which did not fit in the table. The nearest entry is the last one,
    // 150.
    EXPECT_EQ(image.PixelColor(19, 0).rgbRed, 150);
    EXPECT_EQ(image.ToBitmap().At(19, 0), Rgb32(150, 150, 150));
}

TEST(CxImage, PixelColorOutsideAnswersTheFirstStoredPixel) {
    Bitmap bitmap = pictures::Solid(4, 3, Rgb32(1, 2, 3));
    bitmap.Set(0, 2, Rgb32(200, 100, 50));  // bottom-left corner
    CxImage image;
    ASSERT_TRUE(image.CreateFromBitmap(bitmap));
    const RGBQUAD corner{50, 100, 200, 0};
    // The first four points lie one step past each side. A caller cannot tell the fallback colour
    // from a real pixel, so it has to check the range itself if that matters.
    for (const Point p : {Point{-1, 0}, Point{0, -1}, Point{4, 0}, Point{0, 3}, Point{100, 100}}) {
        EXPECT_EQ(image.PixelColor(p.x, p.y), corner) << p.x << "," << p.y;
    }
    EXPECT_EQ(image.PixelColor(3, 2), (RGBQUAD{3, 2, 1, 0}));
}

TEST(CxImage, SetPixelColorWritesEveryDepth) {
    struct Case {
        std::uint32_t bpp;
        std::int32_t x;
        std::uint32_t byteIndex;
        std::uint8_t expected;
    };
    // Tables start zeroed (all black), so a paletted image first gets a white entry 1.
    for (const Case& c : {Case{1, 0, 0, 0x80}, Case{1, 9, 1, 0x40}, Case{4, 2, 1, 0x10}, Case{4, 3, 1, 0x01},
                          Case{8, 5, 5, 0x01}, Case{24, 2, 8, 0xFF}}) {
        CxImage image;
        ASSERT_NE(image.Create(12, 2, c.bpp, CxImage::FormatNone), nullptr);
        // Without a white entry the nearest colour would be entry 0, and the write would leave
        // every byte at zero.
        if (image.IsPaletted()) image.Palette()[1] = RGBQUAD{255, 255, 255, 0};
        image.SetPixelColor(c.x, 1, RGB(255, 255, 255));
        image.SetPixelColor(c.x, 5, RGB(255, 255, 255));  // outside: nothing
        image.SetPixelColor(-1, 0, RGB(255, 255, 255));   // outside: nothing
        EXPECT_EQ(image.Row(1)[c.byteIndex], c.expected) << c.bpp;
        EXPECT_EQ(image.PixelColor(c.x, 1), (RGBQUAD{255, 255, 255, 0})) << c.bpp;
        // At 1 and 4 bits the neighbour may share the byte, so this catches a write that replaces
        // more than its own bits.
        EXPECT_EQ(image.PixelColor(c.x + 1, 1), (RGBQUAD{0, 0, 0, 0})) << c.bpp;
        for (std::uint32_t i = 0; i < image.RowStride(); ++i) EXPECT_EQ(image.Row(0)[i], 0) << c.bpp;
    }
    CxImage colour;
    colour.Create(2, 1, 24, CxImage::FormatNone);
    colour.SetPixelColor(1, 0, RGB(10, 20, 30));  // COLORREF red low byte; stored blue, green, red
    EXPECT_EQ(colour.Row(0)[3], 30);
    EXPECT_EQ(colour.Row(0)[4], 20);
    EXPECT_EQ(colour.Row(0)[5], 10);
}

TEST(CxImage, NearestPaletteIndexTiesAndExactEntries) {
    CxImage image;
    ASSERT_NE(image.Create(2, 2, 4, CxImage::FormatNone), nullptr);
    RGBQUAD* table = image.Palette();
    // White filler keeps the unused entries far from the dark reds under test; zeroed entries
    // would compete with them.
    for (int i = 0; i < 16; ++i) table[i] = RGBQUAD{255, 255, 255, 0};
    table[3] = RGBQUAD{0, 0, 20, 0};
    table[5] = RGBQUAD{0, 0, 40, 0};
    table[7] = RGBQUAD{0, 0, 40, 0};
    // Red 30 is 10 away from both 20 and 40.
    EXPECT_EQ(image.NearestPaletteIndex({0, 0, 30, 0}), 3);  // 3 and 5 equally near: the lower
    EXPECT_EQ(image.NearestPaletteIndex({0, 0, 40, 0}), 5);  // exact twice: the first
    EXPECT_EQ(image.NearestPaletteIndex({0, 0, 21, 0}), 3);
    EXPECT_EQ(image.NearestPaletteIndex({250, 250, 250, 0}), 0);

    // An image without a table answers 0 instead of searching.
    CxImage noTable;
    ASSERT_NE(noTable.Create(2, 2, 24, CxImage::FormatNone), nullptr);
    EXPECT_EQ(noTable.NearestPaletteIndex({0, 0, 30, 0}), 0);
}

TEST(CxImage, NearestPaletteIndexRemembersTheLastColour) {
    CxImage image;
    ASSERT_NE(image.Create(2, 2, 1, CxImage::FormatNone), nullptr);
    image.Palette()[1] = RGBQUAD{255, 255, 255, 0};
    // 200 is 55 from white and 200 from black. This answer is now remembered together with its
    // colour.
    EXPECT_EQ(image.NearestPaletteIndex({200, 200, 200, 0}), 1);
    // A second ask for the same colour does not look at the table again.
    image.Palette()[1] = RGBQUAD{0, 0, 0, 0};
    // Entry 0 is now an exact match, so a fresh search would answer 0. Code that edits the table
    // directly can therefore get an outdated index for the colour it asked for last.
    image.Palette()[0] = RGBQUAD{200, 200, 200, 0};
    EXPECT_EQ(image.NearestPaletteIndex({200, 200, 200, 0}), 1);
    // Only one colour is remembered. Asking with a different fourth byte forces a search and
    // replaces the memory, so the next ask for the original colour is searched anew and finds
    // entry 0.
    EXPECT_EQ(image.NearestPaletteIndex({200, 200, 200, 1}), 0);  // all four bytes count
    EXPECT_EQ(image.NearestPaletteIndex({200, 200, 200, 0}), 0);
    // A new image starts with a new table and forgets the old answer.
    ASSERT_NE(image.Create(2, 2, 1, CxImage::FormatNone), nullptr);
    // The last remembered answer for this colour was 0, so getting 1 shows that Create dropped it.
    image.Palette()[1] = RGBQUAD{200, 200, 200, 0};
    EXPECT_EQ(image.NearestPaletteIndex({200, 200, 200, 0}), 1);
}

TEST(CxImage, BorrowedViewNeverFrees) {
    CxImage owner;
    ASSERT_TRUE(owner.CreateFromBitmap(pictures::Solid(3, 3, Rgb32(9, 8, 7))));
    {
        CxImageBMP view;
        // The view points at the owner's block without copying it, so the owner must keep that
        // block for as long as the view is used.
        view.Borrow(owner);
        EXPECT_EQ(view.BorrowedFrom(), &owner);
        EXPECT_EQ(view.Block(), owner.Block());
        EXPECT_EQ(view.PixelColor(1, 1), (RGBQUAD{7, 8, 9, 0}));
        EXPECT_FALSE(view.Destroy());
        // A view refuses to be refilled, as that would mean giving up a block it does not own. The
        // refusal leaves no error text, so callers have to test the returned pointer.
        EXPECT_EQ(view.Create(4, 4, 24, CxImage::FormatNone), nullptr);
        EXPECT_STREQ(view.LastError(), "");
        EXPECT_FALSE(view.CreateFromBitmap(pictures::Solid(2, 2, 0)));
    }
    // The view has been destroyed by now, and the block and its pixels are still there.
    ASSERT_NE(owner.Block(), nullptr);
    EXPECT_EQ(owner.PixelColor(2, 2), (RGBQUAD{7, 8, 9, 0}));
    EXPECT_TRUE(owner.Destroy());
    EXPECT_EQ(owner.Block(), nullptr);
}

TEST(CxImage, CreateFromBitmapRefusesNullAndMalformedPictures) {
    CxImage image;
    EXPECT_FALSE(image.CreateFromBitmap(Bitmap()));
    Bitmap malformed(4, 4);
    // A 4 × 4 picture needs 16 pixels; with 3, the conversion must stop before reading past them.
    malformed.pixels.resize(3);
    EXPECT_FALSE(image.CreateFromBitmap(malformed));
    EXPECT_STREQ(image.LastError(), "GetDIBits failed");
    EXPECT_EQ(image.Block(), nullptr);
}

TEST(CxImage, ToBitmapRoundTripsTrueColour) {
    std::mt19937 rng(7);
    // A width of 13 gives rows of 39 bytes and one of padding, so a stride mistake would shift the
    // rows. Noise leaves the top byte of each pixel zero, which lets the whole values be compared
    // after a trip through 3-byte storage.
    const Bitmap source = pictures::Noise(13, 5, rng);
    CxImage image;
    ASSERT_TRUE(image.CreateFromBitmap(source));
    const Bitmap back = image.ToBitmap();
    EXPECT_EQ(back.bitsPerPixel, 24);
    EXPECT_EQ(back.width, 13);
    EXPECT_EQ(back.height, 5);
    EXPECT_EQ(back.pixels, source.pixels);
}

}  // namespace
