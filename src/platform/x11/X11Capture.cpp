#include "platform/x11/X11Capture.h"

#include <algorithm>
#include <bit>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <X11/Xutil.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/BitmapFill.h"
#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11Session.h"

namespace {
constexpr int ShmBandBytes = 1 << 20;

bool ServerOrderMatchesOurs(const XImage& image) {
    const int ours = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    return image.byte_order == ours;
}

// A depth-32 server keeps alpha in the top byte; ours is always 0. This runs
// over every captured pixel, so it goes four at a time where the CPU can.
void CopyWithoutAlpha(std::uint32_t* dst, const std::uint32_t* src, int count) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i mask = _mm_set1_epi32(0x00ffffff);
    for (; i + 4 <= count; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_and_si128(p, mask));
    }
#endif
    for (; i < count; ++i) dst[i] = src[i] & 0x00ffffffu;
}
}  // namespace

void CopyImage(Bitmap& out, const XImage& image, std::int32_t ox, std::int32_t oy) {
    const bool swap = !ServerOrderMatchesOurs(image);
    for (int row = 0; row < image.height; ++row) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(image.data + static_cast<std::size_t>(row) *
                                                                                  image.bytes_per_line);
        std::uint32_t* dst = out.Row(oy + row) + ox;
        if (swap) {
            for (int i = 0; i < image.width; ++i) dst[i] = __builtin_bswap32(src[i]) & 0x00ffffffu;
        } else {
            CopyWithoutAlpha(dst, src, image.width);
        }
    }
}

ScreenGrabber::ScreenGrabber(X11Session& session) : x_(session) {
    shmSupported_ = XShmQueryExtension(x_.display);
    useShm_ = shmSupported_;
}

ScreenGrabber::~ScreenGrabber() {
    ReleaseImage();
    ReleaseSegment();
}

void ScreenGrabber::UseSharedMemory(bool on) { useShm_ = on && shmSupported_; }

void ScreenGrabber::ReleaseImage() {
    // A shared-memory image's destroy frees only the header, never the segment.
    if (image_) XDestroyImage(image_);
    image_ = nullptr;
}

void ScreenGrabber::ReleaseSegment() {
    if (attached_) {
        ErrorTrap trap(x_.display);
        XShmDetach(x_.display, &segment_);
        trap.Failed();  // the server must let go before the memory does
    }
    if (segment_.shmaddr && segment_.shmaddr != reinterpret_cast<char*>(-1)) shmdt(segment_.shmaddr);
    segment_ = {};
    segmentBytes_ = 0;
    attached_ = false;
}

bool ScreenGrabber::AttachSegment(std::size_t bytes) {
    ReleaseSegment();
    segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment_.shmid < 0) return false;
    segment_.shmaddr = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
    if (segment_.shmaddr == reinterpret_cast<char*>(-1)) {
        shmctl(segment_.shmid, IPC_RMID, nullptr);
        segment_ = {};
        return false;
    }
    segment_.readOnly = False;
    bool failed = false;
    {
        ErrorTrap trap(x_.display);
        attached_ = XShmAttach(x_.display, &segment_);
        failed = trap.Failed();
    }
    // Marked for removal at once: the segment lives only as long as we and the
    // server stay attached, so it cannot outlive the process.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (!attached_ || failed) {
        attached_ = false;
        ReleaseSegment();
        return false;
    }
    segmentBytes_ = bytes;
    return true;
}

XImage* ScreenGrabber::ShmImage(int width, int height) {
    if (image_ && image_->width == width && image_->height == height) return image_;
    ReleaseImage();
    image_ = XShmCreateImage(x_.display, x_.visual, static_cast<unsigned>(x_.depth), ZPixmap, nullptr,
                             &segment_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!image_) return nullptr;
    const std::size_t bytes =
        static_cast<std::size_t>(image_->bytes_per_line) * static_cast<std::size_t>(height);
    if (bytes > segmentBytes_ && !AttachSegment(bytes)) {
        ReleaseImage();
        // The server cannot reach our memory (a remote display) or the system has
        // none to give: stay with XGetImage.
        useShm_ = false;
        return nullptr;
    }
    image_->data = segment_.shmaddr;
    return image_;
}

bool ScreenGrabber::Grab(Bitmap& out, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                         Size screen) {
    if (width <= 0 || height <= 0) {
        out = Bitmap();
        return false;
    }
    out.SetSize(width, height);
    out.bitsPerPixel = 32;

    // Only the part on the screen is read; 64-bit sums keep huge rectangles from wrapping.
    const std::int64_t left = std::max<std::int64_t>(x, 0);
    const std::int64_t top = std::max<std::int64_t>(y, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + width, screen.width);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + height, screen.height);
    if (left >= right || top >= bottom) {
        FillRect(out, {0, 0, width, height}, 0);
        return true;
    }
    const int w = static_cast<int>(right - left);
    const int h = static_cast<int>(bottom - top);
    const int ox = static_cast<int>(left - x);
    const int oy = static_cast<int>(top - y);
    // The reused block still holds the last picture: blacken what the screen does not cover.
    const Rect onScreen{ox, oy, ox + w, oy + h};
    FillOutside(out, onScreen, 0);
    if (!Fetch(out, static_cast<int>(left), static_cast<int>(top), w, h, ox, oy)) FillRect(out, onScreen, 0);
    return true;
}

bool ScreenGrabber::Fetch(Bitmap& out, int left, int top, int w, int h, int ox, int oy) {
    if (useShm_) {
        // Band by band through one small segment: a segment the size of a browser window
        // would double the memory the window's copy takes, for a few percent of the time.
        const int bandRows = std::clamp(ShmBandBytes / (w * 4), 1, h);
        if (XImage* image = ShmImage(w, bandRows)) {
            bool ok = true;
            for (int row = 0; row < h && ok; row += bandRows) {
                // The last band may be shorter; the request takes its height from the image.
                image->height = std::min(bandRows, h - row);
                ErrorTrap trap(x_.display);
                ok = XShmGetImage(x_.display, x_.root, image, left, top + row, AllPlanes) &&
                     !trap.FailedWithReplies();
                if (ok) CopyImage(out, *image, ox, oy + row);
            }
            image->height = bandRows;
            if (ok) return true;
        }
    }
    XImage* image = nullptr;
    {
        ErrorTrap trap(x_.display);
        image = XGetImage(x_.display, x_.root, left, top, static_cast<unsigned>(w), static_cast<unsigned>(h),
                          AllPlanes, ZPixmap);
        if (trap.FailedWithReplies() && image) {
            XDestroyImage(image);
            image = nullptr;
        }
    }
    if (!image) return false;
    CopyImage(out, *image, ox, oy);
    XDestroyImage(image);
    return true;
}
