#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "game/Board.h"
#include "game/ScreenSignature.h"
#include "platform/Bitmap.h"
#include "platform/Desktop.h"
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
// The WindowSnapshotVersion of the pixels BoardPicture was cut from; 0 for none.
extern std::uint64_t BoardPictureSource;

// What one build read from the window's snapshot, with what it was given: asked the
// same of the same pixels, the detectors and the board reading answer the same.
struct ScreenReading {
    // WindowSnapshotVersion of the pixels read; 0 for no reading.
    std::uint64_t snapshotVersion = 0;
    // LookGeneration of the pictures and glyph models read with.
    std::uint64_t lookGeneration = 0;
    WindowId window = NoWindow;
    std::int32_t screenKind = 0;
    Point origin{};
    std::array<Rect, ScreenElementCount> rectsBefore{};
    ScreenSignature signature;
    std::vector<mainType> reading;
    // The detectors of elements 0, 6 and 9 move their rectangles to where they looked or found.
    std::array<Rect, ScreenElementCount> rectsAfter{};
    // The number readers' last Init, on the board screen.
    WindowId readerWindow = NoWindow;
    Point readerOrigin{};
    std::int32_t readerGlyphSet = 0;
};
// The latest build's reading, taken again while the snapshot shows the same pixels.
extern ScreenReading LastScreenReading;

// Everything above back to how the program starts.
void ResetScreenState();
