#pragma once
#include "discovery/GameLocation.h"
#include "platform/Desktop.h"
#include "platform/Geometry.h"

// Chooses the game window for this tick into gameWindow (NoWindow when none).
// gameWindow and origin are the screen model's fields; origin (0, 0) means the
// game has not been located. Answers whether a window was chosen.
bool AcquireGameWindow(GameLocator& locator, WindowId& gameWindow, const Point& origin);
