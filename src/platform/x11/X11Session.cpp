/*
 * Owns the X connection together with the facts read once from it, and reads window properties and
 * the root's size. The property readers share one fetch, then check type and format, and answer
 * nullopt when the property is missing or of another shape. They set no trap themselves: an X
 * error goes to a trap the caller holds, or else to the log.
 */
#include "platform/x11/X11Session.h"

#include <iterator>

#include <X11/Xatom.h>

#include "platform/x11/X11ErrorTrap.h"

namespace {
// Enough for any title or window list; longer properties are cut, not failed.
constexpr long MaxPropertyLongs = 1 << 16;

// Frees Xlib's buffer on each way out of a reader, so the readers must copy the items before
// returning.
struct PropertyData {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned char* data = nullptr;
    ~PropertyData() {
        if (data) XFree(data);
    }
};

// The length is in 32-bit units, so at most 65536 of them, or 262144 bytes, are read. A missing
// property still returns Success, with type None and no data, hence the null test.
bool Fetch(Display* display, Window w, Atom property, PropertyData& out) {
    unsigned long after = 0;
    return XGetWindowProperty(display, w, property, 0, MaxPropertyLongs, False, AnyPropertyType, &out.type,
                              &out.format, &out.count, &after, &out.data) == Success &&
           out.data != nullptr;
}
}  // namespace

X11Session::X11Session(Display* d)
    : display(d),
      screen(DefaultScreen(d)),
      root(RootWindow(d, screen)),
      visual(DefaultVisual(d, screen)),
      depth(DefaultDepth(d, screen)) {
    // The order here must match the order of the fields in `atoms`, which is filled by position
    // below. One call fetches all the names in a single round trip.
    const char* names[] = {
        "_NET_CLIENT_LIST_STACKING", "_NET_CLIENT_LIST", "_NET_WM_NAME",         "UTF8_STRING",
        "_NET_FRAME_EXTENTS",        "_NET_WM_STATE",    "_NET_WM_STATE_HIDDEN", "WM_STATE",
        "_NET_ACTIVE_WINDOW"};
    Atom found[std::size(names)] = {};
    XInternAtoms(display, const_cast<char**>(names), static_cast<int>(std::size(names)), False, found);
    atoms = {found[0], found[1], found[2], found[3], found[4], found[5], found[6], found[7], found[8]};
    RegisterDisplayForErrors(display);
}

X11Session::~X11Session() {
    UnregisterDisplayForErrors(display);
    XCloseDisplay(display);
}

std::optional<std::vector<unsigned long>> ReadLongs(Display* display, Window w, Atom property, Atom type) {
    PropertyData p;
    if (!Fetch(display, w, property, p) || p.type != type || p.format != 32) return std::nullopt;
    // Xlib hands format-32 items as longs whatever the width of long.
    const auto* items = reinterpret_cast<const unsigned long*>(p.data);
    return std::vector<unsigned long>(items, items + p.count);
}

std::optional<std::string> ReadBytes(Display* display, Window w, Atom property, Atom type) {
    PropertyData p;
    if (!Fetch(display, w, property, p) || p.type != type || p.format != 8) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(p.data), p.count);
}

// The property's type is the WM_STATE atom itself, so the atom is passed twice; the first item is
// the state, such as 1 for normal or 3 for iconic.
std::optional<long> ReadWmState(const X11Session& x, Window w) {
    auto state = ReadLongs(x.display, w, x.atoms.wmState, x.atoms.wmState);
    if (!state || state->empty()) return std::nullopt;
    return static_cast<long>((*state)[0]);
}

Size RootSize(const X11Session& x) {
    Window root = 0;
    int left = 0, top = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    // Asks the server because Xlib's own figures date from the connection and can be stale after a
    // resolution change; they serve only as the fallback.
    if (!XGetGeometry(x.display, x.root, &root, &left, &top, &width, &height, &border, &depth))
        return {DisplayWidth(x.display, x.screen), DisplayHeight(x.display, x.screen)};
    return {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
}
