#include "app/cycle/ClockText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {
constexpr double SecondsPerDay = 86400.0;
constexpr std::uint64_t WholeDay = 86400;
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
    // A clock set back during AutoPlay gives a negative span. A date-time before day 0
    // keeps its time of day as a positive fraction (-1.25 is 06:00 of the day before),
    // so one second back reads 00:00:01, not 23:59:59.
    const std::uint64_t size =
        seconds < 0 ? 0 - static_cast<std::uint64_t>(seconds) : static_cast<std::uint64_t>(seconds);
    const std::uint64_t ofDay = size % WholeDay;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(ofDay / 3600),
                  static_cast<int>(ofDay / 60 % 60), static_cast<int>(ofDay % 60));
    return text;
}
