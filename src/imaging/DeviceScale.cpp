/*
 * Converts between page pixels and screen pixels, one axis at a time, with the point and size
 * versions applying the same rule to x and y. Reading uses the middle of a pixel's block and
 * clicking its first usable pixel. Lengths are found by inverting the reading rule, so the two
 * must change together.
 */
#include "imaging/DeviceScale.h"

#include <cmath>
#include <limits>

namespace {
// Limited before the cast, since converting a double outside the int32 range is undefined.
std::int32_t Clamped(double v) {
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v < lo ? lo : (v > hi ? hi : v));
}
}  // namespace

bool IsUnitScale(const DeviceScale& scale) {
    return scale.factor == 1.0 && scale.phase.x == 0 && scale.phase.y == 0;
}

std::int32_t DeviceOffset(std::int32_t layout, double factor, std::int32_t phase) {
    if (factor == 1.0) return Clamped(static_cast<double>(layout) + phase);
    return Clamped(std::floor((static_cast<double>(layout) + 0.5) * factor) + phase);
}

// Rounding up finds the first d with d / factor at least layout: at 1.5, layout 3 gives 5, as
// pixel 4 still belongs to layout 2.
std::int32_t DeviceClickOffset(std::int32_t layout, double factor, std::int32_t phase) {
    if (factor == 1.0) return Clamped(static_cast<double>(layout) + phase);
    return Clamped(std::ceil(static_cast<double>(layout) * factor) + phase);
}

Point LayoutToDevice(Point layout, const DeviceScale& scale) {
    return {DeviceOffset(layout.x, scale.factor, scale.phase.x),
            DeviceOffset(layout.y, scale.factor, scale.phase.y)};
}

std::int32_t LayoutLength(std::int32_t device, double factor, std::int32_t phase) {
    if (factor == 1.0) return Clamped(static_cast<double>(device) - phase);
    if (!(factor > 0) || device <= phase) return 0;
    // The last i with phase + floor((i + 0.5) × factor) < device, plus one.
    std::int32_t n = Clamped(std::floor((static_cast<double>(device) - phase) / factor));
    while (n > 0 && DeviceOffset(n - 1, factor, phase) >= device) --n;
    while (DeviceOffset(n, factor, phase) < device) ++n;
    return n;
}

Size LayoutSize(Size device, const DeviceScale& scale) {
    return {LayoutLength(device.width, scale.factor, scale.phase.x),
            LayoutLength(device.height, scale.factor, scale.phase.y)};
}
