/*
 * Holds the focus and idle values of the automation cycle; ResetCycleState also restores the
 * statistics, with GameArmed true.
 */
#include "app/CycleState.h"

#include "app/Statistics.h"

bool FocusPending = false;
Point IdleAnchor{0, 0};
std::uint32_t IdleSince = 0;
bool IdleSinceTaken = false;

void ResetCycleState() {
    FocusPending = false;
    IdleAnchor = Point{0, 0};
    IdleSince = 0;
    IdleSinceTaken = false;
    GamesPlayed = 0;
    HiScore = 0;
    TokensTotal = 0;
    GameArmed = true;
}
