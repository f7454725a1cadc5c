/*
 * Turns a glyph picture into run lengths per row and measures how well two such codings agree.
 * CodeGlyph puts a paper run first in each row, and the scoring relies on that: it takes the runs
 * at odd indexes as ink. CharacterOfCode serves the table decoder, which passes it the negative
 * entry that closes a model.
 */
#include "game/GlyphCode.h"

#include <algorithm>

#include "imaging/CxImage.h"

namespace {
bool IsPaper(const RGBQUAD& p, COLORREF paper) {
    return p.rgbRed == GetRValue(paper) && p.rgbGreen == GetGValue(paper) && p.rgbBlue == GetBValue(paper);
}

std::int64_t InkOf(const GlyphRuns& code) {
    std::int64_t ink = 0;
    for (const auto& row : code) {
        for (std::size_t i = 1; i < row.size(); i += 2) ink += row[i];
    }
    return ink;
}

// Ink intervals [begin, end) of one row.
std::vector<std::pair<std::int64_t, std::int64_t>> InkSpans(const std::vector<std::int32_t>& row) {
    std::vector<std::pair<std::int64_t, std::int64_t>> spans;
    std::int64_t x = 0;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i % 2 == 1) spans.emplace_back(x, x + row[i]);
        x += row[i];
    }
    return spans;
}
}  // namespace

GlyphRuns CodeGlyph(const Bitmap& glyph, COLORREF paper) {
    GlyphRuns code;
    CxImage image;
    if (!image.CreateFromBitmap(glyph)) return code;
    for (std::int32_t y = 0; y < image.Height(); ++y) {
        // CxImage keeps its rows bottom-up, so the top row, y = 0, is read from stored row
        // Height() - 1.
        const std::int32_t stored = image.Height() - 1 - y;
        std::vector<std::int32_t> runs;
        bool paperRun = true;
        std::int32_t length = 0;
        for (std::int32_t x = 0; x < image.Width(); ++x) {
            if (IsPaper(image.PixelColor(x, stored), paper) == paperRun) {
                ++length;
            } else {
                runs.push_back(length);
                paperRun = !paperRun;
                length = 1;
            }
        }
        // The loop pushes a run when the colour changes, so the last one is added here: two paper,
        // three ink and one paper pixel give 2,3,1.
        runs.push_back(length);
        code.push_back(std::move(runs));
    }
    return code;
}

char CharacterOfCode(std::int32_t code) {
    if (code == -9999) return '0';
    // -3 gives '0' + 3, the character '3'; -65 gives 'A'.
    if (code < 0 && code >= -255)
        return code >= -9 ? static_cast<char>('0' - code) : static_cast<char>(-code);
    return '.';
}

std::int32_t GlyphScore(const GlyphRuns& a, const GlyphRuns& b) {
    const std::int64_t inkA = InkOf(a), inkB = InkOf(b);
    const std::int64_t larger = std::max(inkA, inkB);
    if (larger == 0) return 0;
    std::int64_t overlap = 0;
    // Rows that one picture lacks add no overlap, but their ink still counts in `larger` and
    // lowers the score.
    const std::size_t rows = std::min(a.size(), b.size());
    for (std::size_t r = 0; r < rows; ++r) {
        const auto spansA = InkSpans(a[r]);
        const auto spansB = InkSpans(b[r]);
        for (const auto& sa : spansA) {
            for (const auto& sb : spansB) {
                overlap +=
                    std::max<std::int64_t>(0, std::min(sa.second, sb.second) - std::max(sa.first, sb.first));
            }
        }
    }
    // Ink [2, 5) against [3, 7) shares 2 pixels of the larger 4, which scores 50.
    return static_cast<std::int32_t>(100 * overlap / larger);
}
