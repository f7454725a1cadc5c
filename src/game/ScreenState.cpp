/*
 * Drops what earlier builds kept, so the next one starts afresh.
 */
#include "game/ScreenState.h"

void ScreenState::Reset() {
    keptSignature.clear();
    fastPace = false;
    elementSnapshots = {};
    boardPicture = Bitmap{};
    boardPictureRect = Rect{};
    boardPictureSource = 0;
    ++boardPictureVersion;
    // Its snapshotVersion of 0 marks that there is no reading to reuse.
    lastReading = ScreenReading{};
    currentReading.clear();
}
