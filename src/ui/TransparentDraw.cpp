/*
 * Copies, masks and blends pixels directly between bitmaps, with pure white as the transparent
 * key. The key test looks at the low 24 bits alone, so the top byte of a pixel plays no part in
 * it. Plain drawing either copies a pixel or leaves the target's; stretched drawing works out
 * shares per axis first and multiplies a row's share by a column's to weigh each source pixel.
 */
#include "ui/TransparentDraw.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// One source pixel's share of a target pixel along one axis.
struct Share {
    std::int32_t index;
    double weight;
};

// For each of `to` target pixels, the source pixels of `from` it covers and their
// shares; the shares of one target pixel add up to 1.
std::vector<std::vector<Share>> AreaShares(std::int32_t from, std::int32_t to) {
    std::vector<std::vector<Share>> shares(static_cast<std::size_t>(to));
    // Source pixels per target pixel. From 3 to 2 it is 1.5: target 0 spans 0 to 1.5 and takes
    // source 0 with 1 / 1.5 = 0.667 and source 1 with 0.5 / 1.5 = 0.333. `to` must be positive.
    const double scale = static_cast<double>(from) / to;
    for (std::int32_t i = 0; i < to; ++i) {
        const double begin = i * scale;
        const double end = (i + 1) * scale;
        const auto first = static_cast<std::int32_t>(std::floor(begin));
        // When the span ends exactly on a pixel border, ceil - 1 leaves out the pixel beyond it;
        // the min keeps rounding from naming one past the source's end.
        const auto last = std::min(from - 1, static_cast<std::int32_t>(std::ceil(end)) - 1);
        for (std::int32_t j = first; j <= last; ++j) {
            const double overlap = std::min(end, j + 1.0) - std::max(begin, static_cast<double>(j));
            if (overlap > 0) shares[static_cast<std::size_t>(i)].push_back({j, overlap / scale});
        }
    }
    return shares;
}

// Sums of fractional weights can stray slightly past the range, so the value is clamped before it
// is narrowed.
std::uint8_t Channel(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }
}  // namespace

void CopyBlock(Bitmap& target, std::int32_t x, std::int32_t y, const Bitmap& source, std::int32_t sx,
               std::int32_t sy, std::int32_t w, std::int32_t h) {
    for (std::int32_t row = 0; row < h; ++row) {
        const std::int32_t ty = y + row;
        const std::int32_t fy = sy + row;
        if (ty < 0 || ty >= target.height || fy < 0 || fy >= source.height) continue;
        // Columns that lie in the block, the source and the target at once. With x = -3, sx = 0, w
        // = 10, a target 5 wide and a source 10 wide, begin is 3 and end 8, which fills target
        // columns 0 to 4.
        const std::int32_t begin = std::max({0, -x, -sx});
        const std::int32_t end = std::min({w, target.width - x, source.width - sx});
        if (begin >= end) continue;
        std::copy(source.Row(fy) + sx + begin, source.Row(fy) + sx + end, target.Row(ty) + x + begin);
    }
}

Bitmap TransparencyMask(const Bitmap& source) {
    Bitmap mask(source.width, source.height);
    for (std::size_t i = 0; i < source.pixels.size(); ++i) {
        mask.pixels[i] = (source.pixels[i] & 0xFFFFFFu) == TransparentKey ? TransparentKey : 0u;
    }
    return mask;
}

void DrawTransparentBitmap(Bitmap& target, std::int32_t x, std::int32_t y, const Bitmap& source) {
    for (std::int32_t row = 0; row < source.height; ++row) {
        const std::int32_t ty = y + row;
        if (ty < 0 || ty >= target.height) continue;
        const std::uint32_t* from = source.Row(row);
        std::uint32_t* to = target.Row(ty);
        for (std::int32_t col = std::max(0, -x); col < source.width && x + col < target.width; ++col) {
            if ((from[col] & 0xFFFFFFu) != TransparentKey) to[x + col] = from[col];
        }
    }
}

void DrawTransparentBitmapStretched(Bitmap& target, std::int32_t x, std::int32_t y, std::int32_t w,
                                    std::int32_t h, const Bitmap& source) {
    if (source.IsNull() || w <= 0 || h <= 0) return;
    if (w == source.width && h == source.height) {
        DrawTransparentBitmap(target, x, y, source);
        return;
    }
    const auto columns = AreaShares(source.width, w);
    const auto rows = AreaShares(source.height, h);
    for (std::int32_t row = 0; row < h; ++row) {
        const std::int32_t ty = y + row;
        if (ty < 0 || ty >= target.height) continue;
        for (std::int32_t col = 0; col < w; ++col) {
            const std::int32_t tx = x + col;
            if (tx < 0 || tx >= target.width) continue;
            double opaque = 0, r = 0, g = 0, b = 0;
            for (const Share& down : rows[static_cast<std::size_t>(row)]) {
                for (const Share& across : columns[static_cast<std::size_t>(col)]) {
                    const std::uint32_t p = source.At(across.index, down.index);
                    // Key pixels add neither colour nor coverage, so their white does not bleed
                    // into the picture's edges.
                    if ((p & 0xFFFFFFu) == TransparentKey) continue;
                    const double weight = down.weight * across.weight;
                    opaque += weight;
                    r += weight * Red32(p);
                    g += weight * Green32(p);
                    b += weight * Blue32(p);
                }
            }
            if (opaque <= 0) continue;
            // The colour sums already carry their coverage, so only the background is scaled here.
            // Half covered by black over a background of 200 gives 0 + 0.5 * 200 = 100.
            const double rest = std::max(0.0, 1.0 - opaque);
            const std::uint32_t d = target.At(tx, ty);
            target.Set(tx, ty,
                       Rgb32(Channel(r + rest * Red32(d)), Channel(g + rest * Green32(d)),
                             Channel(b + rest * Blue32(d))));
        }
    }
}
