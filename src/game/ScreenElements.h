#pragma once
#include <cstddef>
#include <cstdint>

#include "game/ScreenSignature.h"
#include "platform/Geometry.h"

// How one screen element is looked for: two templates (the second searched only
// when the first is missing), where relative to the game's origin, and how.
struct ElementSpec {
    bool hasDetector = false;
    int firstTemplate = 0;
    int secondTemplate = 0;
    // Offsets from the origin: left, top, right, bottom (inclusive).
    Rect offsets{};
    std::int32_t tolerance = 0;
    // Lenient searches allow 10 % of the template's pixels to mismatch.
    bool lenient = false;
};

const ElementSpec& ElementSpecOf(ScreenElement element);

// Rectangle offsets moved to the origin.
Rect RectAround(const Point& origin, const Rect& offsets);

// YES is looked for a second time lower down when it is missing from its first place.
constexpr Rect YesSecondOffsets{218, 314, 337, 352};
// The Play button is looked for by its left edge when its fill is missing.
constexpr Rect PlayButtonEdgeAreaOffsets{-82, -66, 216, 86};
