/*
 * Climbs from a window to its top-level holder, and converts window points to screen points and
 * rectangles to ones based at (0, 0).
 */
#include "discovery/WindowGeometry.h"

#include "input/Mouse.h"

WindowId TopLevelAncestor(Desktop& desktop, WindowId window) {
    if (window == NoWindow) return NoWindow;
    const WindowId root = desktop.Root();
    WindowId current = window;
    while (current != root) {
        const WindowId parent = desktop.Parent(current);
        // Stops one step below the root, so current stays a window and never becomes the desktop.
        if (parent == NoWindow || parent == root) break;
        current = parent;
    }
    return current;
}

Point WindowPointToScreen(Desktop& desktop, WindowId window, const DeviceScale& scale, std::int32_t x,
                          std::int32_t y) {
    // A gone window leaves the point as it is.
    Point p{x, y};
    WindowToScreen(desktop, window, scale, p);
    return p;
}

Rect RectAtOrigin(const Rect& r) { return Rect{0, 0, ExclusiveWidth(r), ExclusiveHeight(r)}; }
