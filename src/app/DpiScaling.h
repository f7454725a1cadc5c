#pragma once
#include <optional>

#include "platform/Geometry.h"

// The screen's density as the mean of its horizontal and vertical densities, rounded toward zero.
int ScreenDensity(int dpiX, int dpiY);
// The main window's outer size above 96 DPI: the background picture's width × 1.03
// and height × 1.18 (up to 120), 1.21 (up to 144) or 1.39, each truncated.
// Nothing at 96 DPI or below, where the template's size stays.
std::optional<Size> ScaledOuterSize(int density, Size background);
