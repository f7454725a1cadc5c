#include "SimGame.h"

#include <cmath>
#include <cstdlib>

namespace {
// Where a press of element 9 may land around the origin: its rectangle, a little widened.
constexpr Rect PlayArea{-20, -16, 160, 17};
// Counted to each side, ends included: a marker at (620, 520) takes x 615 to 625 and y 515 to 525.
constexpr std::int32_t MarkerReach = 5;
}  // namespace

GameScreenSpec BoardSpec(std::int32_t layout, std::vector<Point> markers, std::int32_t choice) {
    GameScreenSpec spec;
    spec.kind = ScreenKind::Board;
    spec.origin = SimGame::Origin;
    spec.window = SimGame::WindowSize;
    spec.layoutNumber = layout;
    spec.choiceNumber = choice;
    spec.markers = std::move(markers);
    return spec;
}

GameScreenSpec EndOfGameSpec(std::int32_t score, std::int32_t tokens) {
    GameScreenSpec spec;
    spec.kind = ScreenKind::EndOfGame;
    spec.origin = SimGame::Origin;
    spec.window = SimGame::WindowSize;
    spec.score = score;
    spec.tokens = tokens;
    return spec;
}

// The pictures come first because AddGameWindow is given the board's. The handlers keep `this`, so
// the object must stay where it is for as long as the desktop may call them.
SimGame::SimGame(SimDesktop& desktop, Point topLeft, BrowserDrawing drawing)
    : desktop_(desktop), topLeft_(topLeft), drawing_(drawing) {
    SetBoard(BoardSpec(2, {Marker}));
    SetEndOfGame(EndOfGameSpec(1200, 35));
    GameWindowSpec spec;
    spec.topLeft = topLeft;
    window = AddGameWindow(desktop_, boardPicture_, spec);
    showing = Screen::Board;
    desktop_.SetClickHandler(window, [this](Point p, MouseButton) { OnClick(p); });
    desktop_.SetKeyHandler(window, [this](Key k, bool down) { OnKey(k, down); });
}

// The window's size follows the device factor alone: a 1200 × 860 page at factor 1.25 and pageAt
// (0, 80) gives a window of 1500 × 1155 at any zoom.
Bitmap SimGame::Picture(const GameScreenSpec& spec) const {
    const Bitmap page = ComposeGameScreen(spec);
    const double factor = drawing_.factor * zoom_;
    if (factor == 1.0 && drawing_.pageAt == Point{}) return page;
    // The zoom draws the page larger in the window as it is.
    const Size window{
        drawing_.pageAt.x + static_cast<std::int32_t>(std::ceil(page.width * drawing_.factor)),
        drawing_.pageAt.y + static_cast<std::int32_t>(std::ceil(page.height * drawing_.factor))};
    return DrawAtDeviceScale(page, factor, drawing_.pageAt, window);
}

void SimGame::ZoomPage(double zoom) {
    if (zoom == zoom_) return;
    zoom_ = zoom;
    // Both kept pictures were drawn at the old zoom, so the one not showing now is redone too, or
    // it would come up later at the wrong size.
    boardPicture_ = Picture(board_);
    endOfGamePicture_ = Picture(endOfGame_);
    switch (showing) {
    case Screen::Board: ShowBoard(); break;
    case Screen::EndOfGame: ShowEndOfGame(); break;
    case Screen::Other: Show(other_); break;
    }
}

void SimGame::OnKey(Key key, bool down) {
    if (key == Key::Control) controlDown_ = down;
    if (key == Key::Digit0 && down && controlDown_) ZoomPage(1.0);
}

// Paints nothing: the window changes at the next ShowBoard, while clicks on the board are judged
// by the new markers at once.
void SimGame::SetBoard(const GameScreenSpec& spec) {
    board_ = spec;
    boardPicture_ = Picture(spec);
}

void SimGame::SetEndOfGame(const GameScreenSpec& spec) {
    endOfGame_ = spec;
    endOfGamePicture_ = Picture(spec);
}

void SimGame::ShowBoard() {
    ShowGameScreen(desktop_, window, boardPicture_);
    showing = Screen::Board;
}

void SimGame::ShowEndOfGame() {
    ShowGameScreen(desktop_, window, endOfGamePicture_);
    showing = Screen::EndOfGame;
}

void SimGame::PaintPlayAnswerLate(SimEventLoop& loop, std::uint64_t ms) {
    lateLoop_ = &loop;
    lateMs_ = ms;
}

void SimGame::Show(const GameScreenSpec& spec) {
    other_ = spec;
    ShowGameScreen(desktop_, window, Picture(spec));
    showing = Screen::Other;
}

bool SimGame::HitsMarker(Point p, Point marker) {
    return std::abs(p.x - marker.x) <= MarkerReach && std::abs(p.y - marker.y) <= MarkerReach;
}

// With the origin at (400, 300) this is x 380 to 560 and y 284 to 317, ends included.
bool SimGame::HitsPlay(Point p) {
    return p.x >= Origin.x + PlayArea.left && p.x <= Origin.x + PlayArea.right &&
           p.y >= Origin.y + PlayArea.top && p.y <= Origin.y + PlayArea.bottom;
}

// A click is recorded before it is judged, so `clicks` also holds lost presses of Play and clicks
// that other screens ignore. Only the first of the board's markers ends the game.
void SimGame::OnClick(Point windowPoint) {
    const double factor = drawing_.factor * zoom_;
    const Point p{PagePixelAt(windowPoint.x, factor, drawing_.pageAt.x),
                  PagePixelAt(windowPoint.y, factor, drawing_.pageAt.y)};
    clicks.push_back(p);
    if (showing == Screen::Board && !board_.markers.empty() && HitsMarker(p, board_.markers.front())) {
        ++gamesEnded;
        ShowEndOfGame();
    } else if (showing == Screen::EndOfGame && HitsPlay(p)) {
        if (lostPlayPresses_ > 0) {
            --lostPlayPresses_;
            return;
        }
        ++gamesStarted;
        if (!lateLoop_) {
            ShowBoard();
            return;
        }
        // The game has moved on though the window still shows its end; a click in the meantime is
        // judged against the board.
        showing = Screen::Board;
        lateLoop_->Schedule(lateMs_, [this] {
            // If a click on the marker or a call of Show has changed the screen during the wait,
            // the late board must not paint over it.
            if (showing == Screen::Board) ShowBoard();
        });
    } else if (showing != Screen::Other) {
        ++misses;
    }
}
