#pragma once
#include <cstdint>
#include <string>

#include "imaging/DeviceScale.h"
#include "platform/Desktop.h"
#include "platform/EventLoop.h"
#include "platform/Geometry.h"

// Mouse actions aimed at window coordinates (from the top-left corner of the
// window's outer rectangle), in the layout's pixels of the scale the window is read at.
// Both clicks put the cursor back where it was.

bool WindowToScreen(Desktop& desktop, WindowId window, const DeviceScale& scale, Point& point);
// Absolute move to a screen pixel; answers the number of events inserted.
std::uint32_t MoveMouseTo(Desktop& desktop, std::int32_t x, std::int32_t y);
// False when the window is gone or the user moved the cursor away during the hold.
bool ClickAt(Desktop& desktop, EventLoop& loop, WindowId window, const DeviceScale& scale, std::int32_t x,
             std::int32_t y, std::uint32_t holdMs, std::uint32_t returnDelayMs);
bool ClickInRect(Desktop& desktop, EventLoop& loop, WindowId window, const DeviceScale& scale, std::int32_t l,
                 std::int32_t t, std::int32_t r, std::int32_t b, std::uint32_t returnDelayMs,
                 std::uint32_t settleMs);
// Waits while dispatching messages, so timers and buttons stay alive.
void WaitPumping(EventLoop& loop, std::uint32_t ms);
bool SamePoint(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
float PointDistance(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
bool PointInWindow(Desktop& desktop, WindowId window, const DeviceScale& scale, std::int32_t x,
                   std::int32_t y);
