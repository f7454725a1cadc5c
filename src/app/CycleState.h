#pragma once
#include <cstdint>

#include "platform/Geometry.h"

// Process-wide state of the automation cycle's own timers; user-interface thread only.

// The focus keeper saw the game lose the foreground and gives the user 3 s.
extern bool FocusPending;
// Where the held primary button was last seen, and since when it has stayed within 15 pixels.
extern Point IdleAnchor;
extern std::uint32_t IdleSince;
// IdleSince is taken at the first AutoPlay tick of the process.
extern bool IdleSinceTaken;

// These and the statistics as at program start.
void ResetCycleState();
