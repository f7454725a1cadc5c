#include "game/PlayActions.h"

#include <algorithm>
#include <cstdint>

#include "config/Settings.h"
#include "discovery/GameLocation.h"
#include "game/RunState.h"
#include "game/ScreenState.h"
#include "imaging/Search.h"
#include "input/Mouse.h"

namespace {

constexpr std::int32_t PlayButtonCode = PressCodeOf(ScreenElement::PlayButton);
constexpr std::int32_t TargetMargin = 3;
constexpr std::uint32_t TargetHoldMs = 100;
constexpr std::uint32_t CursorReturnMs = 20;
constexpr std::uint32_t ButtonSettleMs = 0;
constexpr std::uint32_t PauseMsPerSpeedStep = 301;

// True when a click was made.
bool PressTarget(const GameScreen& screen, Point t) {
    if (t.x == -1 && t.y == -1) return false;
    Desktop& desktop = screen.TheDesktop();
    const WindowId window = screen.gameWindow;
    // The point is in the pixels of the snapshot it was read from.
    const DeviceScale scale = screen.sight.ScaleOf(window);
    if (!PointInWindow(desktop, window, scale, t.x - TargetMargin, t.y - TargetMargin) ||
        !PointInWindow(desktop, window, scale, t.x + TargetMargin, t.y + TargetMargin)) {
        return false;
    }
    return ClickAt(desktop, screen.TheEventLoop(), window, scale, t.x, t.y, TargetHoldMs, CursorReturnMs);
}

bool PressElement(const GameScreen& screen, std::int32_t code) {
    if (code < 0 || static_cast<std::size_t>(code) >= screen.elementRects.size()) return false;
    const Rect& r = screen.elementRects[static_cast<std::size_t>(code)];
    // The click picks a point with l <= x < r and t <= y < b: a rectangle without
    // that room (an element never placed) has nothing to click.
    if (r.right <= r.left || r.bottom <= r.top) return false;
    Desktop& desktop = screen.TheDesktop();
    const DeviceScale scale = screen.sight.ScaleOf(screen.gameWindow);
    if (!PointInWindow(desktop, screen.gameWindow, scale, r.left, r.top) ||
        !PointInWindow(desktop, screen.gameWindow, scale, r.right, r.bottom)) {
        return false;
    }
    return ClickInRect(desktop, screen.TheEventLoop(), screen.gameWindow, scale, r.left, r.top, r.right,
                       r.bottom, CursorReturnMs, ButtonSettleMs);
}

bool Overlap(const Rect& a, const Rect& b) {
    const Rect meet = Intersection(a, b);
    return meet.left <= meet.right && meet.top <= meet.bottom;
}

// The screen as this tick read it differs from the one the last button was pressed on,
// or the game has had time enough to answer.
void ForgetAnsweredPress(GameScreen& screen) {
    UnansweredPress& p = screen.run.lastButtonPress;
    if (p.code < 0) return;
    if (screen.gameWindow != p.window || screen.Kind() != p.screenKind ||
        screen.state.keptSignature != p.signature ||
        !Overlap(screen.elementRects[static_cast<std::size_t>(p.code)], p.rect) ||
        screen.TheEventLoop().TickCount() - p.tick >= ButtonAnswerMs) {
        p = UnansweredPress{};
    }
}

void NotePress(GameScreen& screen, std::int32_t code, std::uint32_t tick) {
    // Without a screen read in this tick there is nothing to tell the answer by.
    if (screen.Kind() == ScreenKind::NotFound) {
        screen.run.lastButtonPress = UnansweredPress{};
        return;
    }
    screen.run.lastButtonPress = {code,
                                  tick,
                                  screen.gameWindow,
                                  screen.Kind(),
                                  screen.state.keptSignature,
                                  screen.elementRects[static_cast<std::size_t>(code)]};
}

}  // namespace

bool PlayActions(GameScreen& screen, const Engine& engine, const ActionList& actions) {
    if (!screen.IsLocated()) return true;
    if (screen.TheDesktop().PrimaryButtonHeld()) return true;
    ForgetAnsweredPress(screen);
    for (std::size_t k = 0; k < actions.size(); ++k) {
        const std::int32_t code = actions[k];
        if (!screen.run.autoPlayOn) break;
        if (code == PlayButtonCode && !RunSettings.AlwaysPlayAgain && !screen.run.hintOnce) break;
        if (!screen.IsGameForeground()) break;
        const std::uint32_t now = screen.TheEventLoop().TickCount();
        if (code == PressTargetCode) {
            if (PressTarget(screen, engine.TargetPoint.Load()))
                screen.run.lastButtonPress = UnansweredPress{};
        } else if (code != screen.run.lastButtonPress.code && PressElement(screen, code)) {
            NotePress(screen, code, now);
        }
        if (k + 1 < actions.size()) {
            WaitPumping(screen.TheEventLoop(),
                        static_cast<std::uint32_t>(std::max(RunSettings.PlaySpeed, 0)) * PauseMsPerSpeedStep);
        }
    }
    return true;
}
