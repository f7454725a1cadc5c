#pragma once
#include <optional>
#include <string>

#include "platform/Desktop.h"
#include "platform/EventLoop.h"
#include "platform/Geometry.h"

class GameScreen;
class QWidget;

// Keeps the main window where the user left it, wholly on a monitor, and off the game it
// reads: whatever covers the game hides it from the reading.
class WindowKeeper : public TimerOwner {
public:
    WindowKeeper(QWidget& window, const GameScreen& screen);
    ~WindowKeeper() override;

    // The first place, asked for before the window exists, so that the window manager puts
    // the frame's corner there (not the inner area's): where the last run left the window
    // when one monitor shows all of it there, otherwise the primary monitor's corner.
    void PlaceAtStart();
    // Every move of the window after the first place is remembered once the window rests.
    void Moved();
    // A move not yet remembered is remembered now.
    void Closing();
    // The window manager's frame is unknown when the window is placed at start-up: once it
    // is known, a frame that no monitor shows whole goes to the corner by the same rule.
    void KeepFrameOnScreen();
    // Moves the window beside the located game when it covers what has been read of it: once,
    // and again only while it stays where it was put, never back from where the user put it.
    // True when it has just moved it (what was read under it is not to be acted on).
    bool KeepOffGame();
    bool CoversGame() const;
    // What has been read of the game so far, on the screen (inclusive); empty when nothing is.
    Rect GameAreaOnScreen() const;

    void OnTimer(int id) override;

private:
    void SavePositionTick();
    bool ShownOnScreen() const;
    Rect OwnOuterRect() const;

    QWidget& window_;
    const GameScreen& screen_;
    // What the reading of the current game window has looked at so far (window
    // coordinates), and where the window was last put beside it.
    WindowId areaWindow_ = NoWindow;
    Rect gameArea_{};
    std::optional<Point> placedBeside_;
    bool movedOffGame_ = false;
    // Moves before the start-up placement are the toolkit's own, not worth remembering.
    bool placed_ = false;
    bool frameOnScreen_ = false;
    // Where the window was put at start-up, until the compositor has been asked to show it there.
    std::optional<Point> startPlace_;
    bool savePending_ = false;
    // What the start-up placement took: the remembered place (keys as the file holds them), or
    // the corner (empty).
    std::string rememberedText_;
};
