#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "discovery/GameLocation.h"
#include "game/LookInUse.h"
#include "game/RunState.h"
#include "game/ScreenSignature.h"
#include "game/ScreenState.h"
#include "game/TextRecog.h"
#include "imaging/Search.h"
#include "platform/Desktop.h"
#include "platform/EventLoop.h"
#include "platform/Geometry.h"

// The program's model of the game shown in the browser: which window shows it,
// where its origin is, and the fourteen screen elements with their rectangles.
// All points and rectangles are window coordinates, rectangles inclusive.
//
// Each model reads its own desktop through its own sight (the window's snapshot, the
// pictures, the tolerance) and locates the game with its own locator, so two models never
// see each other's reading. Locating the game is discovery's work (FindGame, below this
// folder); this model holds the game window and the origin, which FindGame fills in.
// FindGame calls back into SetupRects the moment it sets the origin, so the rectangles are
// placed before the locator's screenKind tells anyone what was found. Each model reads with
// the look it is given, which it shares, unchanged, with any other model given the same.
class GameScreen {
public:
    // Reads with the look given, the built-in look with none.
    GameScreen(Desktop& desktop, EventLoop& loop, SharedLook look = nullptr);
    virtual ~GameScreen();
    GameScreen(const GameScreen&) = delete;
    GameScreen& operator=(const GameScreen&) = delete;

    Desktop& TheDesktop() const { return sight.TheDesktop(); }
    EventLoop& TheEventLoop() const { return locator.loop; }
    // Which anchor located the game (the locator's screenKind).
    ScreenKind Kind() const { return locator.screenKind; }

    // The device scale the game is read at: where it is located, the scale it was found at; else
    // the scale it was last found at in this window, while the sweeps read at it, or 1.
    DeviceScale ReadScale() const;

    // The look the game is read with.
    const LookInUse& TheLook() const { return *look_; }
    const SharedLook& SharedTheLook() const { return look_; }
    // Reads with this look from now on (the built-in with none): nothing read with the one
    // before is taken again.
    void UseLook(SharedLook look);

    bool HasWindow() const;
    bool IsLocated() const;
    bool IsGameForeground() const;
    void ActivateGame();

    // Places every element rectangle at its first position around the origin.
    void SetupRects();
    // 'X' when the element's detector finds it now, '.' otherwise.
    char DetectElement(ScreenElement element);
    // Locates the game and reads the screen now showing.
    ScreenSignature BuildSignature();
    void CaptureBoardPicture(const Rect& rect);
    // Takes the first picture of every element newly found in the signature.
    void SnapshotElements(const ScreenSignature& signature);
    bool FindGame();
    // Replaces the current reading with one reading of the board.
    void ReadBoard();
    // The numbers on the board and on the end-of-game screen; 0 when nothing is read.
    std::int32_t ReadLayoutNumber();
    std::int32_t ReadChoiceNumber();
    std::int32_t ReadTokens();
    std::int32_t ReadScore();

    Sight sight;
    GameLocator locator;
    // What the model keeps between builds.
    ScreenState state;
    // The automation cycle's flags, which the locating and the playing read.
    RunState run;
    WindowId gameWindow = NoWindow;
    TextRecog textRecog;
    // The GameOrigin; (0, 0) while the game is not located.
    Point origin{};
    std::array<Rect, ScreenElementCount> elementRects{};

private:
    SharedLook look_;

    void DetectInto(ScreenSignature& signature, ScreenElement element);
    // The detectors of the current ScreenKind and, on the board, ReadBoard: the signature,
    // the current reading and the element rectangles from the window's snapshot. Of the very
    // same pixels, kind, origin and rectangles, the last build's reading is taken as it is.
    ScreenSignature ReadScreen();
};
