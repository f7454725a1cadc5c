#pragma once
#include <array>
#include <cstdint>

#include "game/ScreenSignature.h"
#include "platform/Bitmap.h"
#include "platform/Geometry.h"

// What the screen model keeps between builds, for the whole process.

// The signature of the latest build; returned again while the user holds the
// primary button. Empty until the game is first found.
extern ScreenSignature KeptSignature;
// The board shows a layout number and a marker: AutoPlay may go faster. Cleared
// only by a build that finds another screen.
extern bool FastPace;
// Element i as it looked when it was first found; empty until then, never replaced.
extern std::array<Bitmap, ScreenElementCount> ElementSnapshots;
// The board area at the latest board-screen build and where it was taken from.
extern Bitmap BoardPicture;
extern Rect BoardPictureRect;
// Goes up whenever BoardPicture or BoardPictureRect changes, so that the panel draws
// its reduced copy of the board again only then.
extern std::uint64_t BoardPictureVersion;

// Everything above back to how the program starts.
void ResetScreenState();
