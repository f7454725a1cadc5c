#include "platform/x11/X11Capture.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include <X11/Xutil.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/BitmapFill.h"
#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11Session.h"
#include "platform/x11/X11SharedPixels.h"

namespace {
// Coordinates and sizes of a request are 16-bit.
constexpr std::int64_t RequestLimit = 32767;

bool ServerOrderMatchesOurs(int byteOrder) {
    const int ours = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    return byteOrder == ours;
}

// A depth-32 server keeps alpha in the top byte, and a depth-24 one whatever a
// client left there; ours is always 0. This runs over every pixel of a plain
// capture, so it goes four at a time where the CPU can.
void CopyWithoutAlpha(std::uint32_t* dst, const std::uint32_t* src, std::size_t count) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i mask = _mm_set1_epi32(0x00ffffff);
    for (; i + 4 <= count; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_and_si128(p, mask));
    }
#endif
    for (; i < count; ++i) dst[i] = src[i] & 0x00ffffffu;
}

// The w × h rows fetched to the start of the picture's block, moved to their place
// at (ox, oy). Each row moves forward, so the last one goes first.
void SpreadRows(Bitmap& out, int w, int h, int ox, int oy) {
    if (w == out.width && ox == 0 && oy == 0) return;
    const std::uint32_t* block = out.pixels.data();
    for (int row = h - 1; row >= 0; --row)
        std::memmove(out.Row(oy + row) + ox, block + static_cast<std::size_t>(row) * w,
                     static_cast<std::size_t>(w) * sizeof(std::uint32_t));
}
}  // namespace

void CopyImage(Bitmap& out, const XImage& image, std::int32_t ox, std::int32_t oy) {
    const bool swap = !ServerOrderMatchesOurs(image.byte_order);
    for (int row = 0; row < image.height; ++row) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(image.data + static_cast<std::size_t>(row) *
                                                                                  image.bytes_per_line);
        std::uint32_t* dst = out.Row(oy + row) + ox;
        if (swap) {
            for (int i = 0; i < image.width; ++i) dst[i] = __builtin_bswap32(src[i]) & 0x00ffffffu;
        } else {
            CopyWithoutAlpha(dst, src, static_cast<std::size_t>(image.width));
        }
    }
}

void ClearTopBytes(Bitmap& b) { CopyWithoutAlpha(b.pixels.data(), b.pixels.data(), b.pixels.size()); }

ScreenGrabber::ScreenGrabber(X11Session& session)
    : x_(session), store_(std::make_shared<SharedPixelStore>(session.display)) {
    // Shared memory is on this machine, so the server's byte order is ours; the check
    // keeps the pixels right should it ever not be.
    shmSupported_ = XShmQueryExtension(x_.display) && ServerOrderMatchesOurs(ImageByteOrder(x_.display));
    useShm_ = shmSupported_;
}

ScreenGrabber::~ScreenGrabber() { store_->Disconnect(); }

void ScreenGrabber::UseSharedMemory(bool on) { useShm_ = on && shmSupported_; }

bool ScreenGrabber::Grab(Bitmap& out, std::int32_t x, std::int32_t y, std::int32_t width,
                         std::int32_t height) {
    if (width <= 0 || height <= 0) {
        out = Bitmap();
        return false;
    }
    if (useShm_ && GrabOnScreen(out, x, y, width, height)) return true;
    return GrabClamped(out, x, y, width, height);
}

bool ScreenGrabber::GrabOnScreen(Bitmap& out, std::int32_t x, std::int32_t y, std::int32_t width,
                                 std::int32_t height) {
    // Off the screen the server refuses the request; the clamped way then asks the screen's size.
    if (x < 0 || y < 0 || std::int64_t{x} + width > RequestLimit || std::int64_t{y} + height > RequestLimit)
        return false;
    if (!SharedBlock(out, width, height)) return false;
    out.bitsPerPixel = 32;
    return FetchShared(out, x, y, width, height);
}

bool ScreenGrabber::GrabClamped(Bitmap& out, std::int32_t x, std::int32_t y, std::int32_t width,
                                std::int32_t height) {
    if (!useShm_ || !SharedBlock(out, width, height)) out.SetSize(width, height);
    out.bitsPerPixel = 32;

    // Only the part on the screen is read; 64-bit sums keep huge rectangles from wrapping.
    const Size screen = RootSize(x_);
    const std::int64_t left = std::max<std::int64_t>(x, 0);
    const std::int64_t top = std::max<std::int64_t>(y, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + width, screen.width);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + height, screen.height);
    const Rect whole{0, 0, width, height};
    if (left >= right || top >= bottom) {
        FillRect(out, whole, 0);
        return true;
    }
    const int w = static_cast<int>(right - left);
    const int h = static_cast<int>(bottom - top);
    const int ox = static_cast<int>(left - x);
    const int oy = static_cast<int>(top - y);
    bool fetched = false;
    if (useShm_ && FetchShared(out, static_cast<int>(left), static_cast<int>(top), w, h)) {
        SpreadRows(out, w, h, ox, oy);
        fetched = true;
    }
    if (!fetched) fetched = FetchPlain(out, static_cast<int>(left), static_cast<int>(top), w, h, ox, oy);
    // The reused block still holds the last picture: blacken what the screen does not cover.
    if (fetched) {
        FillOutside(out, {ox, oy, ox + w, oy + h}, 0);
    } else {
        FillRect(out, whole, 0);
    }
    return true;
}

bool ScreenGrabber::SharedBlock(Bitmap& out, std::int32_t w, std::int32_t h) {
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    const bool ours = out.pixels.get_allocator().Store().get() == store_.get() &&
                      store_->SegmentOf(out.pixels.data()) != nullptr;
    if (!ours || out.pixels.capacity() < count) {
        // Exactly the size asked for: a growing vector would reserve more than it needs.
        PixelBlock block{PixelAllocator<std::uint32_t>(store_)};
        try {
            block.reserve(count);
        } catch (const std::bad_alloc&) {
            // The server cannot reach our memory (a remote display): stay with XGetImage.
            // Any other refusal is the system's, for a size it has no segment for.
            if (store_->ServerRefused()) useShm_ = false;
            return false;
        }
        out.pixels = std::move(block);
    }
    out.SetSize(w, h);
    return true;
}

bool ScreenGrabber::FetchShared(Bitmap& out, int left, int top, int w, int h) {
    const XShmSegmentInfo* segment = store_->SegmentOf(out.pixels.data());
    if (!segment) return false;
    // Only a header: the data is the segment, which destroying the image leaves alone.
    XImage* image = XShmCreateImage(x_.display, x_.visual, static_cast<unsigned>(x_.depth), ZPixmap,
                                    segment->shmaddr, const_cast<XShmSegmentInfo*>(segment),
                                    static_cast<unsigned>(w), static_cast<unsigned>(h));
    if (!image) return false;
    bool ok = false;
    {
        ErrorTrap trap(x_.display);
        ok = XShmGetImage(x_.display, x_.root, image, left, top, AllPlanes) && !trap.FailedWithReplies();
    }
    XDestroyImage(image);
    return ok;
}

bool ScreenGrabber::FetchPlain(Bitmap& out, int left, int top, int w, int h, int ox, int oy) {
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
