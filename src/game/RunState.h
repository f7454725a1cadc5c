#pragma once
#include <cstdint>

// Run flags of the automation cycle. The main window writes them; the game
// code reads them. User-interface thread only.

// AutoPlay is running; moves are played only while it is set.
extern bool AutoPlayOn;
// AutoPlay was started by Play Hint for a single move.
extern bool HintOnce;
// Tick count of the latest Play Hint press.
extern std::uint32_t HintPressTick;
// False while an AutoPlay step waits for the solver thread.
extern bool ReadyForMove;

// Everything the game library keeps process-wide back to its start: these flags, the button
// press awaiting its answer and the built-in look.
void ResetGameState();
