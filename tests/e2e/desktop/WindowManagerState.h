#pragma once
#include <cstdint>
#include <ostream>

// What the window manager says of a window, read from the X server on a connection of the
// test's own: the window's map state, WM_STATE, and whether _NET_WM_STATE holds
// _NET_WM_STATE_HIDDEN. No X11 header here: Xlib's macros would clash with Qt's and gtest's names.
struct WindowManagerState {
    bool mapped = false;
    bool viewable = false;
    long wmState = -1;  // WM_STATE's state: 1 normal, 3 iconic; -1 when the window has none
    bool hidden = false;

    // Shown as a normal window.
    bool Normal() const { return viewable && wmState == 1 && !hidden; }
    // Minimised (iconic).
    bool Iconic() const { return wmState == 3 && hidden; }
    // Let go: unmapped, and no state of the manager's left on it.
    bool Withdrawn() const { return !mapped && wmState != 1 && wmState != 3 && !hidden; }
};
std::ostream& operator<<(std::ostream& os, const WindowManagerState& s);

WindowManagerState ReadWindowManagerState(std::uint64_t window);
// Writes _NET_WM_STATE of the window as a window manager would: [_NET_WM_STATE_HIDDEN] or [].
void WriteNetWmState(std::uint64_t window, bool hidden);
void DeleteNetWmState(std::uint64_t window);
