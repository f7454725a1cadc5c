#pragma once
#include <cstddef>
#include <cstdint>

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include "platform/Bitmap.h"
#include "platform/Geometry.h"

struct X11Session;

// Copies rectangles of the root window. MIT-SHM lets the server write the
// pixels straight into our memory; one segment of a few rows is kept and reused,
// and only remade when wider rows are asked for. Plain XGetImage is the fallback.
class ScreenGrabber {
public:
    explicit ScreenGrabber(X11Session& session);
    ~ScreenGrabber();
    ScreenGrabber(const ScreenGrabber&) = delete;
    ScreenGrabber& operator=(const ScreenGrabber&) = delete;

    // width × height pixels from (x, y) of the screen into `out`, whose pixel block
    // is reused; what lies off the screen, or could not be read, is black. False,
    // and `out` null, for an empty size.
    bool Grab(Bitmap& out, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
              Size screen);

    // Whether MIT-SHM is used; it can be turned off (and is, for good, when the
    // server cannot attach our memory, as on a remote display).
    bool SharedMemoryInUse() const { return useShm_; }
    void UseSharedMemory(bool on);

private:
    // Reads the w × h screen rectangle at (left, top) into `out` at (ox, oy).
    bool Fetch(Bitmap& out, int left, int top, int w, int h, int ox, int oy);
    XImage* ShmImage(int width, int height);
    bool AttachSegment(std::size_t bytes);
    void ReleaseSegment();
    void ReleaseImage();

    X11Session& x_;
    bool useShm_ = false;
    bool shmSupported_ = false;
    XShmSegmentInfo segment_{};
    std::size_t segmentBytes_ = 0;
    bool attached_ = false;
    XImage* image_ = nullptr;  // header over the segment for the last size asked
};

// The rows of a fetched 32-bit ZPixmap image as 0x00RRGGBB into `out` at (ox, oy).
void CopyImage(Bitmap& out, const XImage& image, std::int32_t ox, std::int32_t oy);
