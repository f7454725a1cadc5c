/*
 * Draws a one-pixel rectangle border straight into a bitmap, clipped to the picture;
 * OutlineInBitmap does the same in the search pen's colour.
 */
#include <algorithm>

#include "imaging/PixelTest.h"
#include "imaging/Search.h"

void DrawOutline(Bitmap& bitmap, std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b,
                 COLORREF pen) {
    if (!WellFormed(bitmap)) return;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    const std::uint32_t colour = PixelOfColour(pen);
    auto plot = [&](std::int32_t x, std::int32_t y) {
        if (bitmap.Contains(x, y)) bitmap.Set(x, y, colour);
    };
    // Only the border pixels that lie inside the picture are visited.
    const std::int32_t xFrom = std::max(l, 0), xTo = std::min(r, bitmap.width - 1);
    const std::int32_t yFrom = std::max(t, 0), yTo = std::min(b, bitmap.height - 1);
    // Clipping the range bounds only x: t and b may still lie outside, so plot tests each pixel.
    // With t = -5, the top side vanishes.
    for (std::int32_t x = xFrom; x <= xTo; ++x) {
        plot(x, t);
        plot(x, b);
    }
    for (std::int32_t y = yFrom; y <= yTo; ++y) {
        plot(l, y);
        plot(r, y);
    }
}

void OutlineInBitmap(Bitmap& bitmap, std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    DrawOutline(bitmap, l, t, r, b, SearchPen);
}
