/*
 * Prepares a look once for sharing, its digits grouped by glyph set in the look's order.
 */
#include "game/LookInUse.h"

#include <utility>

namespace {
std::map<GlyphSetId, std::vector<GlyphModel>> ModelsOf(const Look& look) {
    std::map<GlyphSetId, std::vector<GlyphModel>> models;
    for (const LookDigit& d : look.digits) models[d.glyphSet].push_back(GlyphModel{d.runs, d.character});
    return models;
}
}  // namespace

// look_ is declared first, so it is filled before pictures_ and glyphs_ are built from it.
LookInUse::LookInUse(Look look)
    : look_(std::move(look)),
      pictures_(look_.pictures.empty() ? nullptr : std::make_shared<const StandInPictures>(look_.pictures)),
      glyphs_(ModelsOf(look_)) {}

SharedLook MakeLookInUse(Look look) { return std::make_shared<const LookInUse>(std::move(look)); }
