#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "game/GlyphCode.h"
#include "game/GlyphSetId.h"

// One glyph set of the GlyphTable, decoded.
struct GlyphSet {
    GlyphSetId id = GlyphSetId::NoSet;
    std::int32_t threshold = 0;
    std::vector<GlyphModel> models;  // in table order
};

// The GlyphTable's own set, decoded once for the whole run; null when the table has none.
const GlyphSet* FindBuiltInGlyphSet(GlyphSetId id);

// The glyph sets the number readers use: the table's, with the models of a look standing in.
class GlyphBook {
public:
    // The table's own sets.
    GlyphBook() = default;
    // Models of a user look, by glyph set. For each character they hold, they stand in for every
    // built-in model of that character, and are tried before the rest (of equal scores the earlier
    // model wins). A set the table lacks is not added; an empty map leaves the table's models.
    explicit GlyphBook(const std::map<GlyphSetId, std::vector<GlyphModel>>& models);

    // The set with this id; null when the table has none.
    const GlyphSet* Find(GlyphSetId id) const;

private:
    // Empty while no look stands in.
    std::vector<GlyphSet> sets_;
};
