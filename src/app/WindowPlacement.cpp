/*
 * Works out window places from plain rectangles, and loads and saves places and sizes in the
 * settings file. The geometry keeps no state and does not ask the desktop: callers pass the
 * monitors in, primary first. BesidePlace builds on the small helpers, ordering the monitors with
 * Shown, sliding the window with Into and accepting a place with Fits. The loaders pass the stored
 * text through WholeNumber, so a damaged value is told apart from a usable one.
 */
#include "app/WindowPlacement.h"

#include <algorithm>
#include <charconv>

#include "config/Profile.h"
#include "config/Settings.h"

namespace {
// Room left between the window and the game.
constexpr std::int32_t Gap = 8;

// The colon is part of the key. Loading and saving share these names, so changing one loses the
// values already stored under it.
constexpr const char* LeftKey = "Left:";
constexpr const char* TopKey = "Top:";
constexpr const char* WidthKey = "Width:";
constexpr const char* HeightKey = "Height:";

// A signed decimal number and nothing else, within 32 bits.
std::optional<std::int32_t> WholeNumber(const std::string& text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars takes no leading space or plus sign and reports empty or too large text as an
    // error; the second test refuses leftovers, as in "12px".
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// The lower bound is applied last, so it wins when the length does not fit. Within 0 to 1920, a
// length of 400 at 1800 goes to 1520, while a length of 2500 gives -580 and so ends at 0.
std::int32_t Clamp(std::int32_t v, std::int32_t length, std::int32_t low, std::int32_t high) {
    return static_cast<std::int32_t>(
        std::max<std::int64_t>(low, std::min<std::int64_t>(v, std::int64_t{high} - length)));
}

// A window's or monitor's extent along one axis; 64 bits, since a remembered place may be anything.
struct Span {
    std::int64_t from, to;
};
Span Across(Point p, Size window) { return {p.x, std::int64_t{p.x} + window.width}; }
Span Down(Point p, Size window) { return {p.y, std::int64_t{p.y} + window.height}; }

std::int64_t Common(Span a, Span b) {
    // Spans that are apart would give a negative length, and two of those would multiply into a
    // positive area in Shown; hence the floor of 0.
    return std::max<std::int64_t>(0, std::min(a.to, b.to) - std::max(a.from, b.from));
}

// How much of the window at `p` the monitor shows.
std::int64_t Shown(Point p, Size window, const Rect& m) {
    return Common(Across(p, window), {m.left, m.right}) * Common(Down(p, window), {m.top, m.bottom});
}

bool Fits(Point p, Size window, const Rect& m) {
    const Span x = Across(p, window), y = Down(p, window);
    // Touching the right or bottom edge still fits, since both sides are exclusive: 400 wide at
    // 1520 ends exactly at 1920.
    return x.from >= m.left && y.from >= m.top && x.to <= m.right && y.to <= m.bottom;
}

// Within the monitor, as near to `p` as it allows (its top-left corner when the window is larger).
Point Into(Point p, Size window, const Rect& m) {
    return {Clamp(p.x, window.width, m.left, m.right), Clamp(p.y, window.height, m.top, m.bottom)};
}
}  // namespace

Point CornerPlace(Size window, const std::vector<Rect>& monitors) {
    const Rect m = monitors.empty() ? Rect{} : monitors.front();
    // A window wider than the monitor starts at its left edge rather than beyond it. With no
    // monitors the empty rectangle leads to (0, 0).
    return {std::max(m.left, m.right - window.width), m.top};
}

bool WhollyOnOneMonitor(Point topLeft, Size window, const std::vector<Rect>& monitors) {
    // With an empty list any_of would be false and turn every place down, hence the separate test.
    return monitors.empty() || std::any_of(monitors.begin(), monitors.end(),
                                           [&](const Rect& m) { return Fits(topLeft, window, m); });
}

bool Overlaps(const Rect& window, const Rect& area) {
    // The window's right and bottom are exclusive and the area's inclusive, which is why the
    // comparisons differ. For an area from 100 to 199, a window starting at 199 overlaps and one
    // starting at 200 does not; nor does one whose right is 100.
    return window.left <= area.right && area.left < window.right && window.top <= area.bottom &&
           area.top < window.bottom;
}

std::optional<Point> BesidePlace(const Rect& area, Point from, Size window,
                                 const std::vector<Rect>& monitors) {
    // The monitor showing the window first, then the others in their order.
    std::vector<Rect> order = monitors;
    // The sort is stable, so monitors showing equally much of the window, or none of it, stay in
    // the given order with the primary ahead.
    std::stable_sort(order.begin(), order.end(), [&](const Rect& a, const Rect& b) {
        return Shown(from, window, a) > Shown(from, window, b);
    });
    for (const Rect& m : order) {
        const Point near = Into(from, window, m);
        // The + 1 steps past the area's inclusive edge: a right edge of 799 puts the window at
        // 808, leaving columns 800 to 807 free. On the left none is needed: an area starting at
        // 600 puts a window 400 wide at 192, and its exclusive edge 592 leaves 592 to 599 free.
        const Point candidates[] = {{area.right + 1 + Gap, near.y},
                                    {area.left - Gap - window.width, near.y},
                                    {near.x, area.bottom + 1 + Gap},
                                    {near.x, area.top - Gap - window.height}};
        for (const Point& p : candidates) {
            if (Fits(p, window, m)) return p;
        }
    }
    return std::nullopt;
}

RememberedPosition LoadWindowPosition(const char* section) {
    const std::string path = SettingsFilePath();
    const std::optional<std::string> left = ReadProfileString(path, section, LeftKey);
    const std::optional<std::string> top = ReadProfileString(path, section, TopKey);
    // Both keys missing means nothing was remembered; one missing alone counts as unreadable
    // below.
    if (!left && !top) return {};
    RememberedPosition out;
    const auto shown = [](const char* key, const std::optional<std::string>& value) {
        return value ? key + ("=" + *value) : "no " + std::string(key);
    };
    // With 120 stored for the left and no top, this gives "Left:=120 no Top:".
    out.text = shown(LeftKey, left) + " " + shown(TopKey, top);
    const std::optional<std::int32_t> x = left ? WholeNumber(*left) : std::nullopt;
    const std::optional<std::int32_t> y = top ? WholeNumber(*top) : std::nullopt;
    if (x && y) {
        out.kind = RememberedPosition::Kind::Place;
        out.place = {*x, *y};
    } else {
        out.kind = RememberedPosition::Kind::Unreadable;
    }
    return out;
}

void SaveWindowPosition(Point topLeft, const char* section) {
    const CConfig config;
    // Both keys are written, because a place with only one of them loads as unreadable.
    config.WriteInt(section, LeftKey, topLeft.x);
    config.WriteInt(section, TopKey, topLeft.y);
}

std::optional<Size> LoadWindowSize(const char* section) {
    const std::string path = SettingsFilePath();
    const std::optional<std::string> width = ReadProfileString(path, section, WidthKey);
    const std::optional<std::string> height = ReadProfileString(path, section, HeightKey);
    const std::optional<std::int32_t> w = width ? WholeNumber(*width) : std::nullopt;
    const std::optional<std::int32_t> h = height ? WholeNumber(*height) : std::nullopt;
    // Zero and negative sizes count as none, whereas a place may well be negative, on a monitor
    // left of or above the primary.
    if (!w || !h || *w <= 0 || *h <= 0) return std::nullopt;
    return Size{*w, *h};
}

void SaveWindowSize(Size size, const char* section) {
    const CConfig config;
    config.WriteInt(section, WidthKey, size.width);
    config.WriteInt(section, HeightKey, size.height);
}
