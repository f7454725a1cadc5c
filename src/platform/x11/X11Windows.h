#pragma once
#include <string>
#include <vector>

#include <X11/Xlib.h>

#include "platform/Desktop.h"
#include "platform/Geometry.h"

struct X11Session;

// Window-tree helpers of the backend; call them inside an ErrorTrap. Each
// answers empty, 0 or false when the window is gone.

// Whether the id can name a window at all (X ids have 29 bits).
bool PlausibleWindow(WindowId w);
// Children bottom to top, as the server stacks them.
std::vector<Window> ChildrenOf(Display* display, Window w);
// The window itself or the nearest ancestor that carries WM_STATE (a managed
// client window); 0 when there is none.
Window ClientAncestor(const X11Session& x, Window w);
// The first window carrying WM_STATE at or below a frame, breadth first.
Window ClientBelow(const X11Session& x, Window frame);

struct FrameExtents {
    long left = 0, right = 0, top = 0, bottom = 0;
};
// What the window manager added around a client; zero where it tells nothing.
FrameExtents FrameExtentsOf(const X11Session& x, Window w);
// The client area (inside its border) in root coordinates and the border width.
bool ClientGeometry(const X11Session& x, Window w, Rect& inner, int& border);

// The client's outer rectangle: its area and border in root coordinates with the frame
// the window manager added. The three questions go out together, for one round trip;
// false when the window is gone.
bool OuterRectOf(const X11Session& x, Window w, Rect& out);

// _NET_WM_NAME, else WM_NAME, as UTF-8.
std::string WindowTitle(const X11Session& x, Window w);
