#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/GlyphSetId.h"
#include "game/GlyphSets.h"
#include "imaging/Colour.h"
#include "imaging/CxImage.h"
#include "imaging/Search.h"
#include "platform/Bitmap.h"
#include "platform/Desktop.h"
#include "platform/Geometry.h"

// Digit recognition: a rectangle of the game window becomes a two-colour picture,
// is cut into glyphs at ink-free columns, and every glyph is matched against the
// models of one glyph set of the GlyphTable.
//
// The four number readers (the screen model's ReadLayoutNumber, ReadChoiceNumber,
// ReadTokens and ReadScore call these; qualify them with :: inside GameScreen):
//
//   ReadLayoutNumber  set LayoutNumber (2004)
//   ReadChoiceNumber  set ChoiceNumber (2005)
//   ReadTokens        set Tokens (2001)
//   ReadScore         set Score (2003)
//
// Each calls Init with the window, the GameOrigin and its set, reads its rectangle
// (offsets from the origin, window coordinates, cut from the sight's snapshot) with
// learning off, step 1 and trimming on, and answers ParseNumber of the text: 0
// when nothing is read.

// Where a number is shown and how it is inked.
struct NumberReader {
    GlyphSetId glyphSetId;
    Rect offsets;  // dx1, dy1, dx2, dy2 from the GameOrigin, corners inclusive
    COLORREF ink;
    std::int32_t tolerance;
    COLORREF paper;
};

constexpr NumberReader LayoutNumberReader{
    GlyphSetId::LayoutNumber, {240, 479, 324, 507}, RGB(251, 251, 252), 5, RGB(0, 0, 0)};
constexpr NumberReader ChoiceNumberReader{
    GlyphSetId::ChoiceNumber, {-32, 22, 27, 54}, RGB(251, 251, 252), 5, RGB(255, 0, 0)};
constexpr NumberReader TokensReader{
    GlyphSetId::Tokens, {99, 190, 237, 217}, RGB(36, 35, 35), 25, RGB(255, 255, 255)};
constexpr NumberReader ScoreReader{
    GlyphSetId::Score, {-94, -222, 164, -172}, RGB(18, 72, 106), 5, RGB(255, 255, 255)};

class TextRecog {
public:
    TextRecog() = default;
    virtual ~TextRecog();

    void Init(WindowId window, std::int32_t originX, std::int32_t originY, GlyphSetId glyphSetId);

    // Reads the rectangle `offsets` (from the origin given to Init, corners inclusive):
    // one character per glyph, '.' for a glyph no model accepts.
    std::string ReadText(const Sight& sight, const Rect& offsets, COLORREF ink, COLORREF paper, bool learn,
                         std::int32_t tolerance, std::int32_t step, bool trim);
    // The ink-free column just left of the next glyph that starts after an
    // ink-free column at or after `first`; -1 when there is none.
    // The glyphs of a captured rectangle, left to right, cut as ReadText cuts them: the picture
    // made two-colour, split at ink-free columns, each glyph trimmed to its inked rows.
    std::vector<Bitmap> CutGlyphs(const Bitmap& capture, COLORREF ink, COLORREF paper, std::int32_t tolerance,
                                  std::int32_t step, bool trim) const;
    std::int32_t FindGlyphStart(const CxImage& twoColour, std::int32_t width, std::int32_t height,
                                std::int32_t first, COLORREF ink) const;
    // The first ink-free column at or after `first`; -1 when there is none.
    std::int32_t FindGlyphEnd(const CxImage& twoColour, std::int32_t width, std::int32_t height,
                              std::int32_t first, COLORREF ink) const;
    // The character of the best model of the set scoring at least the set's
    // threshold (100 when exact), the first of equals winning; '.' when none does.
    char RecognizeGlyph(const Bitmap& glyph, COLORREF paper, bool exact) const;
    // Saves a glyph not seen before as "<prefix><n>.bmp" and logs its model.
    void LearnGlyph(const Bitmap& glyph, COLORREF paper, const std::string& prefix);
    // The digits of the text as a number (others skipped), negated after a
    // leading '-'; saturates instead of overflowing.
    static std::int32_t ParseNumber(const std::string& text);

    WindowId window = NoWindow;
    Point origin{};
    GlyphSetId glyphSetId = GlyphSetId::NoSet;
    // The sets the glyphs are matched with: a look's, or the table's own while null.
    const GlyphBook* glyphs = nullptr;
};

// Where learned glyphs go: "<program folder>/unknown/new_lett_".
std::string LearningPrefix();

std::int32_t ReadNumber(const Sight& sight, TextRecog& recog, WindowId window, Point origin,
                        const NumberReader& reader);
std::int32_t ReadLayoutNumber(const Sight& sight, TextRecog& recog, WindowId window, Point origin);
std::int32_t ReadChoiceNumber(const Sight& sight, TextRecog& recog, WindowId window, Point origin);
std::int32_t ReadTokens(const Sight& sight, TextRecog& recog, WindowId window, Point origin);
std::int32_t ReadScore(const Sight& sight, TextRecog& recog, WindowId window, Point origin);
