/*
 * Picks the window the game is looked for in and holds on to it once the located origin has been
 * seen uncovered there. While that lock is usable, no candidates are collected; otherwise the
 * first eligible candidate is taken or the call fails.
 */
#include "discovery/GameWindow.h"

#include <vector>

#include "discovery/WindowFilters.h"
#include "discovery/WindowGeometry.h"
#include "input/Mouse.h"

namespace {
bool LockedWindowUsable(Desktop& desktop, WindowId locked) {
    return locked != NoWindow && desktop.Exists(locked) && desktop.IsVisible(locked) &&
           !desktop.IsMinimised(locked) && locked != desktop.Root();
}

// The origin must really be visible in the window: nothing else may cover it.
bool OriginVisibleIn(GameLocator& locator, WindowId candidate, const Point& origin) {
    Desktop& desktop = locator.TheDesktop();
    // The origin is in layout pixels, so the window's sweep scale is needed to reach the matching
    // screen point.
    const DeviceScale scale = SweepScaleOf(locator.scaleSearch, candidate);
    const Point p = WindowPointToScreen(desktop, candidate, scale, origin.x, origin.y);
    return TopLevelAncestor(desktop, desktop.TopLevelAt(p)) == candidate;
}
}  // namespace

bool AcquireGameWindow(GameLocator& locator, WindowId& gameWindow, const Point& origin) {
    Desktop& desktop = locator.TheDesktop();
    WindowId& locked = locator.lockedWindow;
    gameWindow = NoWindow;
    if (LockedWindowUsable(desktop, locked)) {
        gameWindow = locked;
        return true;
    }
    std::vector<WindowId> candidates;
    CollectCandidateWindows(desktop, candidates);
    const WindowId root = desktop.Root();
    const bool originSet = !SamePoint(origin.x, origin.y, 0, 0);
    for (WindowId candidate : candidates) {
        if (candidate == locator.ownWindow || candidate == root) continue;
        gameWindow = candidate;
        if (originSet && locked == NoWindow && OriginVisibleIn(locator, candidate, origin)) {
            locked = candidate;
        }
        // With an origin set, a covered candidate or a lock left on another window fails the call.
        // FindGame then clears the origin, so the next call can take a candidate without this
        // test.
        if (originSet && locked != candidate) {
            locked = NoWindow;
            gameWindow = NoWindow;
            return false;
        }
        // Later candidates are not tried in the same call.
        break;
    }
    return gameWindow != NoWindow;
}
