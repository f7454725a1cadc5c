#pragma once
#include <cstdint>

#include "discovery/ScreenKind.h"
#include "game/ScreenSignature.h"
#include "platform/Desktop.h"
#include "platform/Geometry.h"

// The last button pressed and the screen it was pressed on, until the screen answers.
struct UnansweredPress {
    std::int32_t code = -1;  // -1: none
    std::uint32_t tick = 0;
    WindowId window = NoWindow;
    ScreenKind screenKind = ScreenKind::NotFound;
    ScreenSignature signature;
    Rect rect{};
};

// Run flags of one reading's automation cycle. The main window writes them; the game code
// reads them. User-interface thread only.
struct RunState {
    // AutoPlay is running; moves are played only while it is set.
    bool autoPlayOn = false;
    // AutoPlay was started by Play Hint for a single move.
    bool hintOnce = false;
    // Tick count of the latest Play Hint press.
    std::uint32_t hintPressTick = 0;
    // False while an AutoPlay step waits for the solver thread.
    bool readyForMove = true;
    // The button press awaiting the screen's answer.
    UnansweredPress lastButtonPress;
};
