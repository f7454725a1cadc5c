/*
 * Pins down drawing with pure white as the transparent colour, first at natural size, then
 * stretched, and then through an off-screen buffer. The drawing tests start from a target of known
 * colour and compare pixels afterwards, so a stray write shows up as well as a missing one. The
 * buffer test also depends on scope: the window must stay unchanged while the CBufferDC lives and
 * be updated when it is destroyed.
 */
#include <QImage>

#include <gtest/gtest.h>

#include "ui/BufferDC.h"
#include "ui/QtBitmap.h"
#include "ui/TransBmp.h"
#include "ui/TransparentDraw.h"

namespace {
constexpr std::uint32_t White = Rgb32(255, 255, 255);
constexpr std::uint32_t NearWhite = Rgb32(255, 255, 254);
constexpr std::uint32_t Red = Rgb32(255, 0, 0);
constexpr std::uint32_t Green = Rgb32(0, 128, 0);

TEST(TransBmp, MaskSetsOnlyPureWhite) {
    Bitmap picture(3, 1);
    picture.pixels = {White, NearWhite, Red};
    // The mask is white where the destination shows through and 0 where the picture is drawn.
    // NearWhite differs by one step of blue and already counts as opaque, so the match has no
    // tolerance.
    const Bitmap mask = CTransBmp(picture).CreateMask();
    EXPECT_EQ(mask.pixels, (PixelBlock{White, 0u, 0u}));
}

TEST(TransBmp, DrawsEveryPixelButPureWhite) {
    struct Case {
        const char* name;
        std::uint32_t fill;
        std::uint32_t expected;
    };
    for (const Case& c : {Case{"all white draws nothing", White, Green}, Case{"opaque", Red, Red},
                          Case{"near white is drawn", NearWhite, NearWhite}}) {
        // The target is larger than the 3 x 2 picture, which lands on x 2 to 4 and y 1 to 2. The
        // border around it must stay green, which catches writes outside the picture.
        Bitmap target(6, 5, Green);
        CTransBmp(Bitmap(3, 2, c.fill)).DrawTransparent(target, 2, 1);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
                EXPECT_EQ(target.At(x, y), inside ? c.expected : Green) << c.name << " at " << x << "," << y;
            }
    }
}

TEST(TransBmp, ClipsAtEveryEdge) {
    Bitmap target(4, 4, Green);
    CTransBmp picture(Bitmap(3, 3, Red));
    // At -2 the 3 x 3 picture spans -2 to 0, so only pixel (0, 0) is visible. At 3 it spans 3 to
    // 5, leaving only (3, 3) inside the 4 x 4 target.
    picture.DrawTransparent(target, -2, -2);
    picture.DrawTransparent(target, 3, 3);
    EXPECT_EQ(target.At(0, 0), Red);
    EXPECT_EQ(target.At(1, 1), Green);
    EXPECT_EQ(target.At(3, 3), Red);
    EXPECT_EQ(target.At(2, 3), Green);
}

TEST(TransBmp, EmptyPictureHasNoSizeAndDrawsNothing) {
    CTransBmp empty;
    EXPECT_EQ(empty.GetSize(), (Size{0, 0}));
    Bitmap target(4, 4, Green);
    empty.DrawTransparent(target, 0, 0);
    empty.DrawTransparentStretched(target, 0, 0, 4, 4);
    EXPECT_EQ(target.pixels, Bitmap(4, 4, Green).pixels);
}

TEST(TransBmp, StretchedKeepsDestinationWhereWhite) {
    // Left half white, right half red; 300 x 200 reduced to 210 x 140.
    Bitmap picture(300, 200, White);
    for (int y = 0; y < 200; ++y)
        for (int x = 150; x < 300; ++x) picture.Set(x, y, Red);
    Bitmap target(220, 150, Green);
    CTransBmp(picture).DrawTransparentStretched(target, 5, 4, 210, 140);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 220; ++x) {
            // The scale is 0.7 both ways, so the colour edge at source column 150 falls exactly on
            // 150 * 0.7 = 105. No destination pixel straddles it, which is why exact colours can
            // be expected without any blending.
            const bool red = x >= 5 + 105 && x < 5 + 210 && y >= 4 && y < 4 + 140;
            ASSERT_EQ(target.At(x, y), red ? Red : Green) << x << "," << y;
        }
}

TEST(TransBmp, StretchedBlendsPartlyCoveredPixels) {
    Bitmap picture(2, 1);
    picture.pixels = {White, Rgb32(0, 0, 0)};
    Bitmap target(1, 1, Rgb32(200, 100, 50));
    CTransBmp(picture).DrawTransparentStretched(target, 0, 0, 1, 1);
    // The single destination pixel is covered half by white and half by black. The white half
    // keeps the destination and the black half adds nothing, so each channel halves: 200, 100, 50
    // become 100, 50, 25.
    EXPECT_EQ(target.At(0, 0), Rgb32(100, 50, 25));
}

TEST(TransBmp, StretchedToOwnSizeIsAPlainDraw) {
    Bitmap picture(3, 2);
    picture.pixels = {White, NearWhite, Red, Green, White, Rgb32(1, 2, 3)};
    Bitmap plain(5, 5, Rgb32(9, 9, 9));
    Bitmap stretched = plain;
    CTransBmp(picture).DrawTransparent(plain, 1, 2);
    CTransBmp(picture).DrawTransparentStretched(stretched, 1, 2, 3, 2);
    EXPECT_EQ(stretched.pixels, plain.pixels);
}

TEST(BufferDC, EverythingReachesTheWindowInOneCopyAtTheEnd) {
    QImage window(20, 12, QImage::Format_RGB32);
    window.fill(QColor(0, 0, 255));
    const QImage before = window.copy();
    {
        CBufferDC dc(&window, QRect(2, 3, 10, 5));
        ASSERT_EQ(dc.Surface().width, 10);
        ASSERT_EQ(dc.Surface().height, 5);
        for (auto& p : dc.Surface().pixels) p = Red;
        CTransBmp(Bitmap(2, 2, Green)).DrawTransparent(dc.Surface(), 0, 0);
        // Both drawing steps are done, yet the window must still equal its earlier copy. The
        // closing brace below destroys dc, and only then may the pixels arrive.
        EXPECT_EQ(window, before);
    }
    const Bitmap shown = ImageToBitmap(window);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 2 && x < 12 && y >= 3 && y < 8;
            // Surface coordinates start at the rectangle's own corner, so drawing at (0, 0)
            // appears at (2, 3) in the window.
            const bool corner = x >= 2 && x < 4 && y >= 3 && y < 5;
            const std::uint32_t expected = corner ? Green : inside ? Red : Rgb32(0, 0, 255);
            ASSERT_EQ(shown.At(x, y), expected) << x << "," << y;
        }
}
}  // namespace
