/*
 * Wraps one desktop in another so that the program's own button presses leave a record while
 * callers go on using the plain Desktop interface. Calls go straight to the wrapped desktop with
 * their arguments and results untouched; only SendButton does more, combining the event loop's
 * tick count and the wrapped desktop's pointer position into a trace entry. Nothing is cached
 * here, so answers are as current as those underneath. A press sent directly to the wrapped
 * desktop bypasses the trace.
 */
#pragma once
#include "app/cycle/Trace.h"
#include "platform/Desktop.h"
#include "platform/EventLoop.h"

// Passes every call to the desktop underneath and writes each synthesised click
// (a button pressed by the program) to the trace, where the pointer is then.
class TracingDesktop : public Desktop {
public:
    // Keeps references only and owns none of the three: the desktop, the loop and the trace must
    // all outlive this object.
    TracingDesktop(Desktop& inner, EventLoop& loop, TraceLog& trace)
        : inner_(inner), loop_(loop), trace_(trace) {}

    std::vector<WindowId> TopLevelWindows() override { return inner_.TopLevelWindows(); }
    bool Exists(WindowId w) override { return inner_.Exists(w); }
    WindowId Root() override { return inner_.Root(); }
    std::string Title(WindowId w) override { return inner_.Title(w); }
    std::string ClassName(WindowId w) override { return inner_.ClassName(w); }
    std::string InstanceName(WindowId w) override { return inner_.InstanceName(w); }
    bool OuterRect(WindowId w, Rect& out) override { return inner_.OuterRect(w, out); }
    bool IsVisible(WindowId w) override { return inner_.IsVisible(w); }
    bool IsMinimised(WindowId w) override { return inner_.IsMinimised(w); }
    std::vector<WindowId> Descendants(WindowId w) override { return inner_.Descendants(w); }
    WindowId Parent(WindowId w) override { return inner_.Parent(w); }
    WindowId FindTopLevel(const std::string& className, const std::string& title) override {
        return inner_.FindTopLevel(className, title);
    }
    bool SetWindowClass(WindowId w, const std::string& instanceName, const std::string& className) override {
        return inner_.SetWindowClass(w, instanceName, className);
    }
    WindowId TopLevelAt(Point screen) override { return inner_.TopLevelAt(screen); }
    WindowId Foreground() override { return inner_.Foreground(); }
    bool IsForeground(WindowId w) override { return inner_.IsForeground(w); }
    bool Activate(WindowId w) override { return inner_.Activate(w); }
    bool ResizeKeepingPosition(WindowId w, std::int32_t width, std::int32_t height) override {
        return inner_.ResizeKeepingPosition(w, width, height);
    }
    Bitmap Capture(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override {
        return inner_.Capture(x, y, width, height);
    }
    // The caller's bitmap is handed on by reference, so the picture is not copied on its way
    // through this layer.
    bool CaptureInto(Bitmap& out, std::int32_t x, std::int32_t y, std::int32_t width,
                     std::int32_t height) override {
        return inner_.CaptureInto(out, x, y, width, height);
    }
    bool ScreenReadable() override { return inner_.ScreenReadable(); }
    bool CaptureWindowInto(Bitmap& out, WindowId w, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height) override {
        return inner_.CaptureWindowInto(out, w, x, y, width, height);
    }
    bool SnapshotInto(Bitmap& out, std::int32_t x, std::int32_t y, std::int32_t width,
                      std::int32_t height) override {
        return inner_.SnapshotInto(out, x, y, width, height);
    }
    // The asker pointer is passed on as given. Putting `this` in its place would make different
    // askers look like one to the desktop underneath.
    ScreenChange ChangeSinceLastAsked(const Rect& area, const void* asker) override {
        return inner_.ChangeSinceLastAsked(area, asker);
    }
    ScreenChange WindowChangeSinceLastAsked(WindowId w, const void* asker) override {
        return inner_.WindowChangeSinceLastAsked(w, asker);
    }
    // Has to carry the same pointer as the two change queries above, or the desktop underneath
    // would be told to forget an asker it was never given.
    void ForgetAsker(const void* asker) override { inner_.ForgetAsker(asker); }
    Size ScreenSize() override { return inner_.ScreenSize(); }
    std::vector<Rect> Monitors() override { return inner_.Monitors(); }
    Point CursorPos() override { return inner_.CursorPos(); }
    void SetCursorPos(Point screen) override { inner_.SetCursorPos(screen); }
    void MovePointerNormalised(std::int32_t nx, std::int32_t ny) override {
        inner_.MovePointerNormalised(nx, ny);
    }
    // Only the press is traced, so a press and its release make one entry: with the pointer at
    // (300, 200) and the tick count at 5000, `down` true logs a click at 5000 and (300, 200), and
    // `down` false logs nothing. Both reach the desktop underneath. The button is logged as
    // passed, without consulting ButtonsSwapped.
    void SendButton(MouseButton b, bool down) override {
        // Logged before the press is sent, so the time and place are those from before anything
        // can react to it.
        if (down) trace_.Click(loop_.TickCount(), inner_.CursorPos(), b);
        inner_.SendButton(b, down);
    }
    void SendKey(Key k, bool down) override { inner_.SendKey(k, down); }
    bool PrimaryButtonHeld() override { return inner_.PrimaryButtonHeld(); }
    bool ButtonsSwapped() override { return inner_.ButtonsSwapped(); }
    double DesktopScale() override { return inner_.DesktopScale(); }
    bool CastScreen(std::string& restoreToken, std::string& reason) override {
        return inner_.CastScreen(restoreToken, reason);
    }
    bool ScreenCastEnded(std::string& reason) override { return inner_.ScreenCastEnded(reason); }
    void ShowOwnWindowAt(WindowId w, Point place) override { inner_.ShowOwnWindowAt(w, place); }

private:
    Desktop& inner_;
    EventLoop& loop_;
    TraceLog& trace_;
};
