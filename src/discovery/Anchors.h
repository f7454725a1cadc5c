#pragma once
#include <cstdint>
#include <vector>

#include "discovery/ScreenKind.h"
#include "imaging/Search.h"
#include "platform/Desktop.h"
#include "platform/Geometry.h"

// The colour tolerance of the search for the Play button's left edge.
constexpr std::int32_t PlayButtonEdgeTolerance = 35;

// The left edge of the Play button (templates 998, 997, 996, first found wins),
// searched exactly at the sight's tolerance in the inclusive window rectangle.
bool FindPlayButtonEdge(Sight& sight, WindowId window, const Rect& region, Point& edge);

// Whether a Play button edge found at `edge` has the button's dark label to its
// right and its orange border below or above.
bool PlayButtonEdgeConfirmed(const Sight& sight, WindowId window, const Point& edge);

// The anchors other than the Play button's edge, in the order they are tried:
// answers the ScreenKind of the first one found (its point in `anchor`), or NotFound.
ScreenKind FindOtherAnchor(Sight& sight, WindowId window, const Rect& region, Point& anchor);

// The templates that locate a screen of this kind, in the order they are tried (for the end of the
// game, the Play button's edges first); any one of them found recognises the screen.
std::vector<int> AnchorTemplatesOf(ScreenKind screenKind);
