#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <X11/Xlib.h>

#include "platform/Geometry.h"

// Another X client beside the desktop under test: it makes real windows the
// way applications do, and waits for the server and the window manager.
class XClient {
public:
    XClient();
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    Display* display() const { return display_; }
    // The pointer's buttons as the server holds them now (Button1Mask and so on).
    unsigned PointerButtons() const;
    Window root() const { return DefaultRootWindow(display_); }

    // Polls `done` until it holds, waking on X traffic; false after `limit`.
    bool WaitUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds limit = std::chrono::seconds(30));
    // The next event of this type for the window, taken from the queue.
    bool WaitForEvent(Window w, int type, XEvent& event,
                      std::chrono::milliseconds limit = std::chrono::seconds(30));

    // Property helpers.
    std::vector<long> Longs(Window w, const char* property);
    Atom AtomOf(const char* name);

private:
    Display* display_;
};

// Colour of pixel (x, y) of a test window's pattern: no two pixels of a
// window up to 256 × 256 alike, and never black.
using Pattern = std::function<std::uint32_t(int x, int y)>;
std::uint32_t GradientPattern(int x, int y);

struct WindowSpec {
    std::string wmName{};     // WM_NAME, Latin-1
    std::string netWmName{};  // _NET_WM_NAME, UTF-8; not set when empty
    std::string instanceName = "zentest";
    std::string className = "ZenTest";
    Rect place{100, 100, 420, 340};  // wished client rectangle, right = left + width
    Pattern pattern = GradientPattern;
    long eventMask = StructureNotifyMask | PropertyChangeMask;
    bool map = true;
    Window parent = 0;  // 0: a top-level window
    std::chrono::milliseconds shownWithin = std::chrono::seconds(30);
};

// One window of the client. A mapped top-level window is ready once the
// window manager has framed and shown it, and gone once the manager has let it go.
class TestWindow {
public:
    TestWindow(XClient& client, const WindowSpec& spec);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    Window id() const { return id_; }
    std::uint64_t wid() const { return id_; }
    // The client area in root coordinates.
    Rect ClientRect() const;
    // _NET_FRAME_EXTENTS: left, right, top, bottom.
    std::vector<long> FrameExtents() const;
    void Destroy();

private:
    XClient& client_;
    Window id_ = 0;
    bool managed_ = false;
};

// Paints the root window with a 64 × 64 tile of Tile(x mod 64, y mod 64),
// which the server redraws by itself wherever no window is.
std::uint32_t RootTile(int x, int y);
void PaintRootTile(XClient& client);
void ClearRootTile(XClient& client);
