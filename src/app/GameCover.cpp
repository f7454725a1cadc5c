#include <QMoveEvent>
#include <QWindow>

#include "app/BaseTemplateDlg.h"
#include "app/TimerIds.h"
#include "app/WindowPlacement.h"
#include "discovery/GameLocation.h"
#include "discovery/WindowFilters.h"
#include "game/ReadingArea.h"
#include "game/ScreenElements.h"
#include "platform/Platform.h"

void CBaseTemplateDlg::PlaceAtStart() {
    const std::vector<Rect> monitors = TheDesktop().Monitors();
    // Not yet on the screen: the toolkit's idea of the frame is all there is.
    const QSize frame = frameGeometry().size();
    const Size own{frame.width(), frame.height()};
    const std::optional<Point> remembered = LoadWindowPosition();
    const Point place = remembered ? OnScreen(*remembered, own, monitors) : CornerPlace(own, monitors);
    move(place.x, place.y);
    placed_ = true;
}

void CBaseTemplateDlg::KeepFrameOnScreen() {
    // The window manager's frame is unknown when the window is placed at start-up: once
    // it is known, the whole frame, title bar included, is brought onto the screen.
    if (frameOnScreen_ || !windowHandle() || windowHandle()->frameMargins().isNull()) return;
    frameOnScreen_ = true;
    const Rect own = OwnOuterRect();
    const Point on =
        OnScreen({own.left, own.top}, {own.right - own.left, own.bottom - own.top}, TheDesktop().Monitors());
    if (on != Point{own.left, own.top}) move(on.x, on.y);
}

void CBaseTemplateDlg::moveEvent(QMoveEvent* event) {
    CSkinDialog::moveEvent(event);
    if (placed_) TheEventLoop().SetTimer(this, SavePositionTimer, SavePositionDelayMs);
}

void CBaseTemplateDlg::SavePositionTick() {
    TheEventLoop().KillTimer(this, SavePositionTimer);
    SaveWindowPosition({x(), y()});
}

// Where the window is as the desktop sees it now, frame included: the toolkit learns of a
// move made by the user or the window manager only later.
Rect CBaseTemplateDlg::OwnOuterRect() const {
    Rect outer;
    if (OwnMainWindow != NoWindow && TheDesktop().OuterRect(OwnMainWindow, outer)) return outer;
    const QRect r = frameGeometry();
    return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

// Minimised or in the tray, the window covers nothing, though the desktop may still
// report its last frame.
bool CBaseTemplateDlg::ShownOnScreen() const { return isVisible() && !isMinimized(); }

Rect CBaseTemplateDlg::GameAreaOnScreen() const {
    Rect window;
    if (gameArea_ == Rect{} || !TheDesktop().OuterRect(areaWindow_, window)) return {};
    return {window.left + gameArea_.left, window.top + gameArea_.top, window.left + gameArea_.right,
            window.top + gameArea_.bottom};
}

bool CBaseTemplateDlg::KeepOffGame() {
    if (!screen.IsLocated()) return false;
    if (screen.gameWindow != areaWindow_) {
        areaWindow_ = screen.gameWindow;
        gameArea_ = {};
        movedOffGame_ = false;
        placedBeside_.reset();
    }
    gameArea_ = UnionOf(gameArea_, RectAround(screen.origin, ReadingAreaOffsets(ScreenKind)));
    if (!ShownOnScreen()) return false;
    const Rect area = GameAreaOnScreen();
    const Rect own = OwnOuterRect();
    if (area == Rect{} || !Overlaps(own, area)) return false;
    // Moved once; again only while the window stays where it was put, never back
    // from where the user has put it.
    if (movedOffGame_ && placedBeside_ != Point{own.left, own.top}) return false;
    const std::optional<Point> place = BesidePlace(
        area, {own.left, own.top}, {own.right - own.left, own.bottom - own.top}, TheDesktop().Monitors());
    if (!place) return false;
    move(place->x, place->y);
    placedBeside_ = place;
    movedOffGame_ = true;
    return true;
}

bool CBaseTemplateDlg::CoversGame() const {
    if (!ShownOnScreen() || !screen.HasWindow() || screen.gameWindow != areaWindow_) return false;
    const Rect area = GameAreaOnScreen();
    return area != Rect{} && Overlaps(OwnOuterRect(), area);
}
