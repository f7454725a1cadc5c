#include "platform/x11/PointerScale.h"

#include <algorithm>
#include <cmath>

std::int32_t NormalisePixel(std::int32_t pixel, std::int32_t pixels) {
    if (pixels <= 1) return 0;
    return static_cast<std::int32_t>(std::trunc(65535.0 / (pixels - 1) * pixel));
}

std::int32_t PixelFromNormalised(std::int32_t normalised, std::int32_t pixels) {
    if (pixels <= 1) return 0;
    const std::int32_t last = pixels - 1;
    const double guess = std::ceil(static_cast<double>(normalised) * last / 65535.0);
    std::int32_t x = static_cast<std::int32_t>(std::clamp(guess, 0.0, static_cast<double>(last)));
    // The guess can be off by one where the forward mapping rounds; settle it
    // against the forward mapping itself.
    while (x > 0 && NormalisePixel(x - 1, pixels) >= normalised) --x;
    while (x < last && NormalisePixel(x, pixels) < normalised) ++x;
    return x;
}
