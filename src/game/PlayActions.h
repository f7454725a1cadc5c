#pragma once
#include "game/Engine.h"
#include "game/GameScreen.h"

// Carries out an ActionList on the game with synthesised clicks, but only while
// AutoPlay runs, the game is in the foreground and the user leaves the mouse
// alone; a refused action is skipped. Always answers true (the caller's ready flag).
bool PlayActions(GameScreen& screen, const ActionList& actions);
