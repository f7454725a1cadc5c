#pragma once
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <X11/Xlib.h>

#include "platform/Bitmap.h"
#include "platform/Geometry.h"

// What the end-to-end tests share: waiting, reading the program's trace, and the
// test's own view of the display and hand on the pointer.

constexpr const char* ZentaroCaption = "Zentaro 1.3 - Pogo version";

// Polls until `done` holds or the patience runs out.
bool Eventually(const std::function<bool()>& done,
                std::chrono::milliseconds patience = std::chrono::seconds(60));

struct TracedClick {
    Point screen;
    std::string button;
};

// The complete lines of the trace, split into ticks and clicks.
struct Trace {
    std::vector<std::string> ticks;
    std::vector<TracedClick> clicks;

    explicit Trace(const std::filesystem::path& path);
    // Whether a tick from the `from`th one on holds both texts.
    bool HasTick(const std::string& a, const std::string& b = "", std::size_t from = 0) const;
};

class Probe {
public:
    Probe();
    ~Probe();
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    Display* display() const { return display_; }
    Window root() const { return DefaultRootWindow(display_); }

    Point ClientOrigin(Window w);
    Point Pointer();
    void Warp(Point p);
    bool Viewable(Window w);
    // The client window with this title, or 0: a managed one, or, with no window manager, a
    // shown top-level one.
    Window ClientTitled(const std::string& title);
    // The window's outer rectangle on the screen, with the frame the window manager tells of
    // (_NET_FRAME_EXTENTS; none without a manager), right and bottom exclusive.
    Rect FrameRect(Window w);
    // Whether the window manager has framed the window (told its frame's extents).
    bool Framed(Window w);
    // The window the window manager calls active, or 0.
    Window ActiveWindow();
    // Asks the window manager to minimise the window, as its minimise button does.
    void Minimise(Window w);
    // Whether a client owns the selection (a tray host owns _NET_SYSTEM_TRAY_S0).
    bool SelectionOwned(const std::string& selection);
    // Asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW).
    void Close(Window w);
    // Moves the window as a user does: with the window manager, a drag of its title bar with
    // the pointer; without one, straight to the place (the frame's top-left corner).
    void MoveByHand(Window w, Point frameTopLeft);
    void Move(Window w, Point p);
    // The client area in screen pixels (right and bottom exclusive).
    Rect ClientRect(Window w);
    // Asks the window manager to activate the window, as a task bar would.
    void Activate(Window w);
    // Whether the window manager stacks `upper` above `lower`.
    bool StackedAbove(Window upper, Window lower);
    // Whether the screen shows the window (or its frame) at the point, in front of every other.
    bool ShownAt(Window w, Point p);
    // The frontmost shown pop-up (a window the manager does not handle, such as an open menu),
    // or 0.
    Window Popup();

    // The user's hand, through the XTEST extension: the program sees real pointer
    // motion and button events, and the window manager acts on them as on a mouse.
    void MovePointer(Point p);
    void PrimaryButton(bool down);
    // A key pressed and let go, by its keysym's name ("Return", "e"), with the modifiers named
    // held down meanwhile; and text typed key by key (letters, digits, '/', '-' and '.').
    void PressKey(const std::string& key, const std::vector<std::string>& held = {});
    // Whether the keyboard's focus is on the window: its program took it, so that the keys that
    // follow reach it as its active window's, not before the program has seen it active.
    bool HasKeyboard(Window w);
    void Type(const std::string& text);

    // Another program's plain window at `outer` (client area), managed and shown in front.
    Window OpenWindow(const std::string& title, const Rect& outer);
    // What the window shows in the rectangle (client coordinates, right and bottom
    // exclusive), as 0x00RRGGBB pixels.
    Bitmap Grab(Window w, const Rect& r);

private:
    Display* display_;
    std::vector<Window> opened_;
};
