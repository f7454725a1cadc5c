#include "game/GlyphSets.h"

#include <algorithm>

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
        sets.push_back(GlyphSet{GlyphSetIdOf(GlyphTable[i]), GlyphTable[i + 1], DecodeModels(i + 3, end)});
        i = end + 1;
    }
    return sets;
}

// The table is constant: it is decoded once, at the first read.
const std::vector<GlyphSet>& BuiltInSets() {
    static const std::vector<GlyphSet> sets = DecodeTable();
    return sets;
}

const GlyphSet* FindIn(const std::vector<GlyphSet>& sets, GlyphSetId id) {
    for (const GlyphSet& set : sets) {
        if (set.id == id) return &set;
    }
    return nullptr;
}
}  // namespace

const GlyphSet* FindBuiltInGlyphSet(GlyphSetId id) { return FindIn(BuiltInSets(), id); }

const GlyphSet* GlyphBook::Find(GlyphSetId id) const {
    return FindIn(sets_.empty() ? BuiltInSets() : sets_, id);
}

GlyphBook::GlyphBook(const std::map<GlyphSetId, std::vector<GlyphModel>>& models) {
    if (models.empty()) return;
    sets_ = BuiltInSets();
    for (GlyphSet& set : sets_) {
        const auto taught = models.find(set.id);
        if (taught == models.end() || taught->second.empty()) continue;
        std::vector<GlyphModel> merged = taught->second;
        for (const GlyphModel& model : set.models) {
            const bool replaced = std::any_of(merged.begin(), merged.begin() + taught->second.size(),
                                              [&](const GlyphModel& m) { return m.character == model.character; });
            if (!replaced) merged.push_back(model);
        }
        set.models = std::move(merged);
    }
}
