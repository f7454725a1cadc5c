#pragma once
#include <cstdint>

// Rectangles carry both corners; whether right/bottom are inclusive is said where
// a rectangle is produced (a window's outer rectangle follows the usual desktop
// convention: right = left + width, bottom = top + height).
struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};
