/*
 * Checks what the lookups of pictures and digits return while a look is in use. UseLook sets state
 * that outlives the call: LoadTemplate and FindGlyphSet follow it, while BuiltInTemplate and
 * FindBuiltInGlyphSet go on giving the built-in ones to compare with. An empty look brings the
 * built-in state back.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "game/GlyphSets.h"
#include "game/Look.h"
#include "game/LookChoice.h"
#include "imaging/Search.h"
#include "imaging/TemplatePictures.h"

namespace {

// A set may hold several models of one character, at different heights, so they are counted.
std::size_t ModelsOf(const GlyphSet& set, char c) {
    return static_cast<std::size_t>(std::count_if(set.models.begin(), set.models.end(),
                                                  [&](const GlyphModel& m) { return m.character == c; }));
}

class LookUseTest : public ::testing::Test {
protected:
    // The look in use is shared by the whole process and would otherwise reach the next test.
    void TearDown() override { UseLook(Look{}); }
};

}  // namespace

TEST_F(LookUseTest, ALooksPicturesStandInForTheirIdsAndTheRestStayBuiltIn) {
    // Taken before a look is in use, while LoadTemplate still gives the built-in pictures.
    const Bitmap builtIn168 = LoadTemplate(168), builtIn170 = LoadTemplate(170);
    ASSERT_EQ(builtIn168.width, 17);
    Look look;
    look.pictures[168] = Bitmap(17, 17, Rgb32(1, 2, 3));
    UseLook(look);
    EXPECT_EQ(LoadTemplate(168).pixels, look.pictures[168].pixels);
    EXPECT_EQ(BuiltInTemplate(168).pixels, builtIn168.pixels);
    EXPECT_EQ(LoadTemplate(170).pixels, builtIn170.pixels);
    UseLook(Look{});
    EXPECT_EQ(LoadTemplate(168).pixels, builtIn168.pixels);
}

TEST_F(LookUseTest, ALooksDigitsReplaceTheBuiltInModelsOfTheirCharactersAndComeFirst) {
    const GlyphSet* builtIn = FindBuiltInGlyphSet(2004);
    ASSERT_NE(builtIn, nullptr);
    ASSERT_EQ(ModelsOf(*builtIn, '3'), 2u) << "the layout set has a '3' at 13 and at 15 rows";
    // The models that must survive: all but the two of '3'.
    const std::size_t others = builtIn->models.size() - 2;

    Look look;
    look.digits = {LookDigit{2004, '3', {{2, 3}, {5}}, "t"}, LookDigit{2005, '9', {{1, 1}}, "t"}};
    UseLook(look);
    const GlyphSet* used = FindGlyphSet(2004);
    ASSERT_NE(used, nullptr);
    // Both built-in models of '3' go and the single taught one comes in, hence one more than the
    // others.
    ASSERT_EQ(used->models.size(), others + 1);
    EXPECT_EQ(used->models.front().character, '3');
    EXPECT_EQ(used->models.front().rows, (GlyphRuns{{2, 3}, {5}}));
    EXPECT_EQ(ModelsOf(*used, '3'), 1u);
    EXPECT_EQ(used->threshold, builtIn->threshold);
    EXPECT_EQ(ModelsOf(*FindGlyphSet(2005), '9'), 1u) << "a digit the set lacked is added";
    // The look teaches nothing of set 2001, which keeps its size.
    EXPECT_EQ(FindGlyphSet(2001)->models.size(), FindBuiltInGlyphSet(2001)->models.size());
}

TEST_F(LookUseTest, AScopeUsesALookAndPutsTheOneBeforeBack) {
    Look first, second;
    first.pictures[157] = Bitmap(11, 11, Rgb32(7, 7, 7));
    second.pictures[157] = Bitmap(11, 11, Rgb32(8, 8, 8));
    UseLook(first);
    {
        LookScope scope(second);
        EXPECT_EQ(LoadTemplate(157).At(0, 0), Rgb32(8, 8, 8));
    }
    // The look before the scope is back, not the built-in one.
    EXPECT_EQ(LoadTemplate(157).At(0, 0), Rgb32(7, 7, 7));
    EXPECT_EQ(LookInUse().pictures.at(157).At(0, 0), Rgb32(7, 7, 7));
}
