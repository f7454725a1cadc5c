/*
 * Defines the panel's shared marker state and restores its start values.
 */
#include "ui/DisplayState.h"

HintMarkerList LastHintMarkers{};
bool BlinkPhase = false;
std::int32_t HintPaintCount = 0;

void ResetDisplayState() {
    LastHintMarkers = {};
    BlinkPhase = false;
    HintPaintCount = 0;
}
