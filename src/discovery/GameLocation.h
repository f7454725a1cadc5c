#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "discovery/ScaleSearch.h"
#include "discovery/ScreenKind.h"
#include "imaging/Search.h"
#include "platform/Desktop.h"
#include "platform/EventLoop.h"
#include "platform/Geometry.h"

// What the anchor search of one FindGame found in the window's snapshot, and where it
// searched: asked the same of the same pixels, it finds the same.
struct AnchorReading {
    // The sight's SnapshotVersion of the pixels read (which tells the window's size too); 0 for none.
    std::uint64_t snapshotVersion = 0;
    // The sight's LookGeneration of the anchor pictures searched.
    std::uint64_t lookGeneration = 0;
    Rect region{};
    ScreenKind kind = ScreenKind::NotFound;
};

// What FindGame remembers from one call to the next.
struct FindGameState {
    bool GameFound = false;
    // Part of the window searched by the current call, 1 to 7 (7: around LastAnchor).
    std::int32_t SearchPhase = 0;
    Point LastAnchor{};
    Point HomeIconPoint{};
    // The home icon was found by the previous call.
    bool FitBrowser = false;
    // Tick at which the current game window was first seen.
    std::uint32_t SettleStart = 0;
    bool settleStartTaken = false;
    WindowId previousWindow = NoWindow;
    Rect previousRect{};
    // The last anchor search, taken again while the snapshot shows the same pixels.
    AnchorReading lastReading;
    // The game has been located in the current window; since when it has not been, while it
    // stayed the game window; the zoom reset was armed again for this loss.
    bool locatedInWindow = false;
    std::optional<std::uint32_t> lostSince;
    bool lossZoomReset = false;
};

// Where one reading finds the game: the window it reads and everything FindGame keeps from one
// call to the next. It reads through the sight it is given and keeps time by the loop.
struct GameLocator {
    GameLocator(Sight& sight, EventLoop& loop) : sight(sight), loop(loop) {}
    GameLocator(const GameLocator&) = delete;
    GameLocator& operator=(const GameLocator&) = delete;

    Desktop& TheDesktop() const { return sight.TheDesktop(); }
    // Forgets every game window and location, and the snapshot's scale, as at start; the
    // program's own window stays what it was.
    void Reset();

    Sight& sight;
    EventLoop& loop;
    // Which anchor located the game; NotFound while it is not located.
    ScreenKind screenKind = ScreenKind::NotFound;
    // A new game window was seen and has not yet had its 3-second settle.
    bool windowSettling = false;
    // The game was located by the Play button's edge in the left third of the window.
    bool noGameCount = false;
    // The window in which the game's origin was seen uncovered; kept while it
    // exists, is visible and is not minimised.
    WindowId lockedWindow = NoWindow;
    // The program's own main window; never a candidate.
    WindowId ownWindow = NoWindow;
    FindGameState state;
    ScaleSearchState scaleSearch;
};

// The search region of a phase, inclusive window coordinates, for a window
// W × H (its outer rectangle's width and height).
Rect SearchRegion(std::int32_t phase, std::int32_t width, std::int32_t height, const Point& lastAnchor);

// Locates the game once per tick. gameWindow and origin (the GameOrigin, (0, 0)
// = not located) are the screen model's fields: the location lives here, below
// the screen model, which keeps only those two values. On success `located` runs
// right after origin is set and before screenKind is, so the screen model can
// place its element rectangles exactly where the game was found. While the user
// holds the primary button nothing changes and the previous answer comes back.
//
// With `resetZoomWhenLost` (AutoPlay is playing), a game lost for LostZoomResetMs in the same
// window, which is in front, has the zoom reset armed once more, as for a new window: a page
// zoomed by accident after the game was found is otherwise never found again. Once per loss.
bool FindGame(GameLocator& locator, WindowId& gameWindow, Point& origin, const std::function<void()>& located,
              bool resetZoomWhenLost = false);

constexpr std::uint32_t LostZoomResetMs = 5000;
