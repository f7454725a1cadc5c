/*
 * Opens a display connection of its own, builds windows whose background the server paints from a
 * computed pattern, and polls until server and window manager have caught up. TestWindow sends its
 * requests through the XClient it is given and keeps a reference to it, so the client must outlive
 * the window. Xlib buffers requests, so each path here ends in a sync or in WaitUntil, which
 * flushes before it sleeps. The root tile functions use the same pattern pixmap to give the
 * desktop behind the windows known colours.
 */
#include "XClient.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <stdexcept>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

XClient::XClient() : display_(XOpenDisplay(nullptr)) {
    // A throw here means the destructor never runs, so XCloseDisplay is not handed a null display.
    if (!display_) throw std::runtime_error("the test client cannot open DISPLAY");
}

XClient::~XClient() { XCloseDisplay(display_); }

bool XClient::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the clock, so it runs at least once even with a zero limit,
    // and once more after the last sleep.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        // Requests still in Xlib's buffer would otherwise stay there during the sleep, and the
        // answer waited for could not come.
        XFlush(display_);
        pollfd p{ConnectionNumber(display_), POLLIN, 0};
        // The 20 ms cap matters because some conditions change without an event to this client,
        // and events already read into Xlib's queue no longer wake the poll.
        poll(&p, 1, 20);
        // Moves what has arrived from the socket to Xlib's queue without removing events. Left
        // unread, it would keep the socket readable and turn the loop into a busy spin.
        XEventsQueued(display_, QueuedAfterReading);
    }
    return true;
}

bool XClient::WaitForEvent(Window w, int type, XEvent& event, std::chrono::milliseconds limit) {
    // Takes only the matching event out; others stay queued for later calls. The window must have
    // selected the type in its event mask, and `event` is meaningful only when the result is true.
    return WaitUntil([&] { return XCheckTypedWindowEvent(display_, w, type, &event) == True; }, limit);
}

std::vector<long> XClient::Longs(Window w, const char* property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> out;
    // Reads at most 1024 items of 32 bits. A property that does not exist still yields Success,
    // but with null data, so it comes back as an empty vector.
    if (XGetWindowProperty(display_, w, AtomOf(property), 0, 1024, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
        if (format == 32) {
            // Xlib delivers format 32 items as C longs, even where a long has 64 bits, so the
            // array must not be read as 32-bit integers.
            const long* items = reinterpret_cast<const long*>(data);
            out.assign(items, items + count);
        }
        XFree(data);
    }
    return out;
}

Atom XClient::AtomOf(const char* name) { return XInternAtom(display_, name, False); }

// Red and green carry the low bytes of x and y; blue stays within 0x40 to 0x7f, which rules out
// black. For (10, 20), 30 + 100 = 130 leaves 2 after the mask, giving 0x0A1442.
std::uint32_t GradientPattern(int x, int y) {
    return (static_cast<std::uint32_t>(x & 0xff) << 16) | (static_cast<std::uint32_t>(y & 0xff) << 8) |
           static_cast<std::uint32_t>(0x40 + ((x * 3 + y * 5) & 0x3f));
}

namespace {
// A pixmap of the pattern, for the server to paint as the window's background.
Pixmap PatternPixmap(Display* d, int width, int height, const Pattern& pattern) {
    const int screen = DefaultScreen(d);
    // The depth has to equal that of the window using the pixmap as background, or the server
    // rejects it. The caller frees the pixmap.
    Pixmap pixmap =
        XCreatePixmap(d, RootWindow(d, screen), static_cast<unsigned>(width), static_cast<unsigned>(height),
                      static_cast<unsigned>(DefaultDepth(d, screen)));
    // Must come from malloc, since XDestroyImage releases it with free. The default 320 × 240
    // window takes 307200 bytes.
    auto* pixels = static_cast<char*>(std::malloc(static_cast<std::size_t>(width) * height * 4));
    XImage* image =
        XCreateImage(d, DefaultVisual(d, screen), static_cast<unsigned>(DefaultDepth(d, screen)), ZPixmap, 0,
                     pixels, static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) XPutPixel(image, x, y, pattern(x, y));
    GC gc = XCreateGC(d, pixmap, 0, nullptr);
    XPutImage(d, pixmap, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFreeGC(d, gc);
    XDestroyImage(image);  // frees the pixels too
    return pixmap;
}
}  // namespace

TestWindow::TestWindow(XClient& client, const WindowSpec& spec) : client_(client) {
    Display* d = client.display();
    const int width = spec.place.right - spec.place.left;
    const int height = spec.place.bottom - spec.place.top;
    const Window parent = spec.parent ? spec.parent : client.root();
    Pixmap background = PatternPixmap(d, width, height, spec.pattern);
    // The border width passed below is 0, so the window's origin is also that of its client area.
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = background;
    attributes.event_mask = spec.eventMask;
    id_ = XCreateWindow(d, parent, spec.place.left, spec.place.top, static_cast<unsigned>(width),
                        static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                        CWBackPixmap | CWEventMask, &attributes);
    // The server keeps the pixmap alive while the window uses it; only our id is given up.
    XFreePixmap(d, background);

    // Names, class and size hints are all set before mapping, because the manager reads them when
    // it takes the window over.
    if (!spec.wmName.empty()) XStoreName(d, id_, spec.wmName.c_str());
    if (!spec.netWmName.empty()) {
        XChangeProperty(d, id_, client.AtomOf("_NET_WM_NAME"), client.AtomOf("UTF8_STRING"), 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(spec.netWmName.data()),
                        static_cast<int>(spec.netWmName.size()));
    }
    XClassHint hint{const_cast<char*>(spec.instanceName.c_str()), const_cast<char*>(spec.className.c_str())};
    XSetClassHint(d, id_, &hint);
    // Placed where the test says, not where the manager would like.
    XSizeHints size{};
    size.flags = USPosition | USSize;
    size.x = spec.place.left;
    size.y = spec.place.top;
    size.width = width;
    size.height = height;
    XSetWMNormalHints(d, id_, &size);

    if (!spec.map) {
        XSync(d, False);
        return;
    }
    XMapWindow(d, id_);
    // Managers handle only children of the root. A nested window would never get frame extents,
    // and the wait below would run out.
    if (spec.parent) {
        XSync(d, False);
        return;
    }
    const Window w = id_;
    const bool shown = client.WaitUntil(
        [&] {
            // Both conditions are needed: viewable means the window and its ancestors are mapped,
            // and four extents mean the manager has published the frame's sizes.
            XWindowAttributes a{};
            return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable &&
                   client.Longs(w, "_NET_FRAME_EXTENTS").size() == 4;
        },
        spec.shownWithin);
    if (!shown) throw std::runtime_error("the window manager did not show the test window");
    managed_ = true;
}

TestWindow::~TestWindow() { Destroy(); }

void TestWindow::Destroy() {
    // A second call, such as the destructor's after an explicit Destroy, does nothing.
    if (!id_) return;
    XDestroyWindow(client_.display(), id_);
    XSync(client_.display(), False);
    if (managed_) {
        const Window gone = id_;
        // Keeps a later test from meeting this window in the manager's list. The result is
        // ignored, so a timeout does not throw out of the destructor.
        client_.WaitUntil([&] {
            const std::vector<long> clients = client_.Longs(client_.root(), "_NET_CLIENT_LIST");
            return std::find(clients.begin(), clients.end(), static_cast<long>(gone)) == clients.end();
        });
    }
    id_ = 0;
}

Rect TestWindow::ClientRect() const {
    Display* d = client_.display();
    XWindowAttributes a{};
    XGetWindowAttributes(d, id_, &a);
    int x = 0, y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, which is the manager's frame once the
    // window is framed, so the origin is translated to the root instead.
    XTranslateCoordinates(d, id_, client_.root(), 0, 0, &x, &y, &child);
    return {x, y, x + a.width, y + a.height};
}

std::vector<long> TestWindow::FrameExtents() const { return client_.Longs(id_, "_NET_FRAME_EXTENTS"); }

// The mask wraps negative coordinates too: -1 becomes 63. For (70, 3), x wraps to 6, red is 26 and
// green 13, giving 0x1A0DC8. Blue 0xc8 lies above the range of GradientPattern, so the two never
// share a colour.
std::uint32_t RootTile(int x, int y) {
    x &= 63;
    y &= 63;
    return (static_cast<std::uint32_t>(x * 4 + 2) << 16) | (static_cast<std::uint32_t>(y * 4 + 1) << 8) |
           0xc8;
}

void PaintRootTile(XClient& client) {
    Display* d = client.display();
    Pixmap tile = PatternPixmap(d, 64, 64, [](int x, int y) { return RootTile(x, y); });
    XSetWindowBackgroundPixmap(d, client.root(), tile);
    // A new background is not painted over what is already there; the clear makes it visible.
    XClearWindow(d, client.root());
    XFreePixmap(d, tile);
    XSync(d, False);
}

void ClearRootTile(XClient& client) {
    Display* d = client.display();
    XSetWindowBackground(d, client.root(), BlackPixel(d, DefaultScreen(d)));
    XClearWindow(d, client.root());
    XSync(d, False);
}

unsigned XClient::PointerButtons() const {
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &x, &y, &mask);
    // The mask also reports modifier keys and the wheel buttons 4 and 5, which are dropped here.
    return mask & (Button1Mask | Button2Mask | Button3Mask);
}
