#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Geometry.h"

// A window of the desktop. 0 is "no window".
using WindowId = std::uint64_t;
constexpr WindowId NoWindow = 0;

enum class MouseButton { Left, Right };

// What a desktop can tell of a screen rectangle between two reads of it.
enum class ScreenChange {
    Unknown,    // it cannot tell: only comparing the pixels can
    Drawn,      // something may have been drawn there
    Untouched,  // nothing was drawn there
};
enum class Key { Control, Digit0 };

// Everything the program asks of the windowing system. Answers about a window
// that no longer exists are "not there": false, empty, NoWindow.
class Desktop {
public:
    virtual ~Desktop() = default;

    // Top-level windows, front to back (the frontmost first).
    virtual std::vector<WindowId> TopLevelWindows() = 0;
    virtual bool Exists(WindowId w) = 0;
    // The desktop (root) window; it is never among the top-level windows.
    virtual WindowId Root() = 0;

    virtual std::string Title(WindowId w) = 0;
    // The class part of the window's class (WM_CLASS res_class on X11).
    virtual std::string ClassName(WindowId w) = 0;
    // The instance part (WM_CLASS res_name on X11); empty where there is none.
    virtual std::string InstanceName(WindowId w) = 0;
    // Outer rectangle in screen pixels, frame included: right = left + width,
    // bottom = top + height. False when the window is gone.
    virtual bool OuterRect(WindowId w, Rect& out) = 0;
    virtual bool IsVisible(WindowId w) = 0;
    virtual bool IsMinimised(WindowId w) = 0;

    // Every descendant, depth first, parents before their children.
    virtual std::vector<WindowId> Descendants(WindowId w) = 0;
    // The parent; the root for a top-level window; NoWindow for the root or a gone window.
    virtual WindowId Parent(WindowId w) = 0;
    // The frontmost top-level window with exactly this class name and title.
    virtual WindowId FindTopLevel(const std::string& className, const std::string& title) = 0;
    // Gives one of the program's own windows its class (instance and class name), before it is
    // first shown. False when the window is not there.
    virtual bool SetWindowClass(WindowId w, const std::string& instanceName,
                                const std::string& className) = 0;
    // The frontmost visible top-level window covering the screen point, or the root.
    virtual WindowId TopLevelAt(Point screen) = 0;

    virtual WindowId Foreground() = 0;
    // Whether input synthesised for the window reaches it without taking the user's: it is the
    // foreground window.
    virtual bool IsForeground(WindowId w) { return Foreground() == w; }
    virtual bool Activate(WindowId w) = 0;
    // Resizes the outer rectangle to width × height, its top-left corner kept.
    virtual bool ResizeKeepingPosition(WindowId w, std::int32_t width, std::int32_t height) = 0;

    // A copy of the screen rectangle; parts off the screen are black.
    virtual Bitmap Capture(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) = 0;
    // The same copy written into `out`, whose pixel block is reused when it is big
    // enough, so that repeated captures of one size allocate nothing. Where Capture
    // answers no bitmap, `out` becomes null and the answer is false.
    virtual bool CaptureInto(Bitmap& out, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height) {
        out = Capture(x, y, width, height);
        return !out.IsNull();
    }
    // Whether Capture reads what the screen shows. Where it cannot (X11 programs under a Wayland
    // compositor, through XWayland), CaptureWindowInto reads a window's own pixels instead.
    virtual bool ScreenReadable() { return true; }
    // width × height pixels of the window from (x, y) of its outer rectangle: from the screen,
    // as shown there, where it can be read; elsewhere from the window itself, black where the
    // window holds no pixels. False, and `out` null, when the window is gone or nothing is asked.
    virtual bool CaptureWindowInto(Bitmap& out, WindowId w, std::int32_t x, std::int32_t y,
                                   std::int32_t width, std::int32_t height) {
        Rect r;
        if (!OuterRect(w, r)) {
            out = Bitmap();
            return false;
        }
        const std::int64_t screenX = std::int64_t{r.left} + x;
        const std::int64_t screenY = std::int64_t{r.top} + y;
        if (screenX < INT32_MIN || screenY < INT32_MIN || screenX > INT32_MAX || screenY > INT32_MAX) {
            out = Bitmap();
            return false;
        }
        return CaptureInto(out, static_cast<std::int32_t>(screenX), static_cast<std::int32_t>(screenY), width,
                           height);
    }
    // The copy of the game window each tick reads: as CaptureInto, except that the top
    // byte of a pixel may be left as the screen holds it, where clearing it would cost a
    // pass of its own over the picture. For a picture read only through copies of its
    // parts (CopyBitmapRegion clears the byte as it copies).
    virtual bool SnapshotInto(Bitmap& out, std::int32_t x, std::int32_t y, std::int32_t width,
                              std::int32_t height) {
        return CaptureInto(out, x, y, width, height);
    }
    // Whether anything was drawn in the screen rectangle (right and bottom exclusive) since
    // the same asker's previous call, for an asker that reads the rectangle after each of its
    // calls: Untouched only when that call asked about the very same rectangle. Askers (any
    // object that stands for one reader) are told apart: one's question takes nothing from
    // another's answer.
    virtual ScreenChange ChangeSinceLastAsked(const Rect&, const void* /*asker*/) {
        return ScreenChange::Unknown;
    }
    // The same for a window's own pixels, as CaptureWindowInto reads them where the screen cannot
    // be read: whether anything was drawn into the window (its children included) since the same
    // asker's previous call, Untouched only when that call asked about the very same window.
    virtual ScreenChange WindowChangeSinceLastAsked(WindowId, const void* /*asker*/) {
        return ScreenChange::Unknown;
    }
    // The asker asks no more: what was kept for it goes.
    virtual void ForgetAsker(const void* /*asker*/) {}
    virtual Size ScreenSize() = 0;
    // The monitors' rectangles on the screen (right and bottom exclusive), the primary
    // one first. Parts of the screen may lie on no monitor when their sizes differ.
    virtual std::vector<Rect> Monitors() {
        const Size s = ScreenSize();
        return {Rect{0, 0, s.width, s.height}};
    }

    virtual Point CursorPos() = 0;
    virtual void SetCursorPos(Point screen) = 0;
    // Absolute pointer move in 0..65535 units of the screen (0 = first pixel,
    // 65535 = last pixel of each axis).
    virtual void MovePointerNormalised(std::int32_t nx, std::int32_t ny) = 0;
    virtual void SendButton(MouseButton b, bool down) = 0;
    virtual void SendKey(Key k, bool down) = 0;
    // Whether the user's primary button is physically held right now.
    virtual bool PrimaryButtonHeld() = 0;
    virtual bool ButtonsSwapped() = 0;

    // Has one of the program's own windows shown with its outer top-left corner at `place`, where
    // the compositor may show it elsewhere than the window system's own move put it (sway centres
    // a floating X11 window whenever it asks to move). Nothing where moving the window does it all.
    virtual void ShowOwnWindowAt(WindowId /*w*/, Point /*place*/) {}
    // Where programs of this desktop cannot see every window (X11 programs in a Wayland session),
    // starts reading the screen through the desktop's screen cast, which may ask the user first:
    // the cast monitor then shows as a window. `restoreToken` comes in as the token of an earlier
    // cast (empty for none) and goes out as this one's, with which a later cast asks nothing.
    // False, with the reason, where the cast did not start; false with no reason where the
    // desktop has no cast.
    virtual bool CastScreen(std::string& /*restoreToken*/, std::string& /*reason*/) { return false; }
    // Whether a cast that ran has ended since, with its reason in words ("the screen cast ended:
    // PipeWire stopped"); false while it runs or where none ran.
    virtual bool ScreenCastEnded(std::string& /*reason*/) { return false; }

    // The scale the desktop asks programs to draw at (on X11, Xft.dpi over 96); 1 where it asks
    // for none.
    virtual double DesktopScale() { return 1.0; }
};
