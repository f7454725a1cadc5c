#include "game/TextRecog.h"

#include <algorithm>

#include "game/GlyphCode.h"
#include "game/GlyphSets.h"
#include "game/ScreenElements.h"
#include "imaging/Search.h"

namespace {
// The colour test is exact, so it needs a picture that already holds the pure ink colour; the
// fourth byte of the pixel is ignored.
bool ColumnHasInk(const CxImage& picture, std::int32_t x, std::int32_t height, COLORREF ink) {
    const std::int32_t rows = std::min(height, picture.Height());
    for (std::int32_t y = 0; y < rows; ++y) {
        const RGBQUAD p = picture.PixelColor(x, y);
        if (p.rgbRed == GetRValue(ink) && p.rgbGreen == GetGValue(ink) && p.rgbBlue == GetBValue(ink))
            return true;
    }
    return false;
}
}  // namespace

TextRecog::~TextRecog() = default;

void TextRecog::Init(WindowId w, std::int32_t originX, std::int32_t originY, GlyphSetId setId) {
    window = w;
    origin = {originX, originY};
    glyphSetId = setId;
}

std::string TextRecog::ReadText(const Sight& sight, const Rect& offsets, COLORREF ink, COLORREF paper,
                                bool learn, std::int32_t tolerance, std::int32_t step, bool trim) {
    const std::string prefix = learn ? LearningPrefix() : std::string();
    const Rect r = RectAround(origin, offsets);
    std::string text;
    for (const Bitmap& glyph : CutGlyphs(CaptureRegion(sight, window, r.left, r.top, r.right, r.bottom), ink,
                                         paper, tolerance, step, trim)) {
        const char ch = RecognizeGlyph(glyph, paper, learn);
        // Learning also makes RecognizeGlyph ask for a score of 100, so a glyph that only
        // resembles a model comes back as '.' and is handed on here too.
        if (ch == '.' && learn) LearnGlyph(glyph, paper, prefix);
        text += ch;
    }
    return text;
}

std::vector<Bitmap> TextRecog::CutGlyphs(const Bitmap& capture, COLORREF ink, COLORREF paper,
                                         std::int32_t tolerance, std::int32_t step, bool trim) const {
    std::vector<Bitmap> glyphs;
    if (capture.IsNull()) return glyphs;
    Bitmap twoColour;
    KeepColour(capture, ink, paper, twoColour, tolerance);
    CxImage columns;
    if (!columns.CreateFromBitmap(twoColour)) return glyphs;
    const std::int32_t width = twoColour.width, height = twoColour.height;

    std::int32_t x = 0;
    // With ink in columns 3 to 5, start is 2 and end is 6, so the copy keeps one free column on
    // either side. At step 1 the next search begins at 6, itself free, and so can find a glyph
    // whose ink starts at 7.
    for (;;) {
        const std::int32_t start = FindGlyphStart(columns, width, height, x, ink);
        if (start == -1) break;
        const std::int32_t end = FindGlyphEnd(columns, width, height, start + 1, ink);
        if (end == -1) break;

        // The full height stands unless both searches find ink.
        std::int32_t top = 0, bottom = height - 1;
        if (trim) {
            // The row search leaves the rectangle's last row out.
            Point first{}, last{};
            if (FindColourInBitmap(twoColour, ink, first, start, 0, end, height - 1, 1, 0, false, 0) &&
                FindColourInBitmap(twoColour, ink, last, start, 0, end, height - 1, 1, 1, false, 0)) {
                top = first.y;
                bottom = last.y;
            }
        }
        glyphs.push_back(CopyBitmapRegion(twoColour, start, top, end, bottom));
        // A step below 1 may not lead back into the glyph just read.
        x = std::max(end + step - 1, start + 1);
    }
    return glyphs;
}

// Ink counts only once a free column has been passed, so a glyph already under way at `first` is
// skipped.
std::int32_t TextRecog::FindGlyphStart(const CxImage& twoColour, std::int32_t width, std::int32_t height,
                                       std::int32_t first, COLORREF ink) const {
    bool seenFree = false;
    const std::int32_t columns = std::min(width, twoColour.Width());
    for (std::int32_t x = std::max(first, 0); x < columns; ++x) {
        if (!ColumnHasInk(twoColour, x, height, ink)) {
            seenFree = true;
        } else if (seenFree) {
            return x - 1;
        }
    }
    return -1;
}

// Ink running to the right edge gives -1, and CutGlyphs then stops without that piece.
std::int32_t TextRecog::FindGlyphEnd(const CxImage& twoColour, std::int32_t width, std::int32_t height,
                                     std::int32_t first, COLORREF ink) const {
    const std::int32_t columns = std::min(width, twoColour.Width());
    for (std::int32_t x = std::max(first, 0); x < columns; ++x) {
        if (!ColumnHasInk(twoColour, x, height, ink)) return x;
    }
    return -1;
}

char TextRecog::RecognizeGlyph(const Bitmap& glyph, COLORREF paper, bool exact) const {
    const GlyphSet* set = glyphs ? glyphs->Find(glyphSetId) : FindBuiltInGlyphSet(glyphSetId);
    if (!set) return '.';
    const std::int32_t threshold = exact ? 100 : set->threshold;
    const GlyphRuns code = CodeGlyph(glyph, paper);
    char best = '.';
    std::int32_t bestScore = -1;
    for (const GlyphModel& model : set->models) {
        const std::int32_t score = GlyphScore(code, model.rows);
        // Strictly better only: of equal scores the earlier model stays.
        if (score >= threshold && score > bestScore) {
            bestScore = score;
            best = model.character;
        }
    }
    return best;
}
