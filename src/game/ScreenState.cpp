#include "game/ScreenState.h"

ScreenSignature KeptSignature;
bool FastPace = false;
std::array<Bitmap, ScreenElementCount> ElementSnapshots;
Bitmap BoardPicture;
Rect BoardPictureRect;
std::uint64_t BoardPictureVersion = 0;
std::uint64_t BoardPictureSource = 0;
ScreenReading LastScreenReading;

void ResetScreenState() {
    KeptSignature.clear();
    FastPace = false;
    ElementSnapshots = {};
    BoardPicture = Bitmap{};
    BoardPictureRect = Rect{};
    BoardPictureSource = 0;
    ++BoardPictureVersion;  // never back: an old count must not stand for the new picture
    LastScreenReading = ScreenReading{};
}
