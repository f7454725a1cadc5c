/*
 * Reads and rewrites the window properties through which a window manager reports a window's
 * state, using raw Xlib calls. The reader and both writers share one lazily opened display
 * connection, and property names become atoms on it at each call. A read starts from the struct's
 * defaults and overwrites just what the server reports.
 */
#include "WindowManagerState.h"

#include <stdexcept>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {
Display* Server() {
    // Opened once and kept; a failed open also stays null, so later calls throw again without
    // retrying.
    static Display* display = XOpenDisplay(nullptr);
    if (!display) throw std::runtime_error("the test cannot open DISPLAY");
    return display;
}

Atom AtomOf(const char* name) { return XInternAtom(Server(), name, False); }

// The property's 32-bit items; none when it is not there.
std::vector<long> Longs(Window w, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> out;
    // Reads at most 64 items of whatever type; an absent property still returns Success, but with
    // format 0.
    if (XGetWindowProperty(Server(), w, property, 0, 64, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        // Xlib hands 32-bit items over as longs, 8 bytes each on 64-bit Linux, hence the cast.
        if (format == 32)
            out.assign(reinterpret_cast<const long*>(data), reinterpret_cast<const long*>(data) + count);
        XFree(data);
    }
    return out;
}
}  // namespace

std::ostream& operator<<(std::ostream& os, const WindowManagerState& s) {
    return os << "{mapped " << s.mapped << ", viewable " << s.viewable << ", WM_STATE " << s.wmState
              << ", _NET_WM_STATE_HIDDEN " << s.hidden << "}";
}

WindowManagerState ReadWindowManagerState(std::uint64_t window) {
    const Window w = static_cast<Window>(window);
    WindowManagerState s;
    XWindowAttributes a{};
    if (XGetWindowAttributes(Server(), w, &a)) {
        // A mapped window under an unmapped ancestor is IsUnviewable: mapped true, viewable false.
        s.mapped = a.map_state != IsUnmapped;
        s.viewable = a.map_state == IsViewable;
    }
    const std::vector<long> state = Longs(w, AtomOf("WM_STATE"));
    if (!state.empty()) s.wmState = state[0];
    const Atom hidden = AtomOf("_NET_WM_STATE_HIDDEN");
    for (const long atom : Longs(w, AtomOf("_NET_WM_STATE")))
        if (static_cast<Atom>(atom) == hidden) s.hidden = true;
    return s;
}

void WriteNetWmState(std::uint64_t window, bool hidden) {
    const long atom = static_cast<long>(AtomOf("_NET_WM_STATE_HIDDEN"));
    // With hidden false the count is 0, which leaves the property present but empty, unlike
    // deleting it.
    XChangeProperty(Server(), static_cast<Window>(window), AtomOf("_NET_WM_STATE"), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&atom), hidden ? 1 : 0);
    // Returns once the server has processed the change, not merely when it is queued.
    XSync(Server(), False);
}

void DeleteNetWmState(std::uint64_t window) {
    XDeleteProperty(Server(), static_cast<Window>(window), AtomOf("_NET_WM_STATE"));
    XSync(Server(), False);
}
