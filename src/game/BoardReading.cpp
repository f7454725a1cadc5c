/*
 * Fills in a board record's points from the game's origin: click points by adding a fixed offset
 * table, markers by searching one capture of the board area. Both functions append to the record's
 * lists and clear nothing.
 */
#include "game/BoardReading.h"

#include <array>

#include "imaging/MatchToleranceScope.h"
#include "imaging/Search.h"

namespace {
using ClickOffsets = std::array<Point, 5>;

constexpr ClickOffsets Layout2 = {{{331, 77}, {477, 36}, {553, 43}, {228, 44}, {166, 48}}};
constexpr ClickOffsets Layout3 = {{{365, 32}, {426, 104}, {302, 68}, {638, 25}, {82, 55}}};
constexpr ClickOffsets Layout4 = {{{364, 110}, {276, 152}, {447, 249}, {614, 188}, {116, 171}}};
constexpr ClickOffsets DefaultLayout = {{{319, 61}, {396, 51}, {553, 43}, {228, 44}, {166, 48}}};

const ClickOffsets& OffsetsOf(std::int32_t layoutNumber) {
    switch (layoutNumber) {
    case 2: return Layout2;
    case 3: return Layout3;
    case 4: return Layout4;
    default: return DefaultLayout;
    }
}

constexpr int MarkerTemplate = 187;
constexpr std::int32_t MarkerTolerance = 2;
// Half the side of the outline painted over a found marker so that it cannot match again.
constexpr std::int32_t OutlineHalfSide = 2;
}  // namespace

void AddClickPoints(mainType& record, std::int32_t layoutNumber, const Point& origin) {
    for (const Point& d : OffsetsOf(layoutNumber)) {
        // Layout 2 with the origin at (100, 200) puts point 1 at (431, 277).
        record.clickPoints.push_back(Point{origin.x + d.x, origin.y + d.y});
    }
}

void FindMarkers(Sight& sight, mainType& record, WindowId gameWindow, const Point& origin) {
    const std::int32_t left = origin.x + MarkerAreaOffsets.left;
    const std::int32_t top = origin.y + MarkerAreaOffsets.top;
    Bitmap board = CaptureRegion(sight, gameWindow, left, top, origin.x + MarkerAreaOffsets.right,
                                 origin.y + MarkerAreaOffsets.bottom);
    MatchToleranceScope toleranceScope(sight);
    // Set after the scope object is made, which ends the raised tolerance when the function
    // returns.
    sight.tolerance = MarkerTolerance;
    Point hit;
    // The loop ends because each hit is painted over in the capture; without the outline the same
    // patch would be found again.
    while (FindTemplateInBitmap(sight, board, MarkerTemplate, hit)) {
        // Hits count from the capture's corner, so left and top bring them back to window
        // coordinates.
        record.markerPoints.push_back(Point{left + hit.x, top + hit.y});
        OutlineInBitmap(board, hit.x - OutlineHalfSide, hit.y - OutlineHalfSide, hit.x + OutlineHalfSide,
                        hit.y + OutlineHalfSide);
    }
}
