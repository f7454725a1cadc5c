#pragma once
#include <array>
#include <cstdint>

#include "platform/Geometry.h"

// The five text fields drawn on the skin. Their rectangles have left and top
// inclusive and right and bottom exclusive, in client pixels.
constexpr std::uint32_t StatusSlotCount = 5;
using StatusSlotRects = std::array<Rect, StatusSlotCount>;

// The slot rectangles for a client area of w x h: 0 and 1 in the status bar at the
// bottom, 2 and 3 in the statistics band, 4 across the band.
StatusSlotRects ComputeSlotRects(std::int32_t w, std::int32_t h);
