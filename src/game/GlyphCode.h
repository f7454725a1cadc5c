#pragma once
#include <cstdint>
#include <vector>

#include "imaging/Colour.h"
#include "platform/Bitmap.h"

// A glyph picture as its model codes it: per row from the top, the lengths of the
// alternating runs of paper pixels and of all other pixels, beginning with a
// paper run (empty when the row begins with ink).
using GlyphRuns = std::vector<std::vector<std::int32_t>>;

GlyphRuns CodeGlyph(const Bitmap& glyph, COLORREF paper);

// A decoded model: its rows of runs (paper first) and its character.
struct GlyphModel {
    GlyphRuns rows;
    char character = '.';
};

// The character a model's code stands for: -9999 is '0', -1..-9 are '1'..'9',
// any other negative v the character -v; '.' for codes no character has.
char CharacterOfCode(std::int32_t code);

// The overlap score of two coded pictures laid top-left on top-left: the ink
// pixels both have, in per cent of the larger ink count, rounded down; 0 when
// neither has ink.
std::int32_t GlyphScore(const GlyphRuns& a, const GlyphRuns& b);
