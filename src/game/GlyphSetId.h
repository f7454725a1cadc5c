#pragma once
#include <cstdint>

// The glyph sets of the GlyphTable, one a number reader. Their numbers are those of the table's
// sections and of the look files' digit lines: they stay as they are.
enum class GlyphSetId : std::int32_t {
    NoSet = 0,
    Tokens = 2001,
    Score = 2003,
    LayoutNumber = 2004,
    ChoiceNumber = 2005,
};

constexpr std::int32_t ToNumber(GlyphSetId set) { return static_cast<std::int32_t>(set); }
// The id a table section or a look file gives by its number; one the table lacks has no set.
constexpr GlyphSetId GlyphSetIdOf(std::int32_t number) { return static_cast<GlyphSetId>(number); }
