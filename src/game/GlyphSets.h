#pragma once
#include <cstdint>
#include <vector>

#include "game/GlyphCode.h"

// One glyph set of the GlyphTable, decoded.
struct GlyphSet {
    std::int32_t id = 0;
    std::int32_t threshold = 0;
    std::vector<GlyphModel> models;  // in table order
};

// The set with this id, decoded once for the whole run; null when the table has none.
const GlyphSet* FindGlyphSet(std::int32_t id);
