#include "game/GlyphSets.h"

#include "game/GlyphTable.h"

namespace {
// Decodes the models in [begin, end); a model cut short by the end is dropped.
std::vector<GlyphModel> DecodeModels(std::size_t begin, std::size_t end) {
    std::vector<GlyphModel> models;
    GlyphModel model;
    std::vector<std::int32_t> row;
    for (std::size_t i = begin; i < end; ++i) {
        const std::int32_t entry = GlyphTable[i];
        if (entry > 0) {
            row.push_back(entry);
        } else if (entry == 0) {
            model.rows.push_back(std::move(row));
            row.clear();
        } else {
            model.character = CharacterOfCode(entry);
            models.push_back(std::move(model));
            model = GlyphModel{};
            row.clear();
        }
    }
    return models;
}
}  // namespace

std::optional<GlyphSet> FindGlyphSet(std::int32_t id) {
    std::size_t i = 0;
    while (i + 2 < GlyphTableSize) {
        std::size_t end = i + 3;
        while (end < GlyphTableSize && GlyphTable[end] != GlyphSectionEnd) ++end;
        if (GlyphTable[i] == id) return GlyphSet{id, GlyphTable[i + 1], DecodeModels(i + 3, end)};
        i = end + 1;
    }
    return std::nullopt;
}
