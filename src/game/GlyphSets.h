#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "game/GlyphCode.h"

// One glyph set of the GlyphTable, decoded.
struct GlyphSet {
    std::int32_t id = 0;
    std::int32_t threshold = 0;
    std::vector<GlyphModel> models;  // in table order
};

// The set with this id, or nothing when the table has none.
std::optional<GlyphSet> FindGlyphSet(std::int32_t id);
