#include <algorithm>
#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "game/GameScreen.h"
#include "game/GlyphSets.h"
#include "game/Look.h"
#include "game/LookInUse.h"
#include "imaging/Search.h"
#include "imaging/TemplatePictures.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimEventLoop.h"

namespace {

// A set may hold several models of one character, at different heights, so they are counted.
std::size_t ModelsOf(const GlyphSet& set, char c) {
    return static_cast<std::size_t>(std::count_if(set.models.begin(), set.models.end(),
                                                  [&](const GlyphModel& m) { return m.character == c; }));
}

}  // namespace

TEST(LookUse, ALooksPicturesStandInForTheirIdsAndTheRestStayBuiltIn) {
    SimEventLoop loop;
    SimDesktop desktop(loop);
    Sight sight(desktop);
    const Bitmap builtIn168 = sight.Template(168), builtIn170 = sight.Template(170);
    ASSERT_EQ(builtIn168.width, 17);
    Look look;
    look.pictures[168] = Bitmap(17, 17, Rgb32(1, 2, 3));
    const SharedLook taught = MakeLookInUse(look);
    const std::uint64_t before = sight.LookGeneration();
    sight.UsePictures(taught->Pictures());
    EXPECT_NE(sight.LookGeneration(), before) << "nothing read before is kept under the new look";
    EXPECT_EQ(sight.Template(168).pixels, look.pictures[168].pixels);
    EXPECT_EQ(BuiltInTemplate(168).pixels, builtIn168.pixels);
    EXPECT_EQ(sight.Template(170).pixels, builtIn170.pixels);
    sight.UsePictures(nullptr);
    EXPECT_EQ(sight.Template(168).pixels, builtIn168.pixels);
}

TEST(LookUse, ALooksDigitsReplaceTheBuiltInModelsOfTheirCharactersAndComeFirst) {
    const GlyphSet* builtIn = FindBuiltInGlyphSet(GlyphSetId::LayoutNumber);
    ASSERT_NE(builtIn, nullptr);
    ASSERT_EQ(ModelsOf(*builtIn, '3'), 2u) << "the layout set has a '3' at 13 and at 15 rows";
    const std::size_t others = builtIn->models.size() - 2;

    Look look;
    look.digits = {LookDigit{GlyphSetId::LayoutNumber, '3', {{2, 3}, {5}}, "t"},
                   LookDigit{GlyphSetId::ChoiceNumber, '9', {{1, 1}}, "t"}};
    const SharedLook taught = MakeLookInUse(look);
    const GlyphSet* used = taught->Glyphs().Find(GlyphSetId::LayoutNumber);
    ASSERT_NE(used, nullptr);
    ASSERT_EQ(used->models.size(), others + 1);
    EXPECT_EQ(used->models.front().character, '3');
    EXPECT_EQ(used->models.front().rows, (GlyphRuns{{2, 3}, {5}}));
    EXPECT_EQ(ModelsOf(*used, '3'), 1u);
    EXPECT_EQ(used->threshold, builtIn->threshold);
    EXPECT_EQ(ModelsOf(*taught->Glyphs().Find(GlyphSetId::ChoiceNumber), '9'), 1u)
        << "a digit the set lacked is added";
    EXPECT_EQ(taught->Glyphs().Find(GlyphSetId::Tokens)->models.size(),
              FindBuiltInGlyphSet(GlyphSetId::Tokens)->models.size());
    EXPECT_EQ(ModelsOf(*MakeLookInUse(Look{})->Glyphs().Find(GlyphSetId::LayoutNumber), '3'), 2u)
        << "the built-in look's own";
}

TEST(LookUse, TwoReadingsWithTwoLooksEachSeeTheirOwn) {
    Look first, second;
    first.pictures[157] = Bitmap(11, 11, Rgb32(7, 7, 7));
    second.pictures[157] = Bitmap(11, 11, Rgb32(8, 8, 8));
    SimEventLoop loop;
    SimDesktop desktop(loop);
    auto one = std::make_unique<GameScreen>(desktop, loop, MakeLookInUse(first));
    {
        GameScreen two(desktop, loop, MakeLookInUse(second));
        EXPECT_EQ(two.sight.Template(157).At(0, 0), Rgb32(8, 8, 8));
        EXPECT_EQ(one->sight.Template(157).At(0, 0), Rgb32(7, 7, 7));
    }
    EXPECT_EQ(one->sight.Template(157).At(0, 0), Rgb32(7, 7, 7));
    EXPECT_EQ(one->TheLook().Source().pictures.at(157).At(0, 0), Rgb32(7, 7, 7));
}
