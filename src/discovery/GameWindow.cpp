#include "discovery/GameWindow.h"

#include <vector>

#include "discovery/WindowFilters.h"
#include "discovery/WindowGeometry.h"
#include "input/Mouse.h"
#include "platform/Platform.h"

WindowId LockedGameWindow = NoWindow;

namespace {
bool LockedWindowUsable(Desktop& desktop) {
    return LockedGameWindow != NoWindow && desktop.Exists(LockedGameWindow) &&
           desktop.IsVisible(LockedGameWindow) && !desktop.IsMinimised(LockedGameWindow) &&
           LockedGameWindow != desktop.Root();
}

// The origin must really be visible in the window: nothing else may cover it.
bool OriginVisibleIn(WindowId candidate, const Point& origin) {
    const Point p = WindowPointToScreen(candidate, origin.x, origin.y);
    return TopLevelAncestor(TheDesktop().TopLevelAt(p)) == candidate;
}
}  // namespace

bool AcquireGameWindow(WindowId& gameWindow, const Point& origin) {
    Desktop& desktop = TheDesktop();
    gameWindow = NoWindow;
    if (LockedWindowUsable(desktop)) {
        gameWindow = LockedGameWindow;
        return true;
    }
    std::vector<WindowId> candidates;
    CollectCandidateWindows(candidates);
    const WindowId root = desktop.Root();
    const bool originSet = !SamePoint(origin.x, origin.y, 0, 0);
    for (WindowId candidate : candidates) {
        if (candidate == OwnMainWindow || candidate == root) continue;
        gameWindow = candidate;
        if (originSet && LockedGameWindow == NoWindow && OriginVisibleIn(candidate, origin)) {
            LockedGameWindow = candidate;
        }
        if (originSet && LockedGameWindow != candidate) {
            LockedGameWindow = NoWindow;
            gameWindow = NoWindow;
            return false;
        }
        break;
    }
    return gameWindow != NoWindow;
}
