#pragma once
#include <optional>

#include "platform/Geometry.h"

// Where the main window goes on the screen. Zentaro reads the screen, so its own
// window must stay off the game: whatever covers the game hides it.
//
// Window rectangles are outer rectangles (right = left + width); game areas are
// inclusive rectangles in screen pixels.

// The place of a window the first time it opens: the screen's top-right corner.
Point CornerPlace(Size window, Size screen);
// The nearest place at which the whole window is on the screen (its top-left
// corner when it is larger than the screen).
Point OnScreen(Point topLeft, Size window, Size screen);
bool Overlaps(const Rect& window, const Rect& area);
// A place for the window beside the area and wholly on the screen: to its right,
// else to its left, else below, else above, keeping the other coordinate as near
// to `from` as the screen allows. Nothing when no side has room.
std::optional<Point> BesidePlace(const Rect& area, Point from, Size window, Size screen);

// The position remembered from the last run, if any.
std::optional<Point> LoadWindowPosition();
void SaveWindowPosition(Point topLeft);
