#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/GlyphCode.h"
#include "game/GlyphSetId.h"
#include "platform/Bitmap.h"

// A look is what the reading compares the screen with: the game's reference pictures and the
// glyph models of the four number readers. The built-in look is the program's own; a user look
// holds any part of it, taught from the player's own screen, and the built-in look stands in for
// the rest. A look changes pictures and glyph models only, never a place, tolerance, colour or
// threshold of the reading.
//
// A user look is a folder:
//   <id>.bmp    one picture the reader searches for (see LookPictures.h), a 24-bit BMP exactly the
//               size of the built-in picture of that id
//   look.txt    the glyph models and when each part was taught, one line each:
//                 picture ID WHEN
//                 digit SET CHARACTER WHEN RUNS
//               WHEN is a date and time without spaces (2026-12-13T10:02:40); RUNS is the glyph
//               row by row from the top, each row the lengths of its alternating paper and ink runs
//               (paper first, 0 when the row starts with ink) joined by commas, the rows by '/'.
//               Empty lines and lines starting with '#' are skipped.

// One taught glyph model of a number reader's set.
struct LookDigit {
    GlyphSetId glyphSet = GlyphSetId::NoSet;
    char character = '0';
    GlyphRuns runs;
    std::string taught;
    friend bool operator==(const LookDigit&, const LookDigit&) = default;
};

// The local date and time now, as the look file keeps when something was taught.
std::string TeachingTime();

struct Look {
    std::map<int, Bitmap> pictures;
    std::map<int, std::string> pictureTaught;
    std::vector<LookDigit> digits;
    bool Empty() const { return pictures.empty() && digits.empty(); }
};

// The glyph sets of the four number readers, the only sets a look holds digits of.
bool IsReaderGlyphSet(GlyphSetId glyphSet);
