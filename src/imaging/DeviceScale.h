#pragma once
#include <cstdint>

#include "platform/Geometry.h"

// A browser drawing at a device scale other than 1 draws each pixel of its page as a block of
// screen pixels. The game is read in the page's own pixels (the layout's): window coordinates
// stay what they are at scale 1, and layout pixel i of a window stands for the screen pixel
// phase + floor((i + 0.5) × factor) from the window's outer top-left corner, on each axis: the
// middle of its block, which is where it is read and where it is clicked.
struct DeviceScale {
    double factor = 1.0;
    Point phase{};
    friend bool operator==(const DeviceScale&, const DeviceScale&) = default;
};

// One screen pixel for each of the layout's: nothing to convert.
bool IsUnitScale(const DeviceScale& scale);
// The screen pixel (from the window's outer top-left) that stands for one layout pixel, on one axis.
std::int32_t DeviceOffset(std::int32_t layout, double factor, std::int32_t phase);
Point LayoutToDevice(Point layout, const DeviceScale& scale);
// The first screen pixel a click on a layout pixel may use: a browser tells a click at screen
// pixel d as layout pixel floor(d / factor), from the pixel's corner, while it draws pixel d from
// its middle; so a block's first screen pixel can belong to the layout pixel before it.
std::int32_t DeviceClickOffset(std::int32_t layout, double factor, std::int32_t phase);
// How many layout pixels `device` screen pixels hold: those whose screen pixel lies among them.
std::int32_t LayoutLength(std::int32_t device, double factor, std::int32_t phase);
Size LayoutSize(Size device, const DeviceScale& scale);
