#pragma once
#include <cstdint>
#include <random>

#include "platform/Bitmap.h"

// Small pictures the imaging tests are built from.
namespace pictures {

inline Bitmap Solid(std::int32_t w, std::int32_t h, std::uint32_t pixel, std::int32_t bitsPerPixel = 32) {
    Bitmap b(w, h, pixel);
    b.bitsPerPixel = bitsPerPixel;
    return b;
}

// Every channel random: a picture in which a template practically never matches by chance.
inline Bitmap Noise(std::int32_t w, std::int32_t h, std::mt19937& rng) {
    Bitmap b(w, h);
    for (auto& p : b.pixels) p = rng() & 0x00FFFFFFu;
    return b;
}

// Copies `part` into `into` with its top-left corner at (x, y).
inline void Paste(Bitmap& into, const Bitmap& part, std::int32_t x, std::int32_t y) {
    for (std::int32_t j = 0; j < part.height; ++j) {
        for (std::int32_t i = 0; i < part.width; ++i) into.Set(x + i, y + j, part.At(i, j));
    }
}

}  // namespace pictures
