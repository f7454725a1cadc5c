// Copies of screen and picture rectangles.
#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "imaging/DeviceScaleSampling.h"
#include "imaging/PixelTest.h"
#include "imaging/Search.h"

namespace {
// Largest copy made: a 32-bit picture of 256 MiB, far beyond any window.
constexpr std::int64_t MaxRegionPixels = std::int64_t{1} << 26;
constexpr std::uint32_t ColourBits = 0x00ffffffu;

// Whether the row piece already holds the source's colours (top byte cleared).
bool SameColours(const std::uint32_t* to, const std::uint32_t* from, std::int64_t count) {
    std::int64_t i = 0;
#if defined(__SSE2__)
    const __m128i mask = _mm_set1_epi32(static_cast<int>(ColourBits));
    for (; i + 4 <= count; i += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
        const __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)), mask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, b)) != 0xffff) return false;
    }
#endif
    for (; i < count; ++i)
        if (to[i] != (from[i] & ColourBits)) return false;
    return true;
}

// The source's colours with the top byte cleared: the window's snapshot may hold the screen's there.
void CopyColours(std::uint32_t* to, const std::uint32_t* from, std::int64_t count) {
    std::int64_t i = 0;
#if defined(__SSE2__)
    const __m128i mask = _mm_set1_epi32(static_cast<int>(ColourBits));
    for (; i + 4 <= count; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_and_si128(p, mask));
    }
#endif
    for (; i < count; ++i) to[i] = from[i] & ColourBits;
}

bool SamePixels(const Bitmap& a, const Bitmap& b) {
    return a.width == b.width && a.height == b.height && a.pixels.size() == b.pixels.size() &&
           std::memcmp(a.pixels.data(), b.pixels.data(), a.pixels.size() * sizeof(std::uint32_t)) == 0;
}

// The size of the inclusive rectangle, or 0 × 0 when it is empty or absurdly large.
Size RegionSize(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    const std::int64_t width = std::int64_t{r} - l + 1;
    const std::int64_t height = std::int64_t{b} - t + 1;
    if (width <= 0 || height <= 0 || width * height > MaxRegionPixels) return {};
    return {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
}
}  // namespace

Size BitmapSize(const Bitmap& bitmap) { return {bitmap.width, bitmap.height}; }

Bitmap CaptureScreenRegion(Desktop& desktop, WindowId window, std::int32_t l, std::int32_t t, std::int32_t r,
                           std::int32_t b, bool* ok) {
    Bitmap shot;
    CaptureScreenRegionInto(desktop, shot, window, l, t, r, b, ok);
    return shot;
}

namespace {
// CaptureScreenRegionInto, through the desktop's SnapshotInto when `snapshot` is set.
// False when `shot` is left null (an empty size) or black (nothing could be read).
bool ReadScreenRegion(Desktop& desktop, Bitmap& shot, WindowId window, std::int32_t l, std::int32_t t,
                      std::int32_t r, std::int32_t b, bool snapshot, bool* ok) {
    if (ok) *ok = false;
    const Size size = RegionSize(l, t, r, b);
    if (size.width == 0) {
        shot = Bitmap();
        return false;
    }
    Rect outer;
    if (window == desktop.Root()) {
        outer = {};
    } else if (!desktop.OuterRect(window, outer)) {
        shot = Bitmap(size.width, size.height);  // a gone window shows nothing
        return false;
    }
    const std::int64_t x = std::int64_t{outer.left} + l;
    const std::int64_t y = std::int64_t{outer.top} + t;
    if (x < INT32_MIN || y < INT32_MIN || x > INT32_MAX || y > INT32_MAX) {
        shot = Bitmap(size.width, size.height);
        return false;
    }
    const auto sx = static_cast<std::int32_t>(x), sy = static_cast<std::int32_t>(y);
    if (snapshot) {
        desktop.SnapshotInto(shot, sx, sy, size.width, size.height);
    } else {
        desktop.CaptureInto(shot, sx, sy, size.width, size.height);
    }
    if (shot.width != size.width || shot.height != size.height || !WellFormed(shot)) {
        shot = Bitmap(size.width, size.height);
        return false;
    }
    if (ok) {
        const Size screen = desktop.ScreenSize();
        *ok = x >= 0 && y >= 0 && x + size.width <= screen.width && y + size.height <= screen.height;
    }
    return true;
}
}  // namespace

void CaptureScreenRegionInto(Desktop& desktop, Bitmap& shot, WindowId window, std::int32_t l, std::int32_t t,
                             std::int32_t r, std::int32_t b, bool* ok) {
    ReadScreenRegion(desktop, shot, window, l, t, r, b, false, ok);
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
        if (count <= 0 || (!changed && SameColours(to, from, count))) return;
        CopyColours(to, from, count);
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

Bitmap CaptureRegion(const Sight& sight, WindowId window, std::int32_t l, std::int32_t t, std::int32_t r,
                     std::int32_t b) {
    Bitmap out;
    CaptureRegionInto(out, sight, window, l, t, r, b);
    return out;
}

bool CaptureRegionInto(Bitmap& out, const Sight& sight, WindowId window, std::int32_t l, std::int32_t t,
                       std::int32_t r, std::int32_t b) {
    Desktop& desktop = sight.TheDesktop();
    if (window != desktop.Root()) return CopyBitmapRegionInto(out, sight.Snapshot(), l, t, r, b);
    CaptureScreenRegionInto(desktop, out, window, l, t, r, b);
    return true;
}

namespace {
// Where the screen cannot be read as a whole, the window's own pixels, frame left black.
void CaptureWindowItselfInto(Desktop& desktop, Bitmap& out, WindowId window, const Rect& outer) {
    const Size size = RegionSize(0, 0, ExclusiveWidth(outer), ExclusiveHeight(outer));
    if (size.width == 0 || !desktop.CaptureWindowInto(out, window, 0, 0, size.width, size.height) ||
        out.width != size.width || out.height != size.height || !WellFormed(out)) {
        out = Bitmap(size.width, size.height);
    }
}
}  // namespace

// Copies taken without the desktop's word on drawing: each one counts as new.
void Sight::TakeUnwatched(WindowId window, const DeviceScale& scale) {
    spare_ = Bitmap();
    last_ = {};
    deviceLast_ = {};
    ++version_;
    if (IsUnitScale(scale)) {
        device_ = Bitmap();
        CaptureWindowPixels(desktop_, snapshot_, window);
        return;
    }
    CaptureWindowPixels(desktop_, device_, window);
    if (device_.IsNull()) {
        snapshot_ = Bitmap();
        return;
    }
    // The copy holds one column and one row more than the window; so does the layout's.
    const Size layout = LayoutSize({device_.width - 1, device_.height - 1}, scale);
    DownsampleInto(snapshot_, device_, scale, {layout.width + 1, layout.height + 1});
}

void CaptureWindowPixels(Desktop& desktop, Bitmap& out, WindowId window) {
    Rect rect;
    if (!desktop.OuterRect(window, rect)) {
        out = Bitmap();  // a gone window leaves nothing to cut from
        return;
    }
    if (!desktop.ScreenReadable()) {
        CaptureWindowItselfInto(desktop, out, window, rect);
        return;
    }
    // One column and one row more than the window, as the searches' rectangles expect.
    // Each tick's copy goes into the last one's pixel block.
    CaptureScreenRegionInto(desktop, out, desktop.Root(), rect.left, rect.top, rect.right, rect.bottom);
}

void Sight::Take(WindowId window) {
    Rect rect;
    if (!desktop_.OuterRect(window, rect)) {
        Forget();  // a gone window leaves nothing to cut from
        return;
    }
    TakeAt(window, rect, ScaleOf(window));
}

void Sight::TakeAt(WindowId window, const Rect& rect, const DeviceScale& scale) {
    const bool unit = IsUnitScale(scale);
    scale_ = unit ? ScaleRecord{} : ScaleRecord{window, scale};
    // From the window itself, the copy is kept while the desktop tells that nothing was drawn
    // into the window since, at the same place and scale; else it is read anew.
    if (!desktop_.ScreenReadable()) {
        const ScreenChange change = desktop_.WindowChangeSinceLastAsked(window, this);
        const WindowRecord& w = windowLast_;
        if (w.window == window && w.outer == rect && w.scale == scale && WellFormed(snapshot_) &&
            change == ScreenChange::Untouched)
            return;
        TakeUnwatched(window, scale);
        windowLast_ = snapshot_.IsNull() ? WindowRecord{} : WindowRecord{window, rect, scale};
        return;
    }
    if (!unit && (rect.right == INT32_MAX || rect.bottom == INT32_MAX)) {
        TakeUnwatched(window, scale);
        return;
    }
    if (!unit) {
        // At another scale the copy brought down to the layout's pixels is kept while the desktop
        // tells that nothing was drawn where it was copied from; else it is made anew.
        const Rect area{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
        const ScreenChange change = desktop_.ChangeSinceLastAsked(area, this);
        const DeviceRecord& d = deviceLast_;
        if (d.whole && d.area == area && d.scale == scale && !device_.IsNull() && WellFormed(snapshot_) &&
            change == ScreenChange::Untouched)
            return;
        TakeUnwatched(window, scale);
        const Size screen = desktop_.ScreenSize();
        const bool whole = area.left >= 0 && area.top >= 0 && area.right <= screen.width &&
                           area.bottom <= screen.height && !device_.IsNull();
        deviceLast_ = {area, scale, whole};
        return;
    }
    device_ = Bitmap();
    if (rect.right == INT32_MAX || rect.bottom == INT32_MAX) {
        Forget();
        return;
    }
    // One column and one row more than the window, as the searches' rectangles expect.
    const Rect area{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
    const ScreenChange change = desktop_.ChangeSinceLastAsked(area, this);
    const bool held = last_.block == snapshot_.pixels.data() && last_.area == area && WellFormed(snapshot_);
    if (held && last_.whole && change == ScreenChange::Untouched) return;
    // Where the desktop cannot tell, the new copy goes into the spare block and is compared.
    const bool compare = held && change != ScreenChange::Drawn;
    if (compare) {
        std::swap(snapshot_, spare_);
    } else {
        spare_ = Bitmap();
    }
    last_ = {};
    bool whole = false;
    // Each tick's copy goes into the pixel block of an earlier one.
    if (!ReadScreenRegion(desktop_, snapshot_, desktop_.Root(), rect.left, rect.top, rect.right, rect.bottom,
                          true, &whole)) {
        ++version_;
        return;
    }
    last_ = {area, snapshot_.pixels.data(), whole};
    if (!compare || !SamePixels(snapshot_, spare_)) ++version_;
}

void Sight::Show(Bitmap picture) {
    Forget();
    snapshot_ = std::move(picture);
}

void Sight::Forget() {
    snapshot_ = Bitmap();
    device_ = Bitmap();
    spare_ = Bitmap();
    last_ = {};
    deviceLast_ = {};
    windowLast_ = {};
    ++version_;
}

DeviceScale Sight::ScaleOf(WindowId window) const {
    return window != NoWindow && window == scale_.window ? scale_.scale : DeviceScale{};
}

void Sight::ForgetScale() { scale_ = {}; }
