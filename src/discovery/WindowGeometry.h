#pragma once
#include <cstdint>

#include "platform/Desktop.h"
#include "platform/Geometry.h"

// The top-level window that holds `window` (itself when it is top-level).
WindowId TopLevelAncestor(WindowId window);
// A window-coordinate point (from the outer rectangle's top-left corner) on the screen.
Point WindowPointToScreen(WindowId window, std::int32_t x, std::int32_t y);
// The rectangle moved so that its top-left corner is at (0, 0).
Rect RectAtOrigin(const Rect& r);
