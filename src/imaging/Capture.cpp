// Copies of screen and picture rectangles.
#include <algorithm>
#include <cstring>

#include "imaging/PixelTest.h"
#include "imaging/Search.h"
#include "platform/Platform.h"

Bitmap WindowSnapshot;

namespace {
// Largest copy made: a 32-bit picture of 256 MiB, far beyond any window.
constexpr std::int64_t MaxRegionPixels = std::int64_t{1} << 26;

// The size of the inclusive rectangle, or 0 × 0 when it is empty or absurdly large.
Size RegionSize(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    const std::int64_t width = std::int64_t{r} - l + 1;
    const std::int64_t height = std::int64_t{b} - t + 1;
    if (width <= 0 || height <= 0 || width * height > MaxRegionPixels) return {};
    return {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
}
}  // namespace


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
    Bitmap copy;
    CopyBitmapRegionInto(copy, source, l, t, r, b);
    return copy;
}

bool CopyBitmapRegionInto(Bitmap& out, const Bitmap& source, std::int32_t l, std::int32_t t, std::int32_t r,
                          std::int32_t b) {
    const Size size = RegionSize(l, t, r, b);
    if (size.width == 0 || !WellFormed(source)) {
        const bool changed = !out.IsNull();
        out = Bitmap();
        return changed;
    }
    bool changed = out.width != size.width || out.height != size.height ||
                   out.bitsPerPixel != source.bitsPerPixel || !WellFormed(out);
    out.SetSize(size.width, size.height);
    out.bitsPerPixel = source.bitsPerPixel;
    // Row pieces are compared before they are written, so an unchanged picture is only read.
    const auto put = [&changed](std::uint32_t* to, const std::uint32_t* from, std::int64_t count) {
        const auto bytes = static_cast<std::size_t>(count) * sizeof(std::uint32_t);
        if (count <= 0 || (!changed && std::memcmp(to, from, bytes) == 0)) return;
        std::memcpy(to, from, bytes);
        changed = true;
    };
    const auto blacken = [&changed](std::uint32_t* to, std::int64_t count) {
        if (count <= 0 || std::all_of(to, to + count, [](std::uint32_t p) { return p == 0; })) return;
        std::fill(to, to + count, 0u);
        changed = true;
    };
    // Only the overlap with the source is copied; the rest is black.
    const std::int64_t x0 = std::max<std::int64_t>(l, 0),
                       x1 = std::max(x0, std::min<std::int64_t>(std::int64_t{r} + 1, source.width));
    const std::int64_t y0 = std::max<std::int64_t>(t, 0),
                       y1 = std::min<std::int64_t>(std::int64_t{b} + 1, source.height);
    for (std::int32_t row = 0; row < size.height; ++row) {
        std::uint32_t* line = out.Row(row);
        const std::int64_t y = std::int64_t{t} + row;
        if (y < y0 || y >= y1 || x0 == x1) {
            blacken(line, size.width);
            continue;
        }
        blacken(line, x0 - l);
        put(line + (x0 - l), source.Row(static_cast<std::int32_t>(y)) + x0, x1 - x0);
        blacken(line + (x1 - l), std::int64_t{r} + 1 - x1);
    }
    return changed;
}

Bitmap CaptureRegion(WindowId window, std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    Bitmap out;
    CaptureRegionInto(out, window, l, t, r, b);
    return out;
}

bool CaptureRegionInto(Bitmap& out, WindowId window, std::int32_t l, std::int32_t t, std::int32_t r,
                       std::int32_t b) {
    if (window != TheDesktop().Root()) return CopyBitmapRegionInto(out, WindowSnapshot, l, t, r, b);
    CaptureScreenRegionInto(out, window, l, t, r, b);
    return true;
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
