/*
 * Holds where and how each numbered screen element is searched for, and moves such origin-relative
 * places to a given origin.
 */
#include "game/ScreenElements.h"

#include <array>

#include "game/ScreenSignature.h"

namespace {
constexpr ElementSpec NoDetector{};

// The element's number is the row index, so unused numbers keep a NoDetector row to hold later
// ones in place.
constexpr std::array<ElementSpec, ScreenElementCount> Elements = {{
    {true, 192, 193, {-104, -35, 60, 19}, 25, false},
    {true, 194, 195, {-103, -19, 20, 19}, 25, false},
    NoDetector,
    {true, 181, 182, {424, 293, 598, 330}, 25, true},
    {true, 179, 180, {311, 386, 414, 417}, 25, true},
    {true, 176, 177, {-149, -41, -79, 10}, 55, true},
    {true, 174, 175, {201, 41, 310, 77}, 25, false},
    {true, 171, 172, {-36, -169, 91, -140}, 25, false},
    {true, 166, 167, {-105, -244, -57, -202}, 25, true},
    {true, 183, 184, {-18, -15, 97, 16}, 25, false},
    {true, 188, 189, {721, 460, 753, 496}, 25, false},
    NoDetector,
    NoDetector,
    NoDetector,
}};
}  // namespace

const ElementSpec& ElementSpecOf(ScreenElement element) {
    // A number past the table gets the blank spec, whose hasDetector is false.
    return Index(element) < Elements.size() ? Elements[Index(element)] : NoDetector;
}

Rect RectAround(const Point& origin, const Rect& offsets) {
    // Origin (500, 300) puts the start tile's search at {396, 265, 560, 319}; nothing is clipped.
    return Rect{origin.x + offsets.left, origin.y + offsets.top, origin.x + offsets.right,
                origin.y + offsets.bottom};
}
