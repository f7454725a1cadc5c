/*
 * Answers where windows stand in the X tree, which of them is a managed client, what rectangle
 * they cover and what they are called. A managed client is known by its WM_STATE property, which
 * ClientAncestor seeks upwards and ClientBelow downwards. The helpers that ask through Xlib wait
 * for one answer at a time, while OuterRectOf uses the XCB connection beneath the same Display to
 * have its requests under way together. A window can vanish between two calls, so a failed request
 * is an ordinary answer here.
 */
#include "platform/x11/X11Windows.h"

#include <cstdlib>
#include <deque>
#include <memory>

#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>

#include "platform/x11/X11Session.h"

namespace {
// A reply or an error of XCB, which the caller frees.
template <class T>
using XcbAnswer = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
XcbAnswer<T> Answer(T* answer) {
    return XcbAnswer<T>(answer, &std::free);
}

// Latin-1 bytes equal their Unicode code points, so a byte from 0x80 up becomes exactly two UTF-8
// bytes: 0xe9 gives 0xc3 (0xc0 | 3) and 0xa9 (0x80 | 0x29).
std::string Latin1ToUtf8(const unsigned char* text, unsigned long length) {
    std::string out;
    out.reserve(length);
    for (unsigned long i = 0; i < length; ++i) {
        const unsigned char c = text[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xc0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return out;
}

// WM_NAME in any encoding a client may use (STRING, UTF8_STRING, COMPOUND_TEXT).
std::string WmNameAsUtf8(const X11Session& x, Window w) {
    XTextProperty name{};
    if (!XGetWMName(x.display, w, &name) || !name.value) return {};
    std::string out;
    if (name.encoding == XA_STRING) {
        out = Latin1ToUtf8(name.value, name.nitems);
    } else if (name.encoding == x.atoms.utf8String) {
        out.assign(reinterpret_cast<const char*>(name.value), name.nitems);
    } else {
        char** list = nullptr;
        int count = 0;
        // A positive result counts characters that could not be converted and still comes with a
        // list; only negative values are errors, hence the >= test.
        if (Xutf8TextPropertyToTextList(x.display, &name, &list, &count) >= Success && list) {
            for (int i = 0; i < count; ++i) out += list[i];
            XFreeStringList(list);
        }
    }
    XFree(name.value);
    return out;
}
}  // namespace

bool PlausibleWindow(WindowId w) { return w != NoWindow && w <= 0x1fffffff; }

std::vector<Window> ChildrenOf(Display* display, Window w) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, w, &root, &parent, &children, &count)) return {};
    // A window without children gives a null list and a count of 0, which makes an empty range.
    std::vector<Window> out(children, children + count);
    if (children) XFree(children);
    return out;
}

Window ClientAncestor(const X11Session& x, Window w) {
    while (w && w != x.root) {
        // Only the presence of the property counts: a window whose state is WithdrawnState, which
        // is 0, is still taken as a client.
        if (ReadWmState(x, w)) return w;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(x.display, w, &root, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        w = parent;
    }
    return 0;
}

// The queue takes a whole level before the next, so a client near the frame wins over one nested
// deeper. Among siblings the bottom one is asked first.
Window ClientBelow(const X11Session& x, Window frame) {
    std::deque<Window> queue{frame};
    while (!queue.empty()) {
        const Window w = queue.front();
        queue.pop_front();
        if (ReadWmState(x, w)) return w;
        for (Window child : ChildrenOf(x.display, w)) queue.push_back(child);
    }
    return 0;
}

FrameExtents FrameExtentsOf(const X11Session& x, Window w) {
    auto e = ReadLongs(x.display, w, x.atoms.frameExtents, XA_CARDINAL);
    // A property cut short counts as no frame at all, so the four reads below stay in range. Its
    // order is left, right, top, bottom, the same as the fields of FrameExtents.
    if (!e || e->size() < 4) return {};
    return {static_cast<long>((*e)[0]), static_cast<long>((*e)[1]), static_cast<long>((*e)[2]),
            static_cast<long>((*e)[3])};
}

bool ClientGeometry(const X11Session& x, Window w, Rect& inner, int& border) {
    Window root = 0, child = 0;
    int gx = 0, gy = 0, rx = 0, ry = 0;
    unsigned int width = 0, height = 0, bw = 0, depth = 0;
    if (!XGetGeometry(x.display, w, &root, &gx, &gy, &width, &height, &bw, &depth)) return false;
    // XGetGeometry places a window relative to its parent, which is often the window manager's
    // frame. Translating the window's own origin gives root coordinates instead, and as that
    // origin lies inside the border, the border is handed back separately.
    if (!XTranslateCoordinates(x.display, w, x.root, 0, 0, &rx, &ry, &child)) return false;
    inner = {rx, ry, rx + static_cast<int>(width), ry + static_cast<int>(height)};
    border = static_cast<int>(bw);
    return true;
}

bool OuterRectOf(const X11Session& x, Window w, Rect& out) {
    xcb_connection_t* c = XGetXCBConnection(x.display);
    const auto id = static_cast<xcb_window_t>(w);
    const xcb_get_geometry_cookie_t sizeAsked = xcb_get_geometry(c, id);
    const xcb_translate_coordinates_cookie_t placeAsked =
        xcb_translate_coordinates(c, id, static_cast<xcb_window_t>(x.root), 0, 0);
    const xcb_get_property_cookie_t frameAsked =
        xcb_get_property(c, 0, id, static_cast<xcb_atom_t>(x.atoms.frameExtents), XCB_ATOM_CARDINAL, 0, 4);
    // An error (the window is gone) comes back in place of its reply, to us alone.
    xcb_generic_error_t* sizeError = nullptr;
    xcb_generic_error_t* placeError = nullptr;
    xcb_generic_error_t* frameError = nullptr;
    // All three replies are collected before any failure is acted on, so that no answer is left
    // waiting in the connection.
    const auto size = Answer(xcb_get_geometry_reply(c, sizeAsked, &sizeError));
    const auto place = Answer(xcb_translate_coordinates_reply(c, placeAsked, &placeError));
    const auto frame = Answer(xcb_get_property_reply(c, frameAsked, &frameError));
    const bool failed = sizeError || placeError || frameError;
    for (xcb_generic_error_t* error : {sizeError, placeError, frameError}) std::free(error);
    if (failed || !size || !place || !frame || !place->same_screen) return false;
    FrameExtents f;
    // Four 32-bit values take 16 bytes. A window without the property answers with another type,
    // keeps zero extents and still gets its rectangle.
    if (frame->type == XCB_ATOM_CARDINAL && frame->format == 32 &&
        xcb_get_property_value_length(frame.get()) >= 16) {
        const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(frame.get()));
        f = {static_cast<long>(v[0]), static_cast<long>(v[1]), static_cast<long>(v[2]),
             static_cast<long>(v[3])};
    }
    const int border = size->border_width;
    // A client at (110, 140) of 800 x 600 with border 1 and extents left 5, right 5, top 30,
    // bottom 5 gives left 104, top 109, right 916 and bottom 746.
    out = {place->dst_x - border - static_cast<std::int32_t>(f.left),
           place->dst_y - border - static_cast<std::int32_t>(f.top),
           place->dst_x + size->width + border + static_cast<std::int32_t>(f.right),
           place->dst_y + size->height + border + static_cast<std::int32_t>(f.bottom)};
    return true;
}

std::string WindowTitle(const X11Session& x, Window w) {
    if (auto name = ReadBytes(x.display, w, x.atoms.netWmName, x.atoms.utf8String)) return *name;
    return WmNameAsUtf8(x, w);
}
