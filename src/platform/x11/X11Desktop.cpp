#include "platform/x11/X11Desktop.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include "platform/x11/DesktopResources.h"
#include "platform/x11/X11Capture.h"
#include "platform/x11/X11Drawing.h"
#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11Session.h"
#include "platform/x11/X11Windows.h"

namespace {
Window Xid(WindowId w) { return static_cast<Window>(w); }
}  // namespace

X11Desktop::X11Desktop(std::unique_ptr<X11Session> session, bool screenReadable)
    : x_(std::move(session)),
      screenReadable_(screenReadable),
      grabber_(std::make_unique<ScreenGrabber>(*x_)),
      drawing_(std::make_unique<DrawingWatch>(*x_)) {}

X11Desktop::~X11Desktop() {
    // A click cut short (the program told to end between press and release) would leave the
    // player's button held down for every program on the desktop.
    if (x_ && x_->display) {
        if (held_[0]) SendButton(MouseButton::Left, false);
        if (held_[1]) SendButton(MouseButton::Right, false);
        XSync(x_->display, False);
    }
    // Both let go of what the server holds for them through the connection, so they go first.
    drawing_.reset();
    grabber_.reset();
    x_.reset();
}

std::vector<WindowId> X11Desktop::TopLevelWindows() {
    std::optional<std::vector<unsigned long>> stacking;
    {
        ErrorTrap trap(x_->display);
        stacking = ReadLongs(x_->display, x_->root, x_->atoms.clientListStacking, XA_WINDOW);
    }
    if (!stacking) return TopLevelWindowsFromTree();
    // The manager lists its clients bottom to top.
    std::vector<WindowId> out;
    for (auto it = stacking->rbegin(); it != stacking->rend(); ++it)
        if (*it != 0) out.push_back(*it);
    return out;
}

std::vector<WindowId> X11Desktop::TopLevelWindowsFromTree() {
    ErrorTrap trap(x_->display);
    const std::vector<Window> children = ChildrenOf(x_->display, x_->root);
    std::vector<WindowId> out;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (Window client = ClientBelow(*x_, *it)) {
            out.push_back(client);
            continue;
        }
        // Without a window manager the shown windows of the root are the top-level ones;
        // with one, windows holding no client are its own.
        XWindowAttributes a{};
        if (XGetWindowAttributes(x_->display, *it, &a) && !a.override_redirect && a.map_state == IsViewable &&
            !ReadLongs(x_->display, x_->root, x_->atoms.clientList, XA_WINDOW))
            out.push_back(*it);
    }
    return out;
}

bool X11Desktop::Exists(WindowId w) {
    if (!PlausibleWindow(w)) return false;
    ErrorTrap trap(x_->display);
    XWindowAttributes a{};
    const bool ok = XGetWindowAttributes(x_->display, Xid(w), &a);
    return !trap.FailedWithReplies() && ok;
}

WindowId X11Desktop::Root() { return x_->root; }

std::string X11Desktop::Title(WindowId w) {
    if (!PlausibleWindow(w)) return {};
    ErrorTrap trap(x_->display);
    std::string title = WindowTitle(*x_, Xid(w));
    return trap.FailedWithReplies() ? std::string() : title;
}

namespace {
// res_class, or res_name when `instance` is set.
std::string ClassPart(Display* display, Window w, bool instance) {
    XClassHint hint{};
    if (!XGetClassHint(display, w, &hint)) return {};
    std::string out;
    if (const char* part = instance ? hint.res_name : hint.res_class) out = part;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return out;
}
}  // namespace

std::string X11Desktop::ClassName(WindowId w) {
    if (!PlausibleWindow(w)) return {};
    ErrorTrap trap(x_->display);
    std::string name = ClassPart(x_->display, Xid(w), false);
    return trap.FailedWithReplies() ? std::string() : name;
}

std::string X11Desktop::InstanceName(WindowId w) {
    if (!PlausibleWindow(w)) return {};
    ErrorTrap trap(x_->display);
    std::string name = ClassPart(x_->display, Xid(w), true);
    return trap.FailedWithReplies() ? std::string() : name;
}

bool X11Desktop::OuterRect(WindowId w, Rect& out) {
    if (!PlausibleWindow(w)) return false;
    if (w == x_->root) {
        const Size s = ScreenSize();
        out = {0, 0, s.width, s.height};
        return true;
    }
    return OuterRectOf(*x_, Xid(w), out);
}

namespace {
bool Minimised(const X11Session& x, Window w) {
    if (auto states = ReadLongs(x.display, w, x.atoms.netWmState, XA_ATOM)) {
        if (std::find(states->begin(), states->end(), x.atoms.netWmStateHidden) != states->end()) return true;
    }
    auto state = ReadWmState(x, w);
    return state && *state == IconicState;
}
}  // namespace

bool X11Desktop::IsMinimised(WindowId w) {
    if (!PlausibleWindow(w)) return false;
    ErrorTrap trap(x_->display);
    const bool minimised = Minimised(*x_, Xid(w));
    return !trap.FailedWithReplies() && minimised;
}

// A minimised window counts as visible, as it does on the desktops the game
// logic was written for: it is shown, only iconified, and so are its children.
// Only windows that are unmapped themselves (or whose frame is hidden for any
// other reason, such as another virtual desktop) are not visible.
bool X11Desktop::IsVisible(WindowId w) {
    if (!PlausibleWindow(w)) return false;
    ErrorTrap trap(x_->display);
    XWindowAttributes a{};
    if (!XGetWindowAttributes(x_->display, Xid(w), &a)) return false;
    bool visible = a.map_state == IsViewable;
    if (!visible) {
        const Window client = ClientAncestor(*x_, Xid(w));
        // The manager may unmap a client when it iconifies it.
        const bool shownAsIcon = client == Xid(w) || a.map_state == IsUnviewable;
        visible = client && shownAsIcon && Minimised(*x_, client);
    }
    return !trap.FailedWithReplies() && visible;
}

std::vector<WindowId> X11Desktop::Descendants(WindowId w) {
    if (!PlausibleWindow(w)) return {};
    ErrorTrap trap(x_->display);
    std::vector<WindowId> out;
    // Depth first, parents before children, siblings front to back.
    std::vector<Window> pending;
    auto pushChildren = [&](Window parent) {
        for (Window child : ChildrenOf(x_->display, parent)) pending.push_back(child);
    };
    pushChildren(Xid(w));
    while (!pending.empty()) {
        const Window next = pending.back();
        pending.pop_back();
        out.push_back(next);
        pushChildren(next);
    }
    // A window gone in the middle leaves the answer unreliable.
    if (trap.FailedWithReplies() && !Exists(w)) return {};
    return out;
}

WindowId X11Desktop::Parent(WindowId w) {
    if (!PlausibleWindow(w) || w == x_->root) return NoWindow;
    ErrorTrap trap(x_->display);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x_->display, Xid(w), &root, &parent, &children, &count)) return NoWindow;
    if (children) XFree(children);
    // A managed client's parent is the manager's frame; to the program it is a top-level window.
    const bool client = ReadWmState(*x_, Xid(w)).has_value();
    if (trap.FailedWithReplies()) return NoWindow;
    return client ? x_->root : parent;
}

// Clients set their class before they map a window and keep it (ICCCM), and X ids are
// not handed out again while the window lives; windows no longer listed are forgotten.
WindowId X11Desktop::FindTopLevel(const std::string& className, const std::string& title) {
    std::unordered_map<WindowId, std::string> classes;
    WindowId found = NoWindow;
    for (WindowId w : TopLevelWindows()) {
        const auto known = knownClasses_.find(w);
        std::string name = known != knownClasses_.end() ? std::move(known->second) : ClassName(w);
        if (found == NoWindow && name == className && Title(w) == title) found = w;
        classes.emplace(w, std::move(name));
    }
    knownClasses_ = std::move(classes);
    return found;
}

bool X11Desktop::SetWindowClass(WindowId w, const std::string& instanceName, const std::string& className) {
    if (!PlausibleWindow(w) || w == x_->root) return false;
    ErrorTrap trap(x_->display);
    std::string instance = instanceName;
    std::string name = className;
    XClassHint hint{instance.data(), name.data()};
    XSetClassHint(x_->display, Xid(w), &hint);
    if (trap.FailedWithReplies()) return false;
    knownClasses_.insert_or_assign(w, className);
    return true;
}

WindowId X11Desktop::TopLevelAt(Point screen) {
    for (WindowId w : TopLevelWindows()) {
        Rect r;
        if (!IsVisible(w) || IsMinimised(w) || !OuterRect(w, r)) continue;
        if (ExclusiveContains(r, screen)) return w;
    }
    return x_->root;
}

WindowId X11Desktop::Foreground() {
    ErrorTrap trap(x_->display);
    if (auto active = ReadLongs(x_->display, x_->root, x_->atoms.activeWindow, XA_WINDOW))
        return active->empty() ? NoWindow : WindowId{(*active)[0]};
    // No EWMH manager: the window with the input focus, as its top-level client.
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x_->display, &focus, &revert);
    if (focus == None || focus == PointerRoot || focus == x_->root) return NoWindow;
    const Window client = ClientAncestor(*x_, focus);
    if (trap.FailedWithReplies()) return NoWindow;
    return client ? client : focus;
}

bool X11Desktop::IsForeground(WindowId w) {
    const WindowId front = Foreground();
    if (front == w) return true;
    return !screenReadable_ && front == NoWindow && Exists(w);
}

bool X11Desktop::Activate(WindowId w) {
    if (!Exists(w) || w == x_->root) return false;
    ErrorTrap trap(x_->display);
    if (ReadLongs(x_->display, x_->root, x_->atoms.activeWindow, XA_WINDOW)) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = Xid(w);
        e.xclient.message_type = x_->atoms.activeWindow;
        e.xclient.format = 32;
        e.xclient.data.l[0] = 2;  // a pager-like request, which managers do not refuse as focus stealing
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(x_->display, x_->root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    } else {
        XRaiseWindow(x_->display, Xid(w));
        XSetInputFocus(x_->display, Xid(w), RevertToParent, CurrentTime);
    }
    return !trap.Failed();
}

bool X11Desktop::ResizeKeepingPosition(WindowId w, std::int32_t width, std::int32_t height) {
    if (!PlausibleWindow(w) || w == x_->root || width <= 0 || height <= 0) return false;
    ErrorTrap trap(x_->display);
    Rect inner;
    int border = 0;
    if (!ClientGeometry(*x_, Xid(w), inner, border)) return false;
    const FrameExtents f = FrameExtentsOf(*x_, Xid(w));
    // The size asked for includes the frame; the client gets what is left, at least a pixel.
    const long clientWidth = std::max<long>(1, width - f.left - f.right - 2L * border);
    const long clientHeight = std::max<long>(1, height - f.top - f.bottom - 2L * border);
    XResizeWindow(x_->display, Xid(w), static_cast<unsigned>(clientWidth),
                  static_cast<unsigned>(clientHeight));
    return !trap.Failed();
}

Bitmap X11Desktop::Capture(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    Bitmap out;
    CaptureInto(out, x, y, width, height);
    return out;
}

bool X11Desktop::CaptureInto(Bitmap& out, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height) {
    if (!SnapshotInto(out, x, y, width, height)) return false;
    ClearTopBytes(out);
    return true;
}

bool X11Desktop::SnapshotInto(Bitmap& out, std::int32_t x, std::int32_t y, std::int32_t width,
                              std::int32_t height) {
    // A rectangle too big to hold is a failed capture, not an exception in the game logic.
    try {
        return grabber_->Grab(out, x, y, width, height);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    out = Bitmap();
    return false;
}

std::vector<Rect> X11Desktop::Monitors() {
    // Asked each time, as the screen's size: monitors come and go while we run.
    int event = 0, error = 0, major = 0, minor = 0;
    std::vector<Rect> monitors;
    if (XRRQueryExtension(x_->display, &event, &error) && XRRQueryVersion(x_->display, &major, &minor) &&
        (major > 1 || (major == 1 && minor >= 5))) {
        ErrorTrap trap(x_->display);
        int count = 0;
        if (XRRMonitorInfo* info = XRRGetMonitors(x_->display, x_->root, True, &count)) {
            for (int i = 0; i < count; ++i) {
                const Rect r{info[i].x, info[i].y, info[i].x + info[i].width, info[i].y + info[i].height};
                if (r.right <= r.left || r.bottom <= r.top) continue;
                if (info[i].primary) {
                    monitors.insert(monitors.begin(), r);
                } else {
                    monitors.push_back(r);
                }
            }
            XRRFreeMonitors(info);
        }
        if (trap.FailedWithReplies()) monitors.clear();
    }
    if (monitors.empty()) return Desktop::Monitors();
    return monitors;
}

Size X11Desktop::ScreenSize() { return RootSize(*x_); }

double X11Desktop::DesktopScale() {
    std::optional<std::string> resources;
    {
        ErrorTrap trap(x_->display);
        resources = ReadBytes(x_->display, x_->root, XA_RESOURCE_MANAGER, XA_STRING);
    }
    return resources ? ScaleOfResources(*resources) : 1.0;
}

void X11Desktop::UseSharedMemory(bool on) { grabber_->UseSharedMemory(on); }

bool X11Desktop::SharedMemoryInUse() const { return grabber_->SharedMemoryInUse(); }

ScreenChange X11Desktop::ChangeSinceLastAsked(const Rect& area, const void* asker) {
    return drawing_->ChangeSinceLastAsked(area, asker);
}

ScreenChange X11Desktop::WindowChangeSinceLastAsked(WindowId w, const void* asker) {
    if (!PlausibleWindow(w) || w == x_->root) return ScreenChange::Unknown;
    return drawing_->WindowChangeSinceLastAsked(static_cast<Window>(w), asker);
}

void X11Desktop::ForgetAsker(const void* asker) { drawing_->ForgetAsker(asker); }

bool X11Desktop::WatchesDrawing() const { return drawing_->Active(); }
