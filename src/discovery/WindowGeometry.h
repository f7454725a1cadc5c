#pragma once
#include <cstdint>

#include "imaging/DeviceScale.h"
#include "platform/Desktop.h"
#include "platform/Geometry.h"

// The top-level window that holds `window` (itself when it is top-level).
WindowId TopLevelAncestor(Desktop& desktop, WindowId window);
// A window-coordinate point (from the outer rectangle's top-left corner) on the screen.
Point WindowPointToScreen(Desktop& desktop, WindowId window, const DeviceScale& scale, std::int32_t x,
                          std::int32_t y);
// The rectangle moved so that its top-left corner is at (0, 0).
Rect RectAtOrigin(const Rect& r);
