#include "imaging/DeviceScaleSampling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "imaging/PixelTest.h"

namespace {
// A tile is textured when nearly all of its rows and columns change colour a few times: a
// flat or striped area repeats columns whatever the scale.
constexpr std::int32_t Tile = 32;
constexpr std::int32_t MinChangesPerLine = 4;
constexpr double TexturedLineShare = 0.9;
constexpr std::size_t MinTexturedTiles = 8;
// Scales whose pattern repeats within this many page pixels are tried at every phase of it.
constexpr std::int32_t MaxPeriodPagePixels = 64;

double Median(std::vector<double>& values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The share of the tile's column pairs (rows: row pairs) that are equal, when the tile is textured.
bool TileRepeats(const Bitmap& picture, std::int32_t left, std::int32_t top, double& columns, double& rows) {
    std::int32_t rowChanges[Tile] = {};
    std::int32_t columnChanges[Tile] = {};
    bool columnEqual[Tile];
    bool rowEqual[Tile];
    std::fill(columnEqual, columnEqual + Tile, true);
    std::fill(rowEqual, rowEqual + Tile, true);
    for (std::int32_t y = 0; y < Tile; ++y) {
        const std::uint32_t* row = picture.Row(top + y) + left;
        const std::uint32_t* above = y > 0 ? picture.Row(top + y - 1) + left : nullptr;
        for (std::int32_t x = 0; x < Tile; ++x) {
            if (x > 0 && row[x] != row[x - 1]) {
                ++rowChanges[y];
                columnEqual[x] = false;
            }
            if (above && row[x] != above[x]) {
                ++columnChanges[x];
                rowEqual[y] = false;
            }
        }
    }
    const auto textured = [](const std::int32_t* changes) {
        const auto lines =
            std::count_if(changes, changes + Tile, [](std::int32_t c) { return c >= MinChangesPerLine; });
        return static_cast<double>(lines) >= TexturedLineShare * Tile;
    };
    if (!textured(rowChanges) || !textured(columnChanges)) return false;
    columns = static_cast<double>(std::count(columnEqual + 1, columnEqual + Tile, true)) / (Tile - 1);
    rows = static_cast<double>(std::count(rowEqual + 1, rowEqual + Tile, true)) / (Tile - 1);
    return true;
}

// How many device pixels the sampling pattern of `factor` takes to repeat: the phases that differ.
std::int32_t Period(double factor) {
    for (std::int32_t pagePixels = 1; pagePixels <= MaxPeriodPagePixels; ++pagePixels) {
        const double device = factor * pagePixels;
        if (std::abs(device - std::round(device)) < 1e-9)
            return static_cast<std::int32_t>(std::round(device));
    }
    return static_cast<std::int32_t>(std::ceil(factor)) + 1;
}

// changes[d]: in how many lines pixel d differs from pixel d − 1 (d = 0: never counts as a repeat).
std::int32_t BestPhase(const std::vector<std::int64_t>& changes, double factor) {
    const auto n = static_cast<std::int32_t>(changes.size());
    const std::int32_t period = Period(factor);
    // Every phase is judged over the same number of page pixels.
    const std::int32_t count = LayoutLength(n - period, factor, 0);
    constexpr std::int64_t Never = std::numeric_limits<std::int64_t>::max() / 4;
    const auto repeat = [&](std::int32_t d) {
        const std::int64_t here = d > 0 && d < n ? changes[static_cast<std::size_t>(d)] : Never;
        const std::int64_t next = d + 1 < n ? changes[static_cast<std::size_t>(d) + 1] : Never;
        return std::min(here, next);
    };
    std::int32_t best = 0;
    std::int64_t bestCost = Never;
    for (std::int32_t phase = 0; phase < period; ++phase) {
        std::int64_t cost = 0;
        std::int32_t next = phase;  // the first pixel not yet judged
        for (std::int32_t i = 0; i < count && cost < bestCost; ++i) {
            const std::int32_t kept = DeviceOffset(i, factor, phase);
            for (std::int32_t d = next; d < kept; ++d) cost += repeat(d);
            next = kept + 1;
        }
        if (cost < bestCost) {
            bestCost = cost;
            best = phase;
        }
    }
    return best;
}
}  // namespace

double EstimateDeviceScale(const Bitmap& picture) {
    if (!WellFormed(picture)) return 0;
    std::vector<double> columns;
    std::vector<double> rows;
    for (std::int32_t top = 0; top + Tile <= picture.height; top += Tile) {
        for (std::int32_t left = 0; left + Tile <= picture.width; left += Tile) {
            double c = 0, r = 0;
            if (!TileRepeats(picture, left, top, c, r)) continue;
            columns.push_back(c);
            rows.push_back(r);
        }
    }
    if (columns.size() < MinTexturedTiles) return 0;
    // A share of 1 would be no texture at all; it cannot come from a textured tile.
    const double share = std::min((Median(columns) + Median(rows)) / 2, 0.9);
    return 1.0 / (1.0 - share);
}

Point FindSamplingPhase(const Bitmap& picture, double factor) {
    if (!WellFormed(picture) || !(factor > 1.0)) return {};
    std::vector<std::int64_t> columnChanges(static_cast<std::size_t>(picture.width), 0);
    std::vector<std::int64_t> rowChanges(static_cast<std::size_t>(picture.height), 0);
    for (std::int32_t y = 0; y < picture.height; ++y) {
        const std::uint32_t* row = picture.Row(y);
        const std::uint32_t* above = y > 0 ? picture.Row(y - 1) : nullptr;
        std::int64_t changed = 0;
        for (std::int32_t x = 0; x < picture.width; ++x) {
            if (x > 0 && row[x] != row[x - 1]) ++columnChanges[static_cast<std::size_t>(x)];
            if (above && row[x] != above[x]) ++changed;
        }
        rowChanges[static_cast<std::size_t>(y)] = changed;
    }
    return {BestPhase(columnChanges, factor), BestPhase(rowChanges, factor)};
}

void DownsampleInto(Bitmap& out, const Bitmap& device, const DeviceScale& scale, Size layout) {
    out.SetSize(layout.width, layout.height);
    out.bitsPerPixel = device.bitsPerPixel;
    if (out.IsNull()) return;
    const bool readable = WellFormed(device);
    std::vector<std::int32_t> columns(static_cast<std::size_t>(out.width));
    for (std::int32_t x = 0; x < out.width; ++x) {
        const std::int32_t d = DeviceOffset(x, scale.factor, scale.phase.x);
        columns[static_cast<std::size_t>(x)] = readable && d >= 0 && d < device.width ? d : -1;
    }
    for (std::int32_t y = 0; y < out.height; ++y) {
        std::uint32_t* to = out.Row(y);
        const std::int32_t dy = DeviceOffset(y, scale.factor, scale.phase.y);
        if (!readable || dy < 0 || dy >= device.height) {
            std::fill(to, to + out.width, 0u);
            continue;
        }
        const std::uint32_t* from = device.Row(dy);
        for (std::int32_t x = 0; x < out.width; ++x) {
            const std::int32_t d = columns[static_cast<std::size_t>(x)];
            to[x] = d >= 0 ? from[d] : 0u;
        }
    }
}
