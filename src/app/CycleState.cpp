#include "app/CycleState.h"

bool FocusPending = false;
Point IdleAnchor{0, 0};
std::uint32_t IdleSince = 0;
bool IdleSinceTaken = false;
