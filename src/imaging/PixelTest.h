/*
 * Compares pixels channel by channel: 32-bit pixels and palette quads are both reduced to one test
 * on red, green and blue, and their fourth byte takes no part.
 */
#pragma once
#include <cstdint>
#include <cstdlib>

#include "imaging/DibHeader.h"
#include "platform/Bitmap.h"

// The pixel test: every colour channel differs by at most `tolerance`.
inline bool ChannelsNear(int r1, int g1, int b1, int r2, int g2, int b2, std::int32_t tolerance) {
    // Tolerance 10 passes 100 against 110 but not 111; a negative one passes nothing.
    return std::abs(r1 - r2) <= tolerance && std::abs(g1 - g2) <= tolerance && std::abs(b1 - b2) <= tolerance;
}

inline bool PixelsNear(std::uint32_t a, std::uint32_t b, std::int32_t tolerance) {
    return ChannelsNear(Red32(a), Green32(a), Blue32(a), Red32(b), Green32(b), Blue32(b), tolerance);
}

inline bool QuadsNear(RGBQUAD a, RGBQUAD b, std::int32_t tolerance) {
    return ChannelsNear(a.rgbRed, a.rgbGreen, a.rgbBlue, b.rgbRed, b.rgbGreen, b.rgbBlue, tolerance);
}

inline bool SameColour(RGBQUAD a, RGBQUAD b) { return QuadsNear(a, b, 0); }

// Whether the picture's pixel block really is width × height pixels.
inline bool WellFormed(const Bitmap& bitmap) {
    // Both sides are converted before multiplying, so the product is not formed in signed 32-bit
    // arithmetic.
    return !bitmap.IsNull() && bitmap.pixels.size() == static_cast<std::size_t>(bitmap.width) *
                                                           static_cast<std::size_t>(bitmap.height);
}

inline bool IsPalettedDepth(std::int32_t bitsPerPixel) { return bitsPerPixel <= 8; }
