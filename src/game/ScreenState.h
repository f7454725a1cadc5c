#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "discovery/ScreenKind.h"
#include "game/Board.h"
#include "game/GlyphSetId.h"
#include "game/ScreenSignature.h"
#include "platform/Bitmap.h"
#include "platform/Desktop.h"
#include "platform/Geometry.h"

// What one build read from the window's snapshot, with what it was given: asked the
// same of the same pixels, the detectors and the board reading answer the same.
struct ScreenReading {
    // The sight's SnapshotVersion of the pixels read; 0 for no reading.
    std::uint64_t snapshotVersion = 0;
    // The sight's LookGeneration of the pictures and glyph models read with.
    std::uint64_t lookGeneration = 0;
    WindowId window = NoWindow;
    ScreenKind screenKind = ScreenKind::NotFound;
    Point origin{};
    std::array<Rect, ScreenElementCount> rectsBefore{};
    ScreenSignature signature;
    std::vector<mainType> reading;
    // The detectors of the start tile, YES and the Play button move their rectangles to where they
    // looked or found.
    std::array<Rect, ScreenElementCount> rectsAfter{};
    // The number readers' last Init, on the board screen.
    WindowId readerWindow = NoWindow;
    Point readerOrigin{};
    GlyphSetId readerGlyphSet = GlyphSetId::NoSet;
};
// What the screen model keeps between builds.
struct ScreenState {
    // Everything back to how a reading starts; the board picture's version goes on counting
    // (an old count must never stand for the new picture).
    void Reset();

    // The signature of the latest build; returned again while the user holds the
    // primary button. Empty until the game is first found.
    ScreenSignature keptSignature;
    // The board shows a layout number and a marker: AutoPlay may go faster. Cleared
    // only by a build that finds another screen.
    bool fastPace = false;
    // Element i as it looked when it was first found; empty until then, never replaced.
    std::array<Bitmap, ScreenElementCount> elementSnapshots;
    // The board area at the latest board-screen build and where it was taken from.
    Bitmap boardPicture;
    Rect boardPictureRect{};
    // Goes up whenever boardPicture or boardPictureRect changes, so that the panel draws
    // its reduced copy of the board again only then.
    std::uint64_t boardPictureVersion = 0;
    // The sight's SnapshotVersion of the pixels boardPicture was cut from; 0 for none.
    std::uint64_t boardPictureSource = 0;
    // The latest build's reading, taken again while the snapshot shows the same pixels.
    ScreenReading lastReading;
    // The board as the latest build read it: one record on the board screen, none elsewhere.
    std::vector<mainType> currentReading;
};
