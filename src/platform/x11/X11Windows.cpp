#include "platform/x11/X11Windows.h"

#include <deque>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "platform/x11/X11Session.h"

namespace {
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
    std::vector<Window> out(children, children + count);
    if (children) XFree(children);
    return out;
}

Window ClientAncestor(const X11Session& x, Window w) {
    while (w && w != x.root) {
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
    if (!e || e->size() < 4) return {};
    return {static_cast<long>((*e)[0]), static_cast<long>((*e)[1]), static_cast<long>((*e)[2]),
            static_cast<long>((*e)[3])};
}

bool ClientGeometry(const X11Session& x, Window w, Rect& inner, int& border) {
    Window root = 0, child = 0;
    int gx = 0, gy = 0, rx = 0, ry = 0;
    unsigned int width = 0, height = 0, bw = 0, depth = 0;
    if (!XGetGeometry(x.display, w, &root, &gx, &gy, &width, &height, &bw, &depth)) return false;
    if (!XTranslateCoordinates(x.display, w, x.root, 0, 0, &rx, &ry, &child)) return false;
    inner = {rx, ry, rx + static_cast<int>(width), ry + static_cast<int>(height)};
    border = static_cast<int>(bw);
    return true;
}

std::string WindowTitle(const X11Session& x, Window w) {
    if (auto name = ReadBytes(x.display, w, x.atoms.netWmName, x.atoms.utf8String)) return *name;
    return WmNameAsUtf8(x, w);
}
