#pragma once
#include <cstddef>

#include "game/ScreenSignature.h"
#include "imaging/Search.h"
#include "platform/Desktop.h"
#include "platform/Geometry.h"

// Runs the detector of one screen element in the game window's latest snapshot.
// rect is the element's rectangle: searched, and moved where the element's
// detector moves it (the start tile, YES and the Play button). The sight's tolerance is 0 again
// afterwards.
// Elements without a detector are never found.
bool DetectScreenElement(Sight& sight, WindowId gameWindow, const Point& origin, ScreenElement element,
                         Rect& rect);
