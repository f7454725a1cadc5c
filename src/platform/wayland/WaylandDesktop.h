#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Desktop.h"

class ScreenCastSession;
class VirtualPointer;

// The desktop of a Wayland session, where the browser may be a native Wayland window that X11
// programs cannot see. The program's own windows stay X11 ones (through XWayland), so that they
// can still be placed and raised: everything about them is asked of `own`. Once the screen is
// cast through the desktop portal, the cast monitor is one more top-level window, behind the X11
// ones, in which the game is searched for as within any window; the screen is read from the
// cast's newest frame, and the pointer is driven through the portal's remote desktop where the
// desktop offers it, otherwise through the compositor's virtual pointer (wlroots).
//
// Wayland tells no program where the pointer is. Where the pointer was last put, by this program
// or by the user over an X11 window (which XWayland sees), is taken for where it is: a move the
// user makes over a Wayland window is not seen.
class WaylandDesktop : public Desktop {
public:
    // `whileAsked` is called over and over while the desktop asks the player to share the screen:
    // it keeps the program's windows alive.
    WaylandDesktop(Desktop& own, std::function<void()> whileAsked);
    ~WaylandDesktop() override;

    // The window of the cast monitor: outside the range of X11 window ids.
    static constexpr WindowId CastWindow = WindowId{1} << 40;

    bool CastScreen(std::string& restoreToken, std::string& reason) override;
    bool ScreenCastEnded(std::string& reason) override;
    // On sway, through its IPC; elsewhere the window system's move does it.
    void ShowOwnWindowAt(WindowId w, Point place) override;

    std::vector<WindowId> TopLevelWindows() override;
    bool Exists(WindowId w) override;
    WindowId Root() override { return own_.Root(); }
    std::string Title(WindowId w) override;
    std::string ClassName(WindowId w) override;
    std::string InstanceName(WindowId w) override;
    bool OuterRect(WindowId w, Rect& out) override;
    bool IsVisible(WindowId w) override;
    bool IsMinimised(WindowId w) override;
    std::vector<WindowId> Descendants(WindowId w) override;
    WindowId Parent(WindowId w) override;
    WindowId FindTopLevel(const std::string& className, const std::string& title) override;
    bool SetWindowClass(WindowId w, const std::string& instanceName, const std::string& className) override {
        return own_.SetWindowClass(w, instanceName, className);
    }
    WindowId TopLevelAt(Point screen) override;
    WindowId Foreground() override;
    bool IsForeground(WindowId w) override;
    bool Activate(WindowId w) override;
    bool ResizeKeepingPosition(WindowId w, std::int32_t width, std::int32_t height) override;

    Bitmap Capture(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
    bool CaptureInto(Bitmap& out, std::int32_t x, std::int32_t y, std::int32_t width,
                     std::int32_t height) override;
    bool ScreenReadable() override;
    bool CaptureWindowInto(Bitmap& out, WindowId w, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height) override;
    bool SnapshotInto(Bitmap& out, std::int32_t x, std::int32_t y, std::int32_t width,
                      std::int32_t height) override;
    ScreenChange ChangeSinceLastAsked(const Rect& area, const void* asker) override;
    ScreenChange WindowChangeSinceLastAsked(WindowId w, const void* asker) override;
    void ForgetAsker(const void* asker) override;
    Size ScreenSize() override;
    std::vector<Rect> Monitors() override;

    Point CursorPos() override;
    void SetCursorPos(Point screen) override;
    void MovePointerNormalised(std::int32_t nx, std::int32_t ny) override;
    void SendButton(MouseButton b, bool down) override;
    void SendKey(Key k, bool down) override { own_.SendKey(k, down); }
    bool PrimaryButtonHeld() override { return own_.PrimaryButtonHeld(); }
    bool ButtonsSwapped() override { return own_.ButtonsSwapped(); }
    double DesktopScale() override { return own_.DesktopScale(); }

private:
    bool Casting();
    // The newest frame into frame_; false when there is none to read (the cast ended).
    bool FreshFrame();
    void PointerTo(Point p);
    // Where the cast monitor, `cast` pixels, lies on the screen: the X11 monitor the portal says it
    // is, or the one of its shape where the portal says nothing of use. The screen is then the
    // layout at the cast's density (its pixels per pixel of the X11 screen, 1 but on a high-density
    // monitor); unplaced, the cast monitor alone. Why the cast cannot be used, when it cannot.
    std::string PlaceCast(Size cast);
    Rect CastRect() const;
    // A length or place of the X11 screen (the layout) in the cast's pixels.
    std::int32_t AtDensity(std::int32_t layout) const;
    void EndCast(const std::string& reason);

    Desktop& own_;
    std::function<void()> whileAsked_;
    std::unique_ptr<ScreenCastSession> cast_;
    std::unique_ptr<VirtualPointer> pointer_;
    bool casting_ = false;
    std::string endReason_;
    Bitmap frame_;
    Point corner_{};
    double density_ = 1.0;
    bool placed_ = false;
    Size placedFor_{};
    std::uint64_t frameNumber_ = 0;
    // The frame count when the program last pressed or let go of a button: what is read after
    // it waits a moment for the frame that shows the click's effect.
    std::uint64_t inputFrame_ = 0;
    bool inputPending_ = false;
    Point pointerAt_{};
    Point ownPointerSeen_{};
    struct Asked {
        Rect area;
        std::uint64_t frame;
    };
    std::map<const void*, Asked> asked_;
    // The buttons this program pressed on the cast and has not let go of (left, right).
    bool held_[2] = {false, false};
};
