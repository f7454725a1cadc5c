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
#include "platform/Platform.h"

Bitmap WindowSnapshot;
std::uint64_t WindowSnapshotVersion = 1;

namespace {
// Largest copy made: a 32-bit picture of 256 MiB, far beyond any window.
constexpr std::int64_t MaxRegionPixels = std::int64_t{1} << 26;
constexpr std::uint32_t ColourBits = 0x00ffffffu;

// What SnapshotWindow knows of its last copy: the screen rectangle (right and bottom
// exclusive), the block it went into, and whether every pixel came from the screen.
// Only a copy still in that block can be kept.
struct SnapshotRecord {
    Rect area{};
    const std::uint32_t* block = nullptr;
    bool whole = false;
};
SnapshotRecord LastSnapshot;
// The scale the game window is read at; a unit scale belongs to no window.
struct SnapshotScaleRecord {
    WindowId window = NoWindow;
    DeviceScale scale;
};
SnapshotScaleRecord SnapshotScale;
// The copy before the last, where the desktop cannot tell what was drawn: the next copy
// goes into its block and is compared with the last.
Bitmap SpareSnapshot;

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

Bitmap CaptureScreenRegion(WindowId window, std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b,
                           bool* ok) {
    Bitmap shot;
    CaptureScreenRegionInto(shot, window, l, t, r, b, ok);
    return shot;
}

namespace {
// CaptureScreenRegionInto, through the desktop's SnapshotInto when `snapshot` is set.
// False when `shot` is left null (an empty size) or black (nothing could be read).
bool ReadScreenRegion(Bitmap& shot, WindowId window, std::int32_t l, std::int32_t t, std::int32_t r,
                      std::int32_t b, bool snapshot, bool* ok) {
    if (ok) *ok = false;
    const Size size = RegionSize(l, t, r, b);
    if (size.width == 0) {
        shot = Bitmap();
        return false;
    }
    Desktop& desktop = TheDesktop();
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

void CaptureScreenRegionInto(Bitmap& shot, WindowId window, std::int32_t l, std::int32_t t, std::int32_t r,
                             std::int32_t b, bool* ok) {
    ReadScreenRegion(shot, window, l, t, r, b, false, ok);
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

namespace {
// The game window in screen pixels, when it is read at a device scale other than 1.
Bitmap DeviceSnapshot;

// Where the screen cannot be read as a whole, the window's own pixels, frame left black.
void CaptureWindowItselfInto(Bitmap& out, WindowId window, const Rect& outer) {
    const Size size = RegionSize(0, 0, ExclusiveWidth(outer), ExclusiveHeight(outer));
    if (size.width == 0 || !TheDesktop().CaptureWindowInto(out, window, 0, 0, size.width, size.height) ||
        out.width != size.width || out.height != size.height || !WellFormed(out)) {
        out = Bitmap(size.width, size.height);
    }
}

// Copies taken without the desktop's word on drawing: each one counts as new.
void SnapshotWindowUnwatched(WindowId window, const DeviceScale& scale) {
    SpareSnapshot = Bitmap();
    LastSnapshot = {};
    ++WindowSnapshotVersion;
    if (IsUnitScale(scale)) {
        DeviceSnapshot = Bitmap();
        CaptureWindowPixels(WindowSnapshot, window);
        return;
    }
    CaptureWindowPixels(DeviceSnapshot, window);
    if (DeviceSnapshot.IsNull()) {
        WindowSnapshot = Bitmap();
        return;
    }
    // The copy holds one column and one row more than the window; so does the layout's.
    const Size layout = LayoutSize({DeviceSnapshot.width - 1, DeviceSnapshot.height - 1}, scale);
    DownsampleInto(WindowSnapshot, DeviceSnapshot, scale, {layout.width + 1, layout.height + 1});
}
}  // namespace

void CaptureWindowPixels(Bitmap& out, WindowId window) {
    Desktop& desktop = TheDesktop();
    Rect rect;
    if (!desktop.OuterRect(window, rect)) {
        out = Bitmap();  // a gone window leaves nothing to cut from
        return;
    }
    if (!desktop.ScreenReadable()) {
        CaptureWindowItselfInto(out, window, rect);
        return;
    }
    // One column and one row more than the window, as the searches' rectangles expect.
    // Each tick's copy goes into the last one's pixel block.
    CaptureScreenRegionInto(out, desktop.Root(), rect.left, rect.top, rect.right, rect.bottom);
}

void SnapshotWindow(WindowId window) {
    Rect rect;
    if (!TheDesktop().OuterRect(window, rect)) {
        ForgetWindowSnapshot();  // a gone window leaves nothing to cut from
        return;
    }
    SnapshotWindowAt(window, rect, SnapshotScaleOf(window));
}

void SnapshotWindowAt(WindowId window, const Rect& rect, const DeviceScale& scale) {
    Desktop& desktop = TheDesktop();
    const bool unit = IsUnitScale(scale);
    SnapshotScale = unit ? SnapshotScaleRecord{} : SnapshotScaleRecord{window, scale};
    // At another scale, or from the window itself, the copy is read anew each time.
    if (!unit || !desktop.ScreenReadable()) {
        SnapshotWindowUnwatched(window, scale);
        return;
    }
    DeviceSnapshot = Bitmap();
    if (rect.right == INT32_MAX || rect.bottom == INT32_MAX) {
        ForgetWindowSnapshot();
        return;
    }
    // One column and one row more than the window, as the searches' rectangles expect.
    const Rect area{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
    const ScreenChange change = desktop.ChangeSinceLastAsked(area);
    const bool held = LastSnapshot.block == WindowSnapshot.pixels.data() && LastSnapshot.area == area &&
                      WellFormed(WindowSnapshot);
    if (held && LastSnapshot.whole && change == ScreenChange::Untouched) return;
    // Where the desktop cannot tell, the new copy goes into the spare block and is compared.
    const bool compare = held && change != ScreenChange::Drawn;
    if (compare) {
        std::swap(WindowSnapshot, SpareSnapshot);
    } else {
        SpareSnapshot = Bitmap();
    }
    LastSnapshot = {};
    bool whole = false;
    // Each tick's copy goes into the pixel block of an earlier one.
    if (!ReadScreenRegion(WindowSnapshot, desktop.Root(), rect.left, rect.top, rect.right, rect.bottom, true,
                          &whole)) {
        ++WindowSnapshotVersion;
        return;
    }
    LastSnapshot = {area, WindowSnapshot.pixels.data(), whole};
    if (!compare || !SamePixels(WindowSnapshot, SpareSnapshot)) ++WindowSnapshotVersion;
}

void ForgetWindowSnapshot() {
    WindowSnapshot = Bitmap();
    DeviceSnapshot = Bitmap();
    SpareSnapshot = Bitmap();
    LastSnapshot = {};
    ++WindowSnapshotVersion;
}

DeviceScale SnapshotScaleOf(WindowId window) {
    return window != NoWindow && window == SnapshotScale.window ? SnapshotScale.scale : DeviceScale{};
}

void ForgetSnapshotScale() { SnapshotScale = {}; }
