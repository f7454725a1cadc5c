#pragma once
#include <cstdint>

// The program moves the pointer in normalised units: a pixel x of an axis
// `pixels` long becomes trunc(65535.0 / (pixels - 1) * x). The X server wants
// pixels again, so this undoes that mapping exactly.

// The normalised value of a pixel, as the program computes it; 0 on a 1-pixel axis.
std::int32_t NormalisePixel(std::int32_t pixel, std::int32_t pixels);
// The smallest pixel whose normalised value is at least `normalised`, clamped
// to the axis, so that PixelFromNormalised(NormalisePixel(x, n), n) == x.
std::int32_t PixelFromNormalised(std::int32_t normalised, std::int32_t pixels);
