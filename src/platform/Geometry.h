#pragma once
#include <cstdint>

// Rectangles carry both corners, in one of two conventions, each with its own helpers below:
// - inclusive: the game's rectangles (elements, numbers, search regions, the board, every
//   captured (l, t, r, b)) hold their right column and bottom row: (r − l + 1) × (b − t + 1);
// - exclusive: the desktop's rectangles (a window's outer rectangle, a monitor, the screen)
//   stop short of them: right = left + width, bottom = top + height.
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

constexpr std::int32_t InclusiveWidth(const Rect& r) { return r.right - r.left + 1; }
constexpr std::int32_t InclusiveHeight(const Rect& r) { return r.bottom - r.top + 1; }
constexpr bool InclusiveContains(const Rect& r, Point p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}
constexpr bool InclusiveContains(const Rect& outer, const Rect& inner) {
    return InclusiveContains(outer, Point{inner.left, inner.top}) &&
           InclusiveContains(outer, Point{inner.right, inner.bottom});
}

constexpr std::int32_t ExclusiveWidth(const Rect& r) { return r.right - r.left; }
constexpr std::int32_t ExclusiveHeight(const Rect& r) { return r.bottom - r.top; }
constexpr Size ExclusiveSize(const Rect& r) { return {ExclusiveWidth(r), ExclusiveHeight(r)}; }
constexpr bool ExclusiveEmpty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }
constexpr bool ExclusiveContains(const Rect& r, Point p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
constexpr bool ExclusiveContains(const Rect& outer, const Rect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The part two rectangles of the same convention share; empty by that convention's measure
// when they do not meet.
constexpr Rect Intersection(const Rect& a, const Rect& b) {
    return {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
            a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
}
