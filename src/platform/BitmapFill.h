#pragma once
#include <algorithm>
#include <cstdint>

#include "platform/Bitmap.h"
#include "platform/Geometry.h"

// Filling parts of a picture, for captures that reuse a pixel block and must not
// leave any of the last picture behind. Rectangles are right/bottom exclusive and
// lie inside the picture.

inline void FillRect(Bitmap& b, const Rect& r, std::uint32_t pixel) {
    for (std::int32_t y = r.top; y < r.bottom; ++y) std::fill(b.Row(y) + r.left, b.Row(y) + r.right, pixel);
}

// Everything of the picture but the rectangle.
inline void FillOutside(Bitmap& b, const Rect& inside, std::uint32_t pixel) {
    FillRect(b, {0, 0, b.width, inside.top}, pixel);
    FillRect(b, {0, inside.top, inside.left, inside.bottom}, pixel);
    FillRect(b, {inside.right, inside.top, b.width, inside.bottom}, pixel);
    FillRect(b, {0, inside.bottom, b.width, b.height}, pixel);
}
