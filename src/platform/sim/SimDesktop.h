#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Desktop.h"
#include "platform/sim/SimEventLoop.h"

// A simulated desktop: windows with contents composited in z-order into one
// screen, a pointer with buttons, and a log of every synthesised event.
class SimDesktop : public Desktop {
public:
    // What a window shows: a picture of its outer size, or a painter asked for
    // its contents (width × height of the outer rectangle, filled with
    // DefaultWindowPixel beforehand) whenever the screen is read. A picture is drawn
    // from the window's top-left corner; what it does not cover shows DefaultWindowPixel.
    using Painter = std::function<void(Bitmap& contents)>;
    // A window's reaction to a click that lands on it: the release point in window
    // coordinates (from the outer rectangle's top-left corner) and the button as sent.
    // Called when press and release of that button happen on the same top-level window.
    using ClickHandler = std::function<void(Point windowPoint, MouseButton button)>;
    // A window's reaction to a key event sent while it is the foreground window.
    using KeyHandler = std::function<void(Key key, bool down)>;
    static constexpr std::uint32_t DefaultWindowPixel = 0xF0F0F0;

    struct Event {
        enum class Kind { Move, ButtonDown, ButtonUp, KeyDown, KeyUp, SetCursor };
        Kind kind = Kind::Move;
        std::uint64_t time = 0;       // SimEventLoop::Elapsed() when it happened
        Point screen;                 // pointer position after the event
        std::int32_t nx = 0, ny = 0;  // normalised units of a Move
        MouseButton button = MouseButton::Left;
        Key key = Key::Control;
        // Moves, buttons, SetCursor: the top-level window under the pointer (the root
        // when none); keys: the foreground window.
        WindowId target = NoWindow;
    };

    struct WindowSpec {
        std::string title;
        std::string className;
        std::string instanceName;
        Rect outer;  // screen pixels, right = left + width (children too)
        bool visible = true;
        bool minimised = false;
        WindowId parent = NoWindow;  // NoWindow: a top-level window
    };

    SimDesktop(SimEventLoop& loop, Size screen = {1920, 1080});

    // Windows. A new top-level window goes in front and, when visible, becomes the
    // foreground window. Children follow their parent: they are drawn over it, clipped
    // to it, moved with it, and shown only while it is; a new child goes in front of
    // its siblings. Answers NoWindow for a parent that does not exist.
    // These set-up calls never count towards VanishAfterCalls.
    WindowId AddWindow(const WindowSpec& spec);
    void RemoveWindow(WindowId w);  // and its descendants
    void SetContents(WindowId w, Bitmap contents);
    void SetPainter(WindowId w, Painter painter);
    void SetClickHandler(WindowId w, ClickHandler handler);
    void SetKeyHandler(WindowId w, KeyHandler handler);
    void MoveWindow(WindowId w, Rect outer);
    void SetTitle(WindowId w, std::string title);
    void SetVisible(WindowId w, bool visible);
    void SetMinimised(WindowId w, bool minimised);
    void RaiseToFront(WindowId w);
    // The window disappears the next time anything asks about it, after `calls` more calls.
    // A call is any Desktop call naming the window (Exists, Title, OuterRect, Activate...);
    // with 0 the very next one finds it gone.
    void VanishAfterCalls(WindowId w, int calls);
    // Background of the screen where no window is.
    void SetWallpaper(std::uint32_t pixel);
    // The monitors that show the screen, the primary one first; by default one showing all of it.
    void SetMonitors(std::vector<Rect> monitors) { monitors_ = std::move(monitors); }
    void SetButtonsSwapped(bool swapped);
    // As under XWayland, with false: the screen reads black, and each window is read from its
    // own pixels, whatever covers it.
    void SetScreenReadable(bool readable) { screenReadable_ = readable; }
    // The screen cast of a Wayland session's portal. Offered, CastScreen starts it, or fails with
    // `failure` where that is set, and gives the token `nextToken`; the tokens it was given are
    // kept in `asked`. While it runs the screen is readable.
    struct ScreenCastSim {
        bool offered = false;
        std::string failure;
        std::string nextToken;
        std::vector<std::string> asked;
        bool running = false;
        std::string ended;
    };
    ScreenCastSim& Cast() { return cast_; }
    // The cast ends, as when PipeWire or the portal stops: the screen cannot be read again.
    void EndScreenCast(const std::string& reason);
    // The scale the desktop asks programs to draw at; 1 by default.
    void SetDesktopScale(double scale) { desktopScale_ = scale; }

    // The user's hand: moves the pointer and holds buttons without logging synthesised events.
    void UserMovePointer(Point screen);
    void UserHoldPrimary(bool held);
    // Events of one kind, in order.
    std::vector<Event> EventsOf(Event::Kind kind) const;

    // What was synthesised, in order.
    const std::vector<Event>& Events() const { return events_; }
    void ClearEvents() { events_.clear(); }
    // The whole screen as composited now.
    Bitmap Screen();
    // Captures, snapshots included.
    std::uint64_t CaptureCount() const { return captures_; }
    // Off (the default), ChangeSinceLastAsked and WindowChangeSinceLastAsked answer Unknown, as
    // where the X server has no DAMAGE. On, they tell whether the rectangle, or the window's own
    // pixels, show other pixels than when last asked about, as the server tells what was drawn:
    // by composing them each time.
    void TrackDrawing(bool on);

    // Desktop. Pressing a button over a top-level window activates it, as window
    // managers do; activating a window raises it (a child: its top-level window).
    // Pointer positions are kept on the screen.
    std::vector<WindowId> TopLevelWindows() override;
    bool Exists(WindowId w) override;
    WindowId Root() override;
    std::string Title(WindowId w) override;
    std::string ClassName(WindowId w) override;
    std::string InstanceName(WindowId w) override;
    bool OuterRect(WindowId w, Rect& out) override;
    bool IsVisible(WindowId w) override;
    bool IsMinimised(WindowId w) override;
    std::vector<WindowId> Descendants(WindowId w) override;
    WindowId Parent(WindowId w) override;
    WindowId FindTopLevel(const std::string& className, const std::string& title) override;
    bool SetWindowClass(WindowId w, const std::string& instanceName, const std::string& className) override;
    WindowId TopLevelAt(Point screen) override;
    WindowId Foreground() override;
    bool Activate(WindowId w) override;
    bool ResizeKeepingPosition(WindowId w, std::int32_t width, std::int32_t height) override;
    Bitmap Capture(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
    bool CaptureInto(Bitmap& out, std::int32_t x, std::int32_t y, std::int32_t width,
                     std::int32_t height) override;
    bool ScreenReadable() override { return screenReadable_; }
    bool CastScreen(std::string& restoreToken, std::string& reason) override;
    bool ScreenCastEnded(std::string& reason) override;
    bool CaptureWindowInto(Bitmap& out, WindowId w, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height) override;
    ScreenChange ChangeSinceLastAsked(const Rect& area, const void* asker) override;
    ScreenChange WindowChangeSinceLastAsked(WindowId w, const void* asker) override;
    void ForgetAsker(const void* asker) override;
    Size ScreenSize() override;
    std::vector<Rect> Monitors() override { return monitors_.empty() ? Desktop::Monitors() : monitors_; }
    Point CursorPos() override;
    void SetCursorPos(Point screen) override;
    void MovePointerNormalised(std::int32_t nx, std::int32_t ny) override;
    void SendButton(MouseButton b, bool down) override;
    void SendKey(Key k, bool down) override;
    bool PrimaryButtonHeld() override;
    bool ButtonsSwapped() override;
    double DesktopScale() override { return desktopScale_; }

private:
    struct Window {
        WindowSpec spec;
        Bitmap contents;
        Painter painter;
        ClickHandler onClick;
        KeyHandler onKey;
        int vanishCountdown = -1;
        std::vector<WindowId> children;  // back to front
    };
    struct Press {
        bool down = false;
        WindowId target = NoWindow;
    };
    Window* Find(WindowId w);    // a call of the program: applies vanishing; null when gone
    Window* Lookup(WindowId w);  // the test's own view: no vanishing
    void Log(Event e);
    WindowId TopLevelOf(WindowId w);
    void RaiseTopLevel(WindowId top);
    void Erase(WindowId w);
    void ChooseForeground();
    void ShiftTree(WindowId w, std::int32_t dx, std::int32_t dy);
    bool ComposeInto(Bitmap& out, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    void Draw(WindowId w, Rect clip, Bitmap& out, Point origin);
    Press& PressOf(MouseButton b) { return presses_[b == MouseButton::Left ? 0 : 1]; }
    MouseButton PrimaryButton() const { return swapped_ ? MouseButton::Right : MouseButton::Left; }
    Point ClampToScreen(Point p) const;

    SimEventLoop& loop_;
    Size screen_;
    std::vector<Rect> monitors_;
    WindowId nextId_ = 2;  // 1 is the root
    std::map<WindowId, Window> windows_;
    std::vector<WindowId> zOrder_;  // top-level windows, front first
    WindowId foreground_ = NoWindow;
    Point cursor_{};
    bool userPrimary_ = false;
    bool swapped_ = false;
    std::uint32_t wallpaper_ = 0x202020;
    Press presses_[2];
    std::vector<Event> events_;
    std::uint64_t captures_ = 0;
    double desktopScale_ = 1.0;
    bool screenReadable_ = true;
    ScreenCastSim cast_;
    bool trackDrawing_ = false;
    // Each asker's last rectangle and what it showed then.
    std::map<const void*, std::pair<Rect, Bitmap>> asked_;
    std::map<const void*, std::pair<WindowId, Bitmap>> askedWindows_;
};
