/*
 * Averages two densities, summed in 64 bits against overflow, and sizes the window.
 */
#include "app/DpiScaling.h"

int ScreenDensity(int dpiX, int dpiY) { return static_cast<int>((static_cast<long long>(dpiX) + dpiY) / 2); }

std::optional<Size> ScaledOuterSize(int density, Size background) {
    if (density <= 96) return std::nullopt;
    // Upper bounds are inclusive: 120 gives 1.18, 121 gives 1.21.
    const double f = density <= 120 ? 1.18 : (density <= 144 ? 1.21 : 1.39);
    return Size{static_cast<std::int32_t>(background.width * 1.03),
                static_cast<std::int32_t>(background.height * f)};
}
