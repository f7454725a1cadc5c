#pragma once
#include <cstdint>

#include "platform/Bitmap.h"

// Colours of the program's own code: 0x00BBGGRR, red in the low byte.
using COLORREF = std::uint32_t;

constexpr COLORREF RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return COLORREF{r} | (COLORREF{g} << 8) | (COLORREF{b} << 16);
}
constexpr std::uint8_t GetRValue(COLORREF c) { return static_cast<std::uint8_t>(c); }
constexpr std::uint8_t GetGValue(COLORREF c) { return static_cast<std::uint8_t>(c >> 8); }
constexpr std::uint8_t GetBValue(COLORREF c) { return static_cast<std::uint8_t>(c >> 16); }

// Between a Bitmap pixel (0x00RRGGBB) and a COLORREF.
constexpr COLORREF ColourOfPixel(std::uint32_t p) { return RGB(Red32(p), Green32(p), Blue32(p)); }
constexpr std::uint32_t PixelOfColour(COLORREF c) { return Rgb32(GetRValue(c), GetGValue(c), GetBValue(c)); }
