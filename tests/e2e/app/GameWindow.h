#pragma once
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <X11/Xlib.h>

#include "fixtures/GameScreens.h"
#include "platform/Bitmap.h"
#include "platform/Geometry.h"

// Where the program presses the Play button of the composed end-of-game screen:
// the rectangle its detector moves to around the fill picture's match point
// (mx - 9, my - 9, mx + 85, my + 10); a press picks l <= x < r and t <= y < b.
Rect PlayButtonClickArea(const GameScreenSpec& endOfGame);

// The game the end-to-end tests play: a board of layout 2 with one marker, then the
// end-of-game screen with a score and tokens, the origin at (400, 300) on both.
struct PlayedGame {
    GameScreenSpec board;
    GameScreenSpec end;
    Point marker;
};
PlayedGame TestGame();

// A plain X window of this test process that shows the game: the board until its
// marker is clicked, then the end-of-game screen until its Play button is clicked,
// then the board again. Its own connection and thread serve it, so it answers
// the program under test at any time.
class GameWindow {
public:
    struct Click {
        Point at;  // client coordinates
        unsigned button;
    };

    GameWindow(Bitmap board, Bitmap endOfGame, Point marker, Rect playArea);
    // The game's screens composed, its Play button pressed where the program aims.
    explicit GameWindow(const PlayedGame& game);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    Window id() const { return window_; }
    std::vector<Click> Clicks() const;
    int GamesEnded() const { return ended_; }
    int GamesStarted() const { return started_; }

private:
    void Serve();
    void Draw();
    void OnPress(const XButtonEvent& e);

    Display* display_ = nullptr;
    Window window_ = 0;
    Bitmap board_;
    Bitmap endOfGame_;
    Point marker_;
    Rect playArea_;
    bool showingBoard_ = true;
    mutable std::mutex mutex_;
    std::vector<Click> clicks_;
    std::atomic<int> ended_{0};
    std::atomic<int> started_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
