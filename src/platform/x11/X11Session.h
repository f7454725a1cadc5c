#pragma once
#include <optional>
#include <string>
#include <vector>

#include <X11/Xlib.h>

#include "platform/Geometry.h"

// The connection and what the backend looks up once at start-up.
struct X11Session {
    Display* display = nullptr;
    int screen = 0;
    Window root = 0;
    Visual* visual = nullptr;
    int depth = 0;

    struct Atoms {
        Atom clientListStacking;
        Atom clientList;
        Atom netWmName;
        Atom utf8String;
        Atom frameExtents;
        Atom netWmState;
        Atom netWmStateHidden;
        Atom wmState;
        Atom activeWindow;
    } atoms{};

    explicit X11Session(Display* d);
    ~X11Session();
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;
};

// Property readers. Each answers nothing when the property is absent, has
// another type or format, or the window is gone (call them inside an ErrorTrap).
std::optional<std::vector<unsigned long>> ReadLongs(Display* display, Window w, Atom property, Atom type);
std::optional<std::string> ReadBytes(Display* display, Window w, Atom property, Atom type);
// The root window's size, asked each time: the screen can be resized while we run.
Size RootSize(const X11Session& x);
// WM_STATE's state field (NormalState, IconicState, WithdrawnState).
std::optional<long> ReadWmState(const X11Session& x, Window w);
