#pragma once
#include <cstdint>
#include <vector>

#include "fixtures/GameScreens.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimEventLoop.h"

// How the browser draws the page: at a device scale, each page pixel a block of screen pixels,
// the page starting at the window's screen pixel pageAt.
struct BrowserDrawing {
    double factor = 1.0;
    Point pageAt{};
};

// The game in a browser-like window of the simulated desktop, reacting to clicks
// as the game does: a click on the board's marker ends the game, a click on the
// end-of-game screen's Play button starts the next one. Other screens ignore clicks.
class SimGame {
public:
    enum class Screen { Board, EndOfGame, Other };

    // The origin lies right of the window's left third, so every end-of-game screen counts as a game.
    static constexpr Point Origin{400, 300};
    static constexpr Size WindowSize{1200, 860};
    static constexpr Point Marker{620, 520};

    SimGame(SimDesktop& desktop, Point topLeft = {60, 40}, BrowserDrawing drawing = {});

    // The board and end-of-game screens of the games that follow (composed once here).
    void SetBoard(const GameScreenSpec& spec);
    void SetEndOfGame(const GameScreenSpec& spec);
    const GameScreenSpec& Board() const { return board_; }

    void ShowBoard();
    void ShowEndOfGame();
    void Show(const GameScreenSpec& spec);  // a screen that ignores clicks

    // A slow browser: the game moves on at a press of Play at once, but its window goes on
    // showing the end-of-game screen for `ms` more.
    void PaintPlayAnswerLate(SimEventLoop& loop, std::uint64_t ms);
    // The next `count` presses of Play never reach the game.
    void LosePlayPresses(int count) { lostPlayPresses_ = count; }
    // The browser's zoom: the page drawn `zoom` times larger in the same window, as Ctrl+plus
    // draws it; Ctrl+0 sends it back to 1.
    void ZoomPage(double zoom);
    double Zoom() const { return zoom_; }

    WindowId window = NoWindow;
    Screen showing = Screen::Other;
    // Page points of every click, in order: window points where the page is drawn as it is.
    std::vector<Point> clicks;
    int gamesEnded = 0;
    int gamesStarted = 0;
    // Clicks on the board or the end-of-game screen that hit nothing there.
    int misses = 0;

    Point ScreenPoint(Point windowPoint) const {
        return {windowPoint.x + topLeft_.x, windowPoint.y + topLeft_.y};
    }
    static bool HitsMarker(Point windowPoint, Point marker);
    static bool HitsPlay(Point windowPoint);

private:
    void OnClick(Point windowPoint);
    void OnKey(Key key, bool down);
    Bitmap Picture(const GameScreenSpec& spec) const;

    SimDesktop& desktop_;
    Point topLeft_;
    BrowserDrawing drawing_;
    GameScreenSpec board_;
    GameScreenSpec endOfGame_;
    Bitmap boardPicture_;
    Bitmap endOfGamePicture_;
    GameScreenSpec other_;
    double zoom_ = 1.0;
    bool controlDown_ = false;
    SimEventLoop* lateLoop_ = nullptr;
    std::uint64_t lateMs_ = 0;
    int lostPlayPresses_ = 0;
};

GameScreenSpec BoardSpec(std::int32_t layout, std::vector<Point> markers, std::int32_t choice = NoNumber);
GameScreenSpec EndOfGameSpec(std::int32_t score, std::int32_t tokens);
