#include "app/ClockText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {
constexpr double SecondsPerDay = 86400.0;
constexpr std::int64_t WholeDay = 86400;
}  // namespace

LocalDateTime LocalTimeOf(std::time_t t) {
    std::tm local{};
    if (!localtime_r(&t, &local)) return {0.0, false};
    // Seconds of the local calendar since the epoch, as days.
    const double localSeconds = static_cast<double>(t) + static_cast<double>(local.tm_gmtoff);
    return {localSeconds / SecondsPerDay, true};
}

std::string ElapsedClockText(const LocalDateTime& start, const LocalDateTime& now) {
    if (!start.valid || !now.valid) return {};
    const double elapsed = now.days - start.days;
    if (!std::isfinite(elapsed)) return {};
    // Both values come from whole seconds; round away the fraction's binary error.
    const auto seconds = static_cast<std::int64_t>(std::llround(elapsed * SecondsPerDay));
    // A clock set back during AutoPlay gives a negative span; show it as a time of day all the same.
    const std::int64_t ofDay = ((seconds % WholeDay) + WholeDay) % WholeDay;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(ofDay / 3600),
                  static_cast<int>(ofDay / 60 % 60), static_cast<int>(ofDay % 60));
    return text;
}
