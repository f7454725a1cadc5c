#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Desktop.h"

struct X11Session;
class ScreenGrabber;
class DrawingWatch;

// Tells the user, in the program's one wording, that the connection to the X server is lost,
// and ends the process at once (exit status 1): whichever connection notices first, ours or
// the toolkit's, says the same.
[[noreturn]] void EndForLostServer();

// The real desktop: an X11 display with an EWMH window manager. Windows are the
// clients' own windows (the ones carrying WM_STATE), never the manager's frames;
// their outer rectangles include the frame. Under a Wayland compositor (XWayland) the
// screen cannot be read as a whole, and each window is read from its own pixels. This
// header pulls in no X11 header.
class X11Desktop : public Desktop {
public:
    // Connects to $DISPLAY and checks that it is a desktop we can work on.
    // Null with a plain-words `error` for the user when it is not.
    static std::unique_ptr<X11Desktop> Open(std::string& error);
    ~X11Desktop() override;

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
    // Reads each window's class once: a call costs one request for the stacking list, plus
    // the class of windows not seen before and the title of those of the class asked for.
    WindowId FindTopLevel(const std::string& className, const std::string& title) override;
    bool SetWindowClass(WindowId w, const std::string& instanceName, const std::string& className) override;
    WindowId TopLevelAt(Point screen) override;

    WindowId Foreground() override;
    // Under XWayland, while the compositor names no X11 window active (a Wayland window, or
    // none, has the user's focus), every X11 window counts as in front: XTest input there
    // reaches X11 windows only, so it cannot take what the user is doing.
    bool IsForeground(WindowId w) override;
    bool Activate(WindowId w) override;
    bool ResizeKeepingPosition(WindowId w, std::int32_t width, std::int32_t height) override;

    Bitmap Capture(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
    bool CaptureInto(Bitmap& out, std::int32_t x, std::int32_t y, std::int32_t width,
                     std::int32_t height) override;
    bool ScreenReadable() override { return screenReadable_; }
    // Where the screen can be read, as the screen shows the window; elsewhere XGetImage of the
    // client window itself, the frame's part black.
    bool CaptureWindowInto(Bitmap& out, WindowId w, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height) override;
    // With MIT-SHM the picture's block is a shared segment that one XShmGetImage fills in
    // place; the top byte of each pixel is then the server's.
    bool SnapshotInto(Bitmap& out, std::int32_t x, std::int32_t y, std::int32_t width,
                      std::int32_t height) override;
    // From the DAMAGE extension; Unknown where the server lacks it.
    ScreenChange ChangeSinceLastAsked(const Rect& area, const void* asker) override;
    ScreenChange WindowChangeSinceLastAsked(WindowId w, const void* asker) override;
    void ForgetAsker(const void* asker) override;
    Size ScreenSize() override;
    std::vector<Rect> Monitors() override;

    Point CursorPos() override;
    void SetCursorPos(Point screen) override;
    void MovePointerNormalised(std::int32_t nx, std::int32_t ny) override;
    void SendButton(MouseButton b, bool down) override;
    void SendKey(Key k, bool down) override;
    bool PrimaryButtonHeld() override;
    bool ButtonsSwapped() override;
    // Xft.dpi of the screen's resources (what xrdb sets), over 96.
    double DesktopScale() override;

    // The top-level windows found from the window tree alone, front to back:
    // what TopLevelWindows answers when the window manager keeps no stacking list.
    std::vector<WindowId> TopLevelWindowsFromTree();
    // Captures through MIT-SHM (the default where the server offers it) or XGetImage.
    void UseSharedMemory(bool on);
    bool SharedMemoryInUse() const;
    // Whether ChangeSinceLastAsked can tell (the server offers DAMAGE and XFIXES).
    bool WatchesDrawing() const;

private:
    X11Desktop(std::unique_ptr<X11Session> session, bool screenReadable);

    std::unique_ptr<X11Session> x_;
    bool screenReadable_ = true;
    std::unique_ptr<ScreenGrabber> grabber_;
    std::unique_ptr<DrawingWatch> drawing_;
    // Class names of the top-level windows of the last FindTopLevel.
    std::unordered_map<WindowId, std::string> knownClasses_;
    // The buttons this program pressed and has not let go of (1 and 3): the server keeps a
    // synthesised press after its client has gone, so they are let go when the desktop closes.
    bool held_[2] = {false, false};
};
