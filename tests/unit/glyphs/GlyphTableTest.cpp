// The GlyphTable's structure and what our digit pictures code to.
#include <map>
#include <set>

#include "game/GlyphCode.h"
#include "game/GlyphSets.h"
#include "game/GlyphTable.h"
#include "game/TextRecog.h"
#include "unit/glyphs/GlyphTestSupport.h"

namespace {
// Checks the flat integer table from two sides. Sections() walks the raw entries and splits them
// at each GlyphSectionEnd, so that order, thresholds and the opening model can be compared number
// by number. The later tests go through FindGlyphSet and TextRecog instead: they check the
// characters, heights and row widths of the models, and then that each picture in
// GlyphPictureTable is recognised as its own character.
struct Section {
    std::int32_t id, threshold;
    std::size_t first, end;  // models in [first, end), end at the closing entry
};

std::vector<Section> Sections() {
    std::vector<Section> sections;
    std::size_t i = 0;
    while (i < GlyphTableSize) {
        // The search starts behind the three header entries; an end equal to GlyphTableSize means
        // that no closing entry was found.
        std::size_t end = i + 3;
        while (end < GlyphTableSize && GlyphTable[end] != GlyphSectionEnd) ++end;
        sections.push_back({GlyphTable[i], GlyphTable[i + 1], i + 3, end});
        EXPECT_EQ(GlyphTable[i + 2], 0) << "section " << GlyphTable[i];
        i = end + 1;
    }
    return sections;
}

TEST(GlyphTable, HasTheFourSetsInOrderWithTheirThresholds) {
    const std::vector<Section> sections = Sections();
    ASSERT_EQ(sections.size(), 4u);
    const std::pair<std::int32_t, std::int32_t> expected[] = {{2001, 75}, {2004, 95}, {2005, 75}, {2003, 75}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(sections[i].id, expected[i].first);
        EXPECT_EQ(sections[i].threshold, expected[i].second);
        // Has to end the test on failure, since the next check reads the table at this index.
        ASSERT_LT(sections[i].end, GlyphTableSize);
        EXPECT_EQ(GlyphTable[sections[i].end], GlyphSectionEnd);
    }
    EXPECT_EQ(sections.back().end, GlyphTableSize - 1);
}

TEST(GlyphTable, TokenSetBeginsWithTheExampleSeven) {
    // After the header each row is a list of run lengths, paper first, closed by 0: 1, 7, 1 is one
    // paper, seven ink and one paper column. Each of the 13 rows adds up to 9, and -7 closes the
    // model of the 7.
    const std::int32_t seven[] = {2001, 75, 0, 1, 7, 1, 0, 1, 7, 1, 0, 7, 1, 1, 0, 6, 1, 2, 0,
                                  5,    2,  2, 0, 5, 1, 3, 0, 5, 1, 3, 0, 4, 1, 4, 0, 4, 1, 4,
                                  0,    4,  1, 4, 0, 3, 1, 5, 0, 3, 1, 5, 0, 3, 1, 5, 0, -7};
    ASSERT_GE(GlyphTableSize, std::size(seven));
    for (std::size_t i = 0; i < std::size(seven); ++i) EXPECT_EQ(GlyphTable[i], seven[i]) << "entry " << i;
}

struct SetShape {
    std::int32_t id;
    std::multiset<char> characters;
    std::set<std::size_t> heights;
};

std::multiset<char> Each(const std::string& chars, int times) {
    std::multiset<char> out;
    for (int t = 0; t < times; ++t) out.insert(chars.begin(), chars.end());
    return out;
}

TEST(GlyphTable, SetsHoldTheirCharactersAtTheirHeights) {
    const SetShape shapes[] = {{2001, Each("0123456789", 3), {13, 10, 9}},
                               {2004, Each("12345", 2), {13, 15}},
                               {2005, Each("012345", 1), {17}},
                               {2003, Each("0123456789", 1), {37}}};
    for (const SetShape& shape : shapes) {
        const GlyphSet* set = GlyphBook().Find(GlyphSetIdOf(shape.id));
        ASSERT_TRUE(set) << shape.id;
        std::multiset<char> characters;
        std::set<std::size_t> heights;
        for (const GlyphModel& model : set->models) {
            characters.insert(model.character);
            heights.insert(model.rows.size());
            std::set<std::int32_t> widths;
            for (const auto& row : model.rows) {
                EXPECT_EQ(row.size() % 2, 1u) << "rows begin and end with paper";
                std::int32_t width = 0;
                for (const std::int32_t run : row) width += run;
                widths.insert(width);
            }
            EXPECT_EQ(widths.size(), 1u) << shape.id << " '" << model.character << "' rows differ in width";
        }
        EXPECT_EQ(characters, shape.characters) << shape.id;
        EXPECT_EQ(heights, shape.heights) << shape.id;
    }
    EXPECT_FALSE(GlyphBook().Find(GlyphSetIdOf(2002)));
}

TEST(GlyphTable, EveryDigitPictureIsAModelOfItsSet) {
    const std::map<int, COLORREF> paperOf = {
        {2001, RGB(255, 255, 255)}, {2003, RGB(255, 255, 255)}, {2004, RGB(0, 0, 0)}, {2005, RGB(255, 0, 0)}};
    int pictures = 0;
    for (const GlyphPicture* g = GlyphPictureTable; g->rows; ++g, ++pictures) {
        const COLORREF paper = paperOf.at(g->glyphSet);
        const Bitmap glyph = GlyphBitmap(RowsOf(*g), RGB(1, 2, 3), paper);
        TextRecog recog;
        recog.Init(NoWindow, 0, 0, GlyphSetIdOf(g->glyphSet));
        EXPECT_EQ(recog.RecognizeGlyph(glyph, paper, true), g->character)
            << g->glyphSet << "/" << g->height << " '" << g->character << "'";
    }
    EXPECT_EQ(pictures, 30 + 10 + 6 + 10);
}
}  // namespace
