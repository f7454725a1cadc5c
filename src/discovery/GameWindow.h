#pragma once
#include "platform/Desktop.h"
#include "platform/Geometry.h"

// The window in which the game's origin was seen uncovered; kept while it
// exists, is visible and is not minimised.
extern WindowId LockedGameWindow;

// Chooses the game window for this tick into gameWindow (NoWindow when none).
// gameWindow and origin are the screen model's fields; origin (0, 0) means the
// game has not been located. Answers whether a window was chosen.
bool AcquireGameWindow(WindowId& gameWindow, const Point& origin);
