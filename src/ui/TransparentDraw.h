#pragma once
#include <cstdint>

#include "platform/Bitmap.h"

// Pixel drawing between Bitmaps. Everything is clipped to both pictures, so a
// block that reaches past either one draws only where both have pixels.

constexpr std::uint32_t TransparentKey = Rgb32(255, 255, 255);

// Copies a w x h block of `source` from (sx, sy) to `target` at (x, y), opaque.
// Where the block lies outside the source, the target keeps its pixels.
void CopyBlock(Bitmap& target, std::int32_t x, std::int32_t y, const Bitmap& source, std::int32_t sx,
               std::int32_t sy, std::int32_t w, std::int32_t h);

// A picture of the source's size: white where the source is pure white, black elsewhere.
Bitmap TransparencyMask(const Bitmap& source);

// Draws `source` at (x, y); its pure-white pixels leave the target as it was.
void DrawTransparentBitmap(Bitmap& target, std::int32_t x, std::int32_t y, const Bitmap& source);

// Draws `source` scaled to w x h at (x, y) by area averaging; pure white stays
// transparent, and where a target pixel is partly covered by opaque source pixels
// it is blended with what was there.
void DrawTransparentBitmapStretched(Bitmap& target, std::int32_t x, std::int32_t y, std::int32_t w,
                                    std::int32_t h, const Bitmap& source);
