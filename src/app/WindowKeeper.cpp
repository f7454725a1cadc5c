#include "app/WindowKeeper.h"

#include <QWidget>
#include <QWindow>

#include "app/WindowPlacement.h"
#include "app/cycle/TimerIds.h"
#include "discovery/GameLocation.h"
#include "discovery/WindowFilters.h"
#include "game/GameScreen.h"
#include "game/ReadingArea.h"
#include "game/ScreenElements.h"
#include "platform/DebugLog.h"
#include "platform/Platform.h"

WindowKeeper::WindowKeeper(QWidget& window, const GameScreen& screen) : window_(window), screen_(screen) {}

WindowKeeper::~WindowKeeper() {
    // The timer is registered with this object as its owner, so it must not outlive it. The event
    // loop is asked for only while a platform is installed.
    if (PlatformInstalled()) TheEventLoop().KillTimer(this, SavePositionTimer);
}

void WindowKeeper::OnTimer(int id) {
    if (id == SavePositionTimer) SavePositionTick();
}

namespace {
void LogCornerInstead(const std::string& remembered, const char* why) {
    DebugLog("Window place: [WINDOW] %s %s; the window opens at the primary monitor's top-right corner",
             remembered.c_str(), why);
}
}  // namespace

void WindowKeeper::PlaceAtStart() {
    const std::vector<Rect> monitors = TheDesktop().Monitors();
    // Not yet on the screen: the toolkit's idea of the frame is all there is.
    const QSize frame = window_.frameGeometry().size();
    const Size own{frame.width(), frame.height()};
    const RememberedPosition remembered = LoadWindowPosition();
    Point place = CornerPlace(own, monitors);
    if (remembered.kind == RememberedPosition::Kind::Unreadable) {
        LogCornerInstead(remembered.text, "is not a place on the screen");
    } else if (remembered.kind == RememberedPosition::Kind::Place) {
        if (WhollyOnOneMonitor(remembered.place, own, monitors)) {
            place = remembered.place;
            rememberedText_ = remembered.text;
        } else {
            LogCornerInstead(remembered.text, "shows the window on no monitor whole");
        }
    }
    window_.move(place.x, place.y);
    startPlace_ = place;
    placed_ = true;
}

void WindowKeeper::KeepFrameOnScreen() {
    // Shown at last, the window goes where it was put at start-up, whatever the compositor did with
    // it meanwhile (sway centres it).
    if (startPlace_ && ShownOnScreen() && screen_.locator.ownWindow != NoWindow) {
        TheDesktop().ShowOwnWindowAt(screen_.locator.ownWindow, *startPlace_);
        startPlace_.reset();
    }
    const QWindow* handle = window_.windowHandle();
    if (frameOnScreen_ || !handle || handle->frameMargins().isNull()) return;
    frameOnScreen_ = true;
    const Rect own = OwnOuterRect();
    const std::vector<Rect> monitors = TheDesktop().Monitors();
    if (WhollyOnOneMonitor({own.left, own.top}, ExclusiveSize(own), monitors)) return;
    if (!rememberedText_.empty())
        LogCornerInstead(rememberedText_, "shows the window's frame on no monitor whole");
    const Point corner = CornerPlace(ExclusiveSize(own), monitors);
    window_.move(corner.x, corner.y);
    TheDesktop().ShowOwnWindowAt(screen_.locator.ownWindow, corner);
}

void WindowKeeper::Moved() {
    if (!placed_) return;
    TheEventLoop().SetTimer(this, SavePositionTimer, SavePositionDelayMs);
    // Tells Closing that a place is waiting which the timer has not written.
    savePending_ = true;
}

void WindowKeeper::Closing() {
    if (savePending_) SavePositionTick();
}

void WindowKeeper::SavePositionTick() {
    // Stopped on both ways in, from the timer and from Closing, so one burst of moves is saved
    // once.
    TheEventLoop().KillTimer(this, SavePositionTimer);
    savePending_ = false;
    // Hidden or minimised, the desktop may answer a place the window is not shown at.
    if (!ShownOnScreen()) return;
    const Rect own = OwnOuterRect();
    SaveWindowPosition({own.left, own.top});
}

// Where the window is as the desktop sees it now, frame included: the toolkit learns of a
// move made by the user or the window manager only later.
Rect WindowKeeper::OwnOuterRect() const {
    Rect outer;
    if (screen_.locator.ownWindow != NoWindow && TheDesktop().OuterRect(screen_.locator.ownWindow, outer))
        return outer;
    // QRect's own right() is x + width - 1, so the exclusive edges are added up here instead.
    const QRect r = window_.frameGeometry();
    return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

// Minimised or in the tray, the window covers nothing, though the desktop may still
// report its last frame.
bool WindowKeeper::ShownOnScreen() const { return window_.isVisible() && !window_.isMinimized(); }

Rect WindowKeeper::GameAreaOnScreen() const {
    Rect window;
    // The area is kept relative to the game window and shifted by that window's present corner, so
    // it follows when the window is dragged: with the window at (100, 50), an area from (10, 20)
    // to (300, 200) becomes (110, 70) to (400, 250).
    if (gameArea_ == Rect{} || !TheDesktop().OuterRect(areaWindow_, window)) return {};
    return {window.left + gameArea_.left, window.top + gameArea_.top, window.left + gameArea_.right,
            window.top + gameArea_.bottom};
}

bool WindowKeeper::KeepOffGame() {
    if (!screen_.IsLocated()) return false;
    if (screen_.gameWindow != areaWindow_) {
        areaWindow_ = screen_.gameWindow;
        gameArea_ = {};
        movedOffGame_ = false;
        placedBeside_.reset();
    }
    gameArea_ = UnionOf(gameArea_, RectAround(screen_.origin, ReadingAreaOffsets(screen_.Kind())));
    if (!ShownOnScreen()) return false;
    const Rect area = GameAreaOnScreen();
    const Rect own = OwnOuterRect();
    if (area == Rect{} || !Overlaps(own, area)) return false;
    if (movedOffGame_ && placedBeside_ != Point{own.left, own.top}) return false;
    const std::optional<Point> place =
        BesidePlace(area, {own.left, own.top}, ExclusiveSize(own), TheDesktop().Monitors());
    if (!place) return false;
    window_.move(place->x, place->y);
    TheDesktop().ShowOwnWindowAt(screen_.locator.ownWindow, *place);
    placedBeside_ = place;
    movedOffGame_ = true;
    return true;
}

bool WindowKeeper::CoversGame() const {
    // The stored area belongs to areaWindow_; for any other game window it would say nothing.
    if (!ShownOnScreen() || !screen_.HasWindow() || screen_.gameWindow != areaWindow_) return false;
    const Rect area = GameAreaOnScreen();
    return area != Rect{} && Overlaps(OwnOuterRect(), area);
}
