#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "game/GlyphCode.h"

// One glyph set of the GlyphTable, decoded.
struct GlyphSet {
    std::int32_t id = 0;
    std::int32_t threshold = 0;
    std::vector<GlyphModel> models;  // in table order
};

// The set with this id as the readers use it: the GlyphTable's, decoded once for the whole run,
// with the models of the active look standing in; null when the table has none.
const GlyphSet* FindGlyphSet(std::int32_t id);
// The GlyphTable's own set, whatever stands in.
const GlyphSet* FindBuiltInGlyphSet(std::int32_t id);

// Models of a user look, by glyph set. For each character they hold, they stand in for every
// built-in model of that character, and are tried before the rest (of equal scores the earlier
// model wins). A set the table lacks is not added; an empty map puts the table's models back.
void UseGlyphModels(const std::map<std::int32_t, std::vector<GlyphModel>>& models);
