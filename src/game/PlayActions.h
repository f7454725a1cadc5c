#pragma once
#include <cstdint>

#include "game/Engine.h"
#include "game/GameScreen.h"
#include "game/ScreenSignature.h"
#include "platform/Desktop.h"
#include "platform/Geometry.h"

// Carries out an ActionList of the engine on the game with synthesised clicks, but only while
// AutoPlay runs, the game is in the foreground and the user leaves the mouse
// alone; a refused action is skipped. Always answers true (the caller's ready flag).
//
// A button just pressed is not pressed again until the screen has answered: a
// browser that draws late still shows the button, and a second press would land on
// whatever the game shows by then. The screen has answered when the game is read
// in another window, on another screen or with another signature, or the button is
// found elsewhere (its rectangle clear of the one pressed: a button that only changes
// its look under the pointer stays where it was); a press the game never saw is made
// again once ButtonAnswerMs have passed.
bool PlayActions(GameScreen& screen, const Engine& engine, const ActionList& actions);

constexpr std::uint32_t ButtonAnswerMs = 2000;
