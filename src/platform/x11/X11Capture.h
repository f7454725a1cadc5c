#pragma once
#include <cstdint>
#include <memory>

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include "platform/Bitmap.h"
#include "platform/Geometry.h"

struct X11Session;
class SharedPixelStore;

// Copies rectangles of the root window. With MIT-SHM the picture's own pixel block is a
// shared segment, made when the picture first needs one and remade only when it must
// grow, and one XShmGetImage fills it in place: nothing is copied on our side. Plain
// XGetImage is the fallback.
class ScreenGrabber {
public:
    explicit ScreenGrabber(X11Session& session);
    ~ScreenGrabber();
    ScreenGrabber(const ScreenGrabber&) = delete;
    ScreenGrabber& operator=(const ScreenGrabber&) = delete;

    // width × height pixels from (x, y) of the screen into `out`, whose pixel block is
    // reused; what lies off the screen, or could not be read, is black. The top byte of
    // each pixel read through MIT-SHM is left as the server gives it. False, and `out`
    // null, for an empty size.
    bool Grab(Bitmap& out, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

    // Whether MIT-SHM is used; it can be turned off (and is, for good, when the
    // server cannot attach our memory, as on a remote display).
    bool SharedMemoryInUse() const { return useShm_; }
    void UseSharedMemory(bool on);

private:
    // The whole rectangle in one request, when it lies on the screen; false otherwise.
    bool GrabOnScreen(Bitmap& out, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    // The part on the screen, the rest black.
    bool GrabClamped(Bitmap& out, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    // Makes `out` a w × h picture whose block is one of our segments; false when there is none.
    bool SharedBlock(Bitmap& out, std::int32_t w, std::int32_t h);
    // XShmGetImage of the w × h screen rectangle at (left, top) into the first w × h
    // pixels of `out`'s segment, rows w apart.
    bool FetchShared(Bitmap& out, int left, int top, int w, int h);
    // XGetImage of the same into `out` at (ox, oy).
    bool FetchPlain(Bitmap& out, int left, int top, int w, int h, int ox, int oy);

    X11Session& x_;
    bool useShm_ = false;
    bool shmSupported_ = false;
    std::shared_ptr<SharedPixelStore> store_;
};

// The rows of a fetched 32-bit ZPixmap image as 0x00RRGGBB into `out` at (ox, oy).
void CopyImage(Bitmap& out, const XImage& image, std::int32_t ox, std::int32_t oy);
// Clears the top byte of every pixel.
void ClearTopBytes(Bitmap& b);
