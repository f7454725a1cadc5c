#pragma once
#include <cstdint>

#include "discovery/ScreenKind.h"
#include "platform/Geometry.h"

// Everything the reading of one kind of screen looks at, as one rectangle of
// offsets from the game's origin (inclusive): its anchor, the places of its
// elements, its numbers and, on the board, the board itself. The main window
// keeps off this area, since whatever covers the game hides it. An empty
// rectangle (all zero) for NotFound.
Rect ReadingAreaOffsets(ScreenKind screenKind);

// The smallest rectangle holding both; an all-zero rectangle counts as none.
Rect UnionOf(const Rect& a, const Rect& b);
