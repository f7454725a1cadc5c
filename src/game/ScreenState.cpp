#include "game/ScreenState.h"

ScreenSignature KeptSignature;
bool FastPace = false;
std::array<Bitmap, ScreenElementCount> ElementSnapshots;
Bitmap BoardPicture;
Rect BoardPictureRect;

void ResetScreenState() {
    KeptSignature.clear();
    FastPace = false;
    ElementSnapshots = {};
    BoardPicture = Bitmap{};
    BoardPictureRect = Rect{};
}
