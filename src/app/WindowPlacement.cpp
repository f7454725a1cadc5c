#include "app/WindowPlacement.h"

#include <algorithm>

#include "config/Settings.h"

namespace {
// Room left between the window and the game.
constexpr std::int32_t Gap = 8;

constexpr const char* Section = "WINDOW";
constexpr const char* LeftKey = "Left:";
constexpr const char* TopKey = "Top:";
// Stands for a key that is not in the file.
constexpr std::int32_t Missing = INT32_MIN;

std::int32_t Clamp(std::int32_t v, std::int32_t length, std::int32_t screenLength) {
    return std::max(0, std::min(v, screenLength - length));
}

bool Fits(Point p, Size window, Size screen) {
    return p.x >= 0 && p.y >= 0 && p.x + window.width <= screen.width && p.y + window.height <= screen.height;
}
}  // namespace

Point CornerPlace(Size window, Size screen) { return {std::max(0, screen.width - window.width), 0}; }

Point OnScreen(Point topLeft, Size window, Size screen) {
    return {Clamp(topLeft.x, window.width, screen.width), Clamp(topLeft.y, window.height, screen.height)};
}

bool Overlaps(const Rect& window, const Rect& area) {
    return window.left <= area.right && area.left < window.right && window.top <= area.bottom &&
           area.top < window.bottom;
}

std::optional<Point> BesidePlace(const Rect& area, Point from, Size window, Size screen) {
    const std::int32_t y = Clamp(from.y, window.height, screen.height);
    const std::int32_t x = Clamp(from.x, window.width, screen.width);
    const Point candidates[] = {{area.right + 1 + Gap, y},
                                {area.left - Gap - window.width, y},
                                {x, area.bottom + 1 + Gap},
                                {x, area.top - Gap - window.height}};
    for (const Point& p : candidates) {
        if (Fits(p, window, screen)) return p;
    }
    return std::nullopt;
}

std::optional<Point> LoadWindowPosition() {
    const CConfig config;
    const std::int32_t left = config.GetInt(Section, LeftKey, Missing);
    const std::int32_t top = config.GetInt(Section, TopKey, Missing);
    if (left == Missing || top == Missing) return std::nullopt;
    return Point{left, top};
}

void SaveWindowPosition(Point topLeft) {
    const CConfig config;
    config.WriteInt(Section, LeftKey, topLeft.x);
    config.WriteInt(Section, TopKey, topLeft.y);
}
