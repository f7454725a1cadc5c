/*
 * Watches and drives a program from outside, through the trace file it writes and through an X
 * connection of the test's own. Facts about managed windows come from properties the window
 * manager sets; the tree of top-level windows serves where there is no manager and where the true
 * front-to-back order matters. Actions go out as X requests, client messages or XTEST input,
 * followed by XSync. That waits for the X server only, not for the program or the manager to
 * react, so a caller polls for the effect with Eventually. The Probe methods use the connection
 * unchecked, so a test looks at display() first.
 */
#include "EndToEnd.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "ZentaroProcess.h"

bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds patience) {
    const auto end = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One last look, so that a condition met during the final sleep still counts.
    return done();
}

namespace {
// A list of windows the window manager keeps on the root window.
std::vector<Window> RootWindowList(Display* display, const char* property) {
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    const Window root = DefaultRootWindow(display);
    const Atom list = XInternAtom(display, property, False);
    if (XGetWindowProperty(display, root, list, 0, 1024, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) != Success ||
        !data) {
        return {};
    }
    // Xlib hands over 32-bit property items as longs, the width of Window, so the buffer can be
    // read as Windows even where a long has 64 bits.
    const auto* windows = reinterpret_cast<const Window*>(data);
    std::vector<Window> out(windows, windows + count);
    XFree(data);
    return out;
}

// The frame's widths in the order left, right, top, bottom, or empty unless all four are there.
std::vector<long> FrameExtents(Display* display, Window w) {
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    if (XGetWindowProperty(display, w, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) != Success ||
        !data) {
        return {};
    }
    std::vector<long> out(reinterpret_cast<const long*>(data), reinterpret_cast<const long*>(data) + count);
    XFree(data);
    return out.size() == 4 ? out : std::vector<long>{};
}

// A manager that follows the EWMH convention puts this property on the root window. It is asked
// for anew on each call, so a manager that starts later is noticed.
bool ManagerRuns(Display* display) { return !RootWindowList(display, "_NET_SUPPORTING_WM_CHECK").empty(); }

std::optional<int> NumberAfter(const std::string& line, const std::string& key) {
    const auto at = line.find("\"" + key + "\":");
    if (at == std::string::npos) return std::nullopt;
    // The 3 skips the two quotes and the colon: for the key x in "x":412 the number starts 4
    // characters after the match. atoi stops at the first character that is no digit.
    return std::atoi(line.c_str() + at + key.size() + 3);
}
}  // namespace

Trace::Trace(const std::filesystem::path& path) {
    for (const std::string& line : ReadLines(path)) {
        // The program may still be writing its last line; without the closing brace it is left
        // out, and a Trace built later picks it up.
        if (line.empty() || line.back() != '}') continue;
        if (line.find(R"("kind":"click")") != std::string::npos) {
            const bool left = line.find(R"("button":"left")") != std::string::npos;
            clicks.push_back({{NumberAfter(line, "x").value_or(-1), NumberAfter(line, "y").value_or(-1)},
                              left ? "left" : "right"});
        } else {
            ticks.push_back(line);
        }
    }
}

// Both texts must stand in the same line and are matched as plain substrings, so they have to be
// spelled as the trace spells them, quotes included.
bool Trace::HasTick(const std::string& a, const std::string& b, std::size_t from) const {
    for (std::size_t i = from; i < ticks.size(); ++i) {
        if (ticks[i].find(a) != std::string::npos && ticks[i].find(b) != std::string::npos) return true;
    }
    return false;
}

// Windows of other programs come and go between two requests; an error about one is no failure.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The handler holds for the whole process, not just this connection. Xlib's default one would end
// the test at the first error.
Probe::Probe() : display_(XOpenDisplay(nullptr)) { XSetErrorHandler(IgnoreXError); }

Probe::~Probe() {
    if (!display_) return;
    for (Window w : opened_) XDestroyWindow(display_, w);
    XCloseDisplay(display_);
}

Point Probe::ClientOrigin(Window w) {
    int x = 0, y = 0;
    Window child;
    // A manager's frame becomes the window's parent, so the window's own position would be
    // relative to the frame; translating its corner to the root gives screen pixels either way.
    XTranslateCoordinates(display_, w, root(), 0, 0, &x, &y, &child);
    return {x, y};
}

Point Probe::Pointer() {
    Window r, c;
    int x = 0, y = 0, wx, wy;
    unsigned mask;
    XQueryPointer(display_, root(), &r, &c, &x, &y, &wx, &wy, &mask);
    return {x, y};
}

void Probe::Warp(Point p) {
    XWarpPointer(display_, None, root(), 0, 0, 0, 0, p.x, p.y);
    XSync(display_, False);
}

bool Probe::Viewable(Window w) {
    XWindowAttributes a;
    // The attributes are filled in only on success, so the result is tested first. IsViewable also
    // requires that all the window's ancestors are mapped.
    return XGetWindowAttributes(display_, w, &a) && a.map_state == IsViewable;
}

Window Probe::ClientTitled(const std::string& title) {
    std::vector<Window> clients = RootWindowList(display_, "_NET_CLIENT_LIST");
    const bool managed = ManagerRuns(display_);
    // With no manager there is no client list, so the root's direct children stand in for it.
    if (!managed) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) &&
            children) {
            clients.assign(children, children + count);
            XFree(children);
        }
    }
    for (Window w : clients) {
        // Unmanaged, a program's hidden windows are top-level windows too.
        if (!managed && !Viewable(w)) continue;
        char* name = nullptr;
        if (!XFetchName(display_, w, &name) || !name) continue;
        const bool found = title == name;
        XFree(name);
        if (found) return w;
    }
    return 0;
}

Rect Probe::FrameRect(Window w) {
    const Rect client = ClientRect(w);
    std::vector<long> f = FrameExtents(display_, w);
    if (f.empty()) f = {0, 0, 0, 0};
    // For a client area from (100, 120) to (500, 420) and extents 2, 2, 24, 2 the frame is (98,
    // 96) to (502, 422).
    return {client.left - static_cast<int>(f[0]), client.top - static_cast<int>(f[2]),
            client.right + static_cast<int>(f[1]), client.bottom + static_cast<int>(f[3])};
}

// Without a manager no frame will come, so the answer is true at once and a test waiting for it
// goes on.
bool Probe::Framed(Window w) { return !ManagerRuns(display_) || !FrameExtents(display_, w).empty(); }

Window Probe::ActiveWindow() {
    const std::vector<Window> active = RootWindowList(display_, "_NET_ACTIVE_WINDOW");
    return active.empty() ? 0 : active.front();
}

void Probe::Minimise(Window w) {
    XIconifyWindow(display_, w, DefaultScreen(display_));
    XSync(display_, False);
}

bool Probe::SelectionOwned(const std::string& selection) {
    return XGetSelectionOwner(display_, XInternAtom(display_, selection.c_str(), False)) != 0;
}

void Probe::Close(Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With no event mask the server delivers the message to the client that created the window,
    // whatever events that client selected.
    XSendEvent(display_, w, False, NoEventMask, &e);
    XSync(display_, False);
}

void Probe::MoveByHand(Window w, Point frameTopLeft) {
    if (!ManagerRuns(display_)) {
        Move(w, frameTopLeft);
        return;
    }
    // Held on the title bar, left of the buttons at its right end.
    const Rect frame = FrameRect(w);
    // Half the title bar's height: with the frame's top at 96 and the client area's at 120, the
    // grip is 12 pixels down. The same offset is added to both ends, so the frame's corner and not
    // the pointer ends at frameTopLeft.
    const Point grip{40, (ClientRect(w).top - frame.top) / 2};
    const Point from{frame.left + grip.x, frame.top + grip.y};
    const Point to{frameTopLeft.x + grip.x, frameTopLeft.y + grip.y};
    MovePointer(from);
    PrimaryButton(true);
    constexpr int Steps = 20;
    for (int i = 1; i <= Steps; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Multiplying before dividing makes the last step land exactly on `to`: from 100 to 150
        // the first step is at 102 and the twentieth at 150. The whole drag takes about 400 ms.
        MovePointer({from.x + (to.x - from.x) * i / Steps, from.y + (to.y - from.y) * i / Steps});
    }
    // The server keeps a synthetic button down until it is released, which would turn later motion
    // into a drag.
    PrimaryButton(false);
}

void Probe::Move(Window w, Point p) {
    // A window manager can intercept this request and place the window differently, so the
    // position is worth reading back.
    XMoveWindow(display_, w, p.x, p.y);
    XSync(display_, False);
}

Rect Probe::ClientRect(Window w) {
    const Point origin = ClientOrigin(w);
    XWindowAttributes a{};
    XGetWindowAttributes(display_, w, &a);
    return {origin.x, origin.y, origin.x + a.width, origin.y + a.height};
}

void Probe::Activate(Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    // Source indication 2 marks a direct user action, as from a pager; managers may treat an
    // application's own request more strictly.
    e.xclient.data.l[0] = 2;
    e.xclient.data.l[1] = CurrentTime;
    // Sent to the root window with the substructure masks, because that is where a window manager
    // listens for such requests.
    XSendEvent(display_, root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(display_, False);
}

bool Probe::StackedAbove(Window upper, Window lower) {
    // Bottom to top.
    const std::vector<Window> stacking = RootWindowList(display_, "_NET_CLIENT_LIST_STACKING");
    const auto upperAt = std::find(stacking.begin(), stacking.end(), upper);
    const auto lowerAt = std::find(stacking.begin(), stacking.end(), lower);
    // A window missing from the list makes the answer false in either order, so a false result
    // alone does not prove the opposite stacking.
    return upperAt != stacking.end() && lowerAt != stacking.end() && upperAt > lowerAt;
}

namespace {
// The top-level windows, bottom to top.
std::vector<Window> Stacking(Display* display) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) || !children)
        return {};
    std::vector<Window> out(children, children + count);
    XFree(children);
    return out;
}
}  // namespace

bool Probe::ShownAt(Window w, Point p) {
    // The top-level window holding `w`: its frame, or itself without a manager.
    Window top = w;
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, top, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        // The climb ends at the root's direct child, the only level that can be compared with the
        // stacking list.
        if (parent == root) break;
        top = parent;
    }
    const std::vector<Window> stacking = Stacking(display_);
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(display_, *it, &a) || a.map_state != IsViewable) continue;
        // The position is the border's outer corner, but width and height leave the border out: at
        // x = 10, 100 wide with a border of 1, the window covers 10 to 111.
        const int border = a.border_width;
        if (p.x < a.x || p.y < a.y || p.x >= a.x + a.width + 2 * border || p.y >= a.y + a.height + 2 * border)
            continue;
        // Going from front to back, the first shown window that contains the point decides,
        // whichever it is.
        return *it == top;
    }
    return false;
}

Window Probe::Popup() {
    const std::vector<Window> stacking = Stacking(display_);
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(display_, *it, &a) || a.map_state != IsViewable || !a.override_redirect)
            continue;
        // A window manager keeps a tiny one off the screen.
        if (a.x + a.width > 0 && a.y + a.height > 0 && a.width > 1 && a.height > 1) return *it;
    }
    return 0;
}

void Probe::MovePointer(Point p) {
    // The last argument of the XTEST calls is a delay in milliseconds; CurrentTime is 0, so the
    // event happens at once.
    XTestFakeMotionEvent(display_, DefaultScreen(display_), p.x, p.y, CurrentTime);
    XSync(display_, False);
}

void Probe::PrimaryButton(bool down) {
    XTestFakeButtonEvent(display_, Button1, down ? True : False, CurrentTime);
    XSync(display_, False);
}

void Probe::PressKey(const std::string& key, const std::vector<std::string>& held) {
    // A keycode stands for a key, not a character: "A" and "a" usually share one, so a capital
    // needs a shift key among `held`.
    const auto code = [this](const std::string& name) {
        return XKeysymToKeycode(display_, XStringToKeysym(name.c_str()));
    };
    for (const std::string& h : held) XTestFakeKeyEvent(display_, code(h), True, CurrentTime);
    XTestFakeKeyEvent(display_, code(key), True, CurrentTime);
    XTestFakeKeyEvent(display_, code(key), False, CurrentTime);
    // Modifiers go up in the reverse order, after the key itself, so the key's release is still
    // seen with them held.
    for (auto h = held.rbegin(); h != held.rend(); ++h)
        XTestFakeKeyEvent(display_, code(*h), False, CurrentTime);
    XSync(display_, False);
}

bool Probe::HasKeyboard(Window w) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    // Focus on a child of the window does not count.
    return focus == w;
}

void Probe::Type(const std::string& text) {
    for (const char c : text) {
        // Letters and digits are their own keysym names, while these punctuation marks have names
        // in words.
        PressKey(c == '/' ? "slash" : c == '-' ? "minus" : c == '.' ? "period" : std::string(1, c));
        // One key at a time, as a hand types: the program reads each before the next.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

Window Probe::OpenWindow(const std::string& title, const Rect& outer) {
    const int screen = DefaultScreen(display_);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = WhitePixel(display_, screen);
    const Window w = XCreateWindow(display_, root(), outer.left, outer.top,
                                   static_cast<unsigned>(outer.right - outer.left),
                                   static_cast<unsigned>(outer.bottom - outer.top), 0, CopyFromParent,
                                   InputOutput, CopyFromParent, CWBackPixel, &attributes);
    XStoreName(display_, w, title.c_str());
    XSizeHints size{};
    // USPosition tells the manager that the user chose the place, so that it keeps it instead of
    // picking its own.
    size.flags = USPosition;
    size.x = outer.left;
    size.y = outer.top;
    XSetWMNormalHints(display_, w, &size);
    XMapRaised(display_, w);
    XSync(display_, False);
    opened_.push_back(w);
    return w;
}

Bitmap Probe::Grab(Window w, const Rect& r) {
    const int width = r.right - r.left, height = r.bottom - r.top;
    XImage* image = XGetImage(display_, w, r.left, r.top, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    // The server refuses a window that is not viewable or a rectangle beyond its edges; with
    // errors ignored, that arrives here as null and gives an empty Bitmap.
    if (!image) return {};
    Bitmap out(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            out.Set(x, y, static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
        }
    }
    XDestroyImage(image);
    return out;
}
