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

// Every section of the table, in table order.
std::vector<GlyphSet> DecodeTable() {
    std::vector<GlyphSet> sets;
    std::size_t i = 0;
    while (i + 2 < GlyphTableSize) {
        std::size_t end = i + 3;
        while (end < GlyphTableSize && GlyphTable[end] != GlyphSectionEnd) ++end;
        sets.push_back(GlyphSet{GlyphTable[i], GlyphTable[i + 1], DecodeModels(i + 3, end)});
        i = end + 1;
    }
    return sets;
}
}  // namespace

const GlyphSet* FindGlyphSet(std::int32_t id) {
    // The table is constant: it is decoded once, at the first read.
    static const std::vector<GlyphSet> sets = DecodeTable();
    for (const GlyphSet& set : sets) {
        if (set.id == id) return &set;
    }
    return nullptr;
}
