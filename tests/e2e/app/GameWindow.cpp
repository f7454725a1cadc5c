#include "GameWindow.h"

#include <cstdlib>
#include <poll.h>
#include <stdexcept>

#include <X11/Xutil.h>

namespace {
// Pixels to each side of the marker that still count, edges included: a marker at (620, 520) takes
// presses from 615 to 625 across and 515 to 525 down.
constexpr int MarkerReach = 5;
}  // namespace

Rect PlayButtonClickArea(const GameScreenSpec& endOfGame) {
    const Point fill = ElementPictureCentre(endOfGame, 9);
    return {fill.x - 9, fill.y - 9, fill.x + 85, fill.y + 10};
}

PlayedGame TestGame() {
    PlayedGame game;
    game.marker = {620, 520};
    game.board.kind = ScreenKind::Board;
    game.board.origin = {400, 300};
    game.board.window = {1200, 860};
    game.board.layoutNumber = 2;
    game.board.markers = {game.marker};
    game.end = game.board;
    game.end.kind = ScreenKind::EndOfGame;
    game.end.markers.clear();
    game.end.score = 1500;
    game.end.tokens = 20;
    return game;
}

GameWindow::GameWindow(const PlayedGame& game)
    : GameWindow(ComposeGameScreen(game.board), ComposeGameScreen(game.end), game.marker,
                 PlayButtonClickArea(game.end)) {}

GameWindow::GameWindow(Bitmap board, Bitmap endOfGame, Point marker, Rect playArea)
    : board_(std::move(board)), endOfGame_(std::move(endOfGame)), marker_(marker), playArea_(playArea) {
    display_ = XOpenDisplay(nullptr);
    if (!display_) throw std::runtime_error("no X display");
    const int screen = DefaultScreen(display_);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display_, screen);
    attributes.event_mask = ExposureMask | ButtonPressMask | StructureNotifyMask;
    window_ =
        XCreateWindow(display_, RootWindow(display_, screen), 10, 10, static_cast<unsigned>(board_.width),
                      static_cast<unsigned>(board_.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWBackPixel | CWEventMask, &attributes);
    XStoreName(display_, window_, "Zen Practice Game");
    XClassHint klass{const_cast<char*>("zengame"), const_cast<char*>("ZenGame")};
    XSetClassHint(display_, window_, &klass);
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(display_, window_, &hints);
    XSizeHints size{};
    size.flags = USPosition | PMinSize | PMaxSize;
    size.x = 10;
    size.y = 10;
    // Equal minimum and maximum ask the window manager to keep this size, so that window and
    // picture coordinates stay the same.
    size.min_width = size.max_width = board_.width;
    size.min_height = size.max_height = board_.height;
    XSetWMNormalHints(display_, window_, &size);
    XMapWindow(display_, window_);
    // The window exists for every other connection once the constructor returns.
    XSync(display_, False);
    // Started last, once everything it reads is set up. From here until the destructor has joined
    // it, only this thread makes X calls on the connection.
    thread_ = std::thread([this] { Serve(); });
}

GameWindow::~GameWindow() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (display_) XCloseDisplay(display_);
}

std::vector<GameWindow::Click> GameWindow::Clicks() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return clicks_;
}

void GameWindow::Serve() {
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    while (!stop_) {
        // Xlib's queue is emptied before the wait, because events it has already read from the
        // socket would not wake poll.
        while (XPending(display_)) {
            XEvent e;
            XNextEvent(display_, &e);
            if (e.type == Expose && e.xexpose.count == 0) Draw();
            if (e.type == ButtonPress) OnPress(e.xbutton);
        }
        // The limit of 20 ms lets the loop notice stop_ when no event comes.
        poll(&fd, 1, 20);
    }
}

void GameWindow::Draw() {
    Bitmap& picture = showingBoard_ ? board_ : endOfGame_;
    const int screen = DefaultScreen(display_);
    XImage* image =
        XCreateImage(display_, DefaultVisual(display_, screen), 24, ZPixmap, 0,
                     reinterpret_cast<char*>(picture.pixels.data()), static_cast<unsigned>(picture.width),
                     static_cast<unsigned>(picture.height), 32, 0);
    if (!image) return;
    XPutImage(display_, window_, DefaultGC(display_, screen), image, 0, 0, 0, 0,
              static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height));
    // XDestroyImage would otherwise free this memory, which the Bitmap owns.
    image->data = nullptr;  // the picture's own pixels
    XDestroyImage(image);
    XFlush(display_);
}

void GameWindow::OnPress(const XButtonEvent& e) {
    const Point at{e.x, e.y};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Kept for any button and any place, and before a counter rises: a test that sees the new
        // count also finds its click.
        clicks_.push_back({at, e.button});
    }
    if (e.button != Button1) return;
    if (showingBoard_ && std::abs(at.x - marker_.x) <= MarkerReach &&
        std::abs(at.y - marker_.y) <= MarkerReach) {
        showingBoard_ = false;
        // Raised before the drawing, so a test can see the new count a moment before the new
        // picture.
        ++ended_;
        Draw();
    } else if (!showingBoard_ && at.x >= playArea_.left && at.x <= playArea_.right && at.y >= playArea_.top &&
               at.y <= playArea_.bottom) {
        showingBoard_ = true;
        ++started_;
        Draw();
    }
}
