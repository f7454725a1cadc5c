#include "game/PlayActions.h"

#include <algorithm>
#include <cstdint>

#include "config/Settings.h"
#include "game/RunState.h"
#include "input/Mouse.h"

namespace {

constexpr auto PlayButtonCode = static_cast<std::int32_t>(PlayButtonElement);
constexpr std::int32_t TargetMargin = 3;
constexpr std::uint32_t TargetHoldMs = 100;
constexpr std::uint32_t CursorReturnMs = 20;
constexpr std::uint32_t ButtonSettleMs = 0;
constexpr std::uint32_t PauseMsPerSpeedStep = 301;

void PressTarget(WindowId window) {
    const Point t = TargetPoint.Load();
    if (t.x == -1 && t.y == -1) return;
    if (!PointInWindow(window, t.x - TargetMargin, t.y - TargetMargin) ||
        !PointInWindow(window, t.x + TargetMargin, t.y + TargetMargin)) {
        return;
    }
    ClickAt(window, t.x, t.y, TargetHoldMs, CursorReturnMs);
}

void PressElement(const GameScreen& screen, std::int32_t code) {
    if (code < 0 || static_cast<std::size_t>(code) >= screen.elementRects.size()) return;
    const Rect& r = screen.elementRects[static_cast<std::size_t>(code)];
    // The click picks a point with l <= x < r and t <= y < b: a rectangle without
    // that room (an element never placed) has nothing to click.
    if (r.right <= r.left || r.bottom <= r.top) return;
    if (!PointInWindow(screen.gameWindow, r.left, r.top) ||
        !PointInWindow(screen.gameWindow, r.right, r.bottom)) {
        return;
    }
    ClickInRect(screen.gameWindow, r.left, r.top, r.right, r.bottom, CursorReturnMs, ButtonSettleMs);
}

}  // namespace

bool PlayActions(GameScreen& screen, const ActionList& actions) {
    if (!screen.IsLocated()) return true;
    if (PrimaryButtonDown()) return true;
    for (std::size_t k = 0; k < actions.size(); ++k) {
        const std::int32_t code = actions[k];
        if (!AutoPlayOn) break;
        if (code == PlayButtonCode && !RunSettings.AlwaysPlayAgain && !HintOnce) break;
        if (!screen.IsGameForeground()) break;
        if (code == PressTargetCode) {
            PressTarget(screen.gameWindow);
        } else {
            PressElement(screen, code);
        }
        if (k + 1 < actions.size()) {
            WaitPumping(static_cast<std::uint32_t>(std::max(RunSettings.PlaySpeed, 0)) * PauseMsPerSpeedStep);
        }
    }
    return true;
}
