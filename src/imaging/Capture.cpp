// Copies of screen and picture rectangles.
#include <algorithm>

#include "imaging/PixelTest.h"
#include "imaging/Search.h"
#include "platform/Platform.h"
#include "platform/Resources.h"

Bitmap WindowSnapshot;

namespace {
// Largest copy made: a 32-bit picture of 256 MiB, far beyond any window.
constexpr std::int64_t kMaxRegionPixels = std::int64_t{1} << 26;

// The size of the inclusive rectangle, or 0 × 0 when it is empty or absurdly large.
Size RegionSize(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    const std::int64_t width = std::int64_t{r} - l + 1;
    const std::int64_t height = std::int64_t{b} - t + 1;
    if (width <= 0 || height <= 0 || width * height > kMaxRegionPixels) return {};
    return {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
}
}  // namespace

Bitmap LoadTemplate(int templateId) { return LoadResourceBitmap(templateId); }

Size BitmapSize(const Bitmap& bitmap) { return {bitmap.width, bitmap.height}; }

Bitmap CaptureScreenRegion(WindowId window, std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b,
                           bool* ok) {
    Bitmap shot;
    CaptureScreenRegionInto(shot, window, l, t, r, b, ok);
    return shot;
}

void CaptureScreenRegionInto(Bitmap& shot, WindowId window, std::int32_t l, std::int32_t t, std::int32_t r,
                             std::int32_t b, bool* ok) {
    if (ok) *ok = false;
    const Size size = RegionSize(l, t, r, b);
    if (size.width == 0) {
        shot = Bitmap();
        return;
    }
    Desktop& desktop = TheDesktop();
    Rect outer;
    if (window == desktop.Root()) {
        outer = {};
    } else if (!desktop.OuterRect(window, outer)) {
        shot = Bitmap(size.width, size.height);  // a gone window shows nothing
        return;
    }
    const std::int64_t x = std::int64_t{outer.left} + l;
    const std::int64_t y = std::int64_t{outer.top} + t;
    if (x < INT32_MIN || y < INT32_MIN || x > INT32_MAX || y > INT32_MAX) {
        shot = Bitmap(size.width, size.height);
        return;
    }
    desktop.CaptureInto(shot, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), size.width,
                        size.height);
    if (shot.width != size.width || shot.height != size.height || !WellFormed(shot)) {
        shot = Bitmap(size.width, size.height);
        return;
    }
    if (ok) {
        const Size screen = desktop.ScreenSize();
        *ok = x >= 0 && y >= 0 && x + size.width <= screen.width && y + size.height <= screen.height;
    }
}

Bitmap CopyBitmapRegion(const Bitmap& source, std::int32_t l, std::int32_t t, std::int32_t r,
                        std::int32_t b) {
    const Size size = RegionSize(l, t, r, b);
    if (size.width == 0 || !WellFormed(source)) return {};
    Bitmap copy(size.width, size.height);
    copy.bitsPerPixel = source.bitsPerPixel;
    // Only the overlap with the source is copied; the rest stays black.
    const std::int64_t x0 = std::max<std::int64_t>(l, 0),
                       x1 = std::min<std::int64_t>(std::int64_t{r} + 1, source.width);
    const std::int64_t y0 = std::max<std::int64_t>(t, 0),
                       y1 = std::min<std::int64_t>(std::int64_t{b} + 1, source.height);
    for (std::int64_t y = y0; y < y1; ++y) {
        const std::uint32_t* in = source.Row(static_cast<std::int32_t>(y));
        std::uint32_t* out = copy.Row(static_cast<std::int32_t>(y - t));
        std::copy(in + x0, in + std::max(x0, x1), out + (x0 - l));
    }
    return copy;
}

Bitmap CaptureRegion(WindowId window, std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    if (window == TheDesktop().Root()) return CaptureScreenRegion(window, l, t, r, b);
    return CopyBitmapRegion(WindowSnapshot, l, t, r, b);
}

void SnapshotWindow(WindowId window) {
    Desktop& desktop = TheDesktop();
    Rect rect;
    if (!desktop.OuterRect(window, rect)) {
        WindowSnapshot = Bitmap();  // a gone window leaves nothing to cut from
        return;
    }
    // One column and one row more than the window, as the searches' rectangles expect.
    // Each tick's copy goes into the last one's pixel block.
    CaptureScreenRegionInto(WindowSnapshot, desktop.Root(), rect.left, rect.top, rect.right, rect.bottom);
}
