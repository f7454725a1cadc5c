#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "game/ScreenSignature.h"
#include "game/TextRecog.h"
#include "platform/Desktop.h"
#include "platform/Geometry.h"

// The program's model of the game shown in the browser: which window shows it,
// where its origin is, and the fourteen screen elements with their rectangles.
// All points and rectangles are window coordinates, rectangles inclusive.
//
// Locating the game is discovery's work (FindGame, below this folder): the
// location state (ScreenKind, WindowSettling, NoGameCount, LockedGameWindow and
// what FindGame keeps between calls) lives there, and this model holds only the
// game window and the origin, which FindGame fills in. FindGame calls back into
// SetupRects the moment it sets the origin, so the rectangles are placed before
// ScreenKind tells anyone what was found.
class GameScreen {
public:
    GameScreen() = default;
    virtual ~GameScreen();
    GameScreen(const GameScreen&) = delete;
    GameScreen& operator=(const GameScreen&) = delete;

    bool HasWindow() const;
    bool IsLocated() const;
    bool IsGameForeground() const;
    void ActivateGame();

    // Places every element rectangle at its first position around the origin.
    void SetupRects();
    // 'X' when the element's detector finds it now, '.' otherwise.
    char DetectElement(std::size_t element);
    // Locates the game and reads the screen now showing.
    ScreenSignature BuildSignature();
    void CaptureBoardPicture(const Rect& rect);
    // Takes the first picture of every element newly found in the signature.
    void SnapshotElements(const ScreenSignature& signature);
    bool FindGame();
    // Replaces CurrentReading with one reading of the board.
    void ReadBoard();
    // The numbers on the board and on the end-of-game screen; 0 when nothing is read.
    std::int32_t ReadLayoutNumber();
    std::int32_t ReadChoiceNumber();
    std::int32_t ReadTokens();
    std::int32_t ReadScore();

    WindowId gameWindow = NoWindow;
    TextRecog textRecog;
    // The GameOrigin; (0, 0) while the game is not located.
    Point origin{};
    std::array<Rect, ScreenElementCount> elementRects{};

private:
    void DetectInto(ScreenSignature& signature, std::size_t element);
    // The detectors of the current ScreenKind and, on the board, ReadBoard: the signature,
    // CurrentReading and the element rectangles from the window's snapshot. Of the very
    // same pixels, kind, origin and rectangles, the last build's reading is taken as it is.
    ScreenSignature ReadScreen();
};
