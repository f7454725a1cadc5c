#pragma once
#include <ctime>
#include <string>

// A local date-time as a day count with the time of day as the fraction, and
// whether it holds a date at all.
struct LocalDateTime {
    double days = 0.0;
    bool valid = true;
};

// The local wall-clock time of `t` (seconds since the epoch).
LocalDateTime LocalTimeOf(std::time_t t);
// "%H:%M:%S" of the time of day of now − start, whole days dropped; a negative
// span shows the time of day of its size. Empty when either value holds no date.
std::string ElapsedClockText(const LocalDateTime& start, const LocalDateTime& now);
