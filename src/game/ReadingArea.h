#pragma once
#include <cstdint>

#include "platform/Geometry.h"

// Everything the reading of one kind of screen looks at, as one rectangle of
// offsets from the game's origin (inclusive): its anchor, the places of its
// elements, its numbers and, on the board, the board itself. The main window
// keeps off this area, since whatever covers the game hides it. An empty
// rectangle (all zero) for a kind that is not a screen.
Rect ReadingAreaOffsets(std::int32_t screenKind);

// The smallest rectangle holding both; an all-zero rectangle counts as none.
Rect UnionOf(const Rect& a, const Rect& b);
