#include "discovery/WindowGeometry.h"

#include "discovery/ScaleSearch.h"
#include "input/Mouse.h"
#include "platform/Platform.h"

WindowId TopLevelAncestor(WindowId window) {
    if (window == NoWindow) return NoWindow;
    Desktop& desktop = TheDesktop();
    const WindowId root = desktop.Root();
    WindowId current = window;
    while (current != root) {
        const WindowId parent = desktop.Parent(current);
        if (parent == NoWindow || parent == root) break;
        current = parent;
    }
    return current;
}

Point WindowPointToScreen(WindowId window, std::int32_t x, std::int32_t y) {
    // A gone window leaves the point as it is.
    Point p{x, y};
    WindowToScreen(window, SweepScaleOf(window), p);
    return p;
}

Rect RectAtOrigin(const Rect& r) { return Rect{0, 0, ExclusiveWidth(r), ExclusiveHeight(r)}; }
