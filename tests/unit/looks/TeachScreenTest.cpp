#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/GameScreens.h"
#include "game/GlyphCode.h"
#include "game/LookTeaching.h"
#include "imaging/TemplatePictures.h"

namespace {

constexpr Point Origin{300, 300};

GameScreenSpec Board() {
    GameScreenSpec spec;
    spec.kind = 1;
    spec.origin = Origin;
    spec.elements[3] = Shows::First;
    spec.layoutNumber = 2345;
    spec.choiceNumber = 4;
    return spec;
}

TaughtScreen Taught(const GameScreenSpec& spec) {
    TaughtScreen screen;
    screen.window = ComposeGameScreen(spec);
    screen.screenKind = spec.kind;
    screen.origin = spec.origin;
    screen.when = "2026-12-13T10:00:00";
    return screen;
}

bool Mentions(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

TEST(TeachScreen, PicturesAreCutAtTheirSizeAroundTheirPlaces) {
    TaughtScreen screen = Taught(Board());
    screen.places[168] = Origin;
    screen.places[181] = ElementPictureCentre(Board(), 3);
    Look look;
    std::vector<std::string> taught, refused;
    EXPECT_TRUE(TeachScreen(screen, look, taught, refused)) << refused.front();
    ASSERT_EQ(look.pictures.size(), 2u);
    EXPECT_EQ(look.pictures[168].pixels, BuiltInTemplate(168).pixels);
    EXPECT_EQ(look.pictures[181].pixels, BuiltInTemplate(181).pixels);
    EXPECT_EQ(look.pictureTaught[181], "2026-12-13T10:00:00");
    EXPECT_EQ(taught.size(), 2u);
}

TEST(TeachScreen, APictureWhereTheReaderWouldNotLookForItIsRefused) {
    // Element 3 is looked for in (724, 593) to (898, 630); 181 is 43 x 9, so its centre may go
    // as far right as 877 and as low as 626.
    const struct {
        int id;
        Point centre;
        bool taken;
        const char* why;
    } cases[] = {
        {181, {877, 626}, true, ""},
        {181, {878, 626}, false, "lies outside where the reader looks for it, (724, 593) to (898, 630)"},
        {181, {877, 627}, false, "lies outside where the reader looks for it"},
        {181, {745, 597}, true, ""},
        {181, {744, 597}, false, "lies outside"},
        // YES is looked for at a second place too: (518, 614) to (637, 652) holds its 55 x 19 box.
        {174, {545, 623}, true, ""},
        {174, {545, 622}, false, "lies outside where the reader looks for it, (501, 341) to (610, 377)"},
        {174, {544, 623}, false, "lies outside"},
        {157, {400, 400}, false, "picture 157 does not show on the board screen"},
        {179, {1090, 400}, false, "reaches past the picture"},
    };
    for (const auto& c : cases) {
        TaughtScreen screen = Taught(Board());
        screen.places[c.id] = c.centre;
        Look look;
        std::vector<std::string> taught, refused;
        EXPECT_EQ(TeachScreen(screen, look, taught, refused), c.taken) << c.id << " at " << c.centre.x;
        EXPECT_EQ(look.pictures.size(), c.taken ? 1u : 0u);
        if (!c.taken) {
            EXPECT_TRUE(Mentions(refused, c.why)) << (refused.empty() ? "" : refused.front());
        }
    }
}

TEST(TeachScreen, DigitsAreCutAsTheirReaderCutsThemAndKeptOnce) {
    TaughtScreen screen = Taught(Board());
    screen.numbers["layout"] = "2345";
    screen.numbers["choice"] = "4";
    Look look;
    std::vector<std::string> taught, refused;
    ASSERT_TRUE(TeachScreen(screen, look, taught, refused)) << refused.front();
    ASSERT_EQ(look.digits.size(), 5u);
    std::string layout;
    for (const LookDigit& d : look.digits) {
        if (d.glyphSet == 2004) layout += d.character;
    }
    EXPECT_EQ(layout, "2345");
    EXPECT_EQ(look.digits.front().glyphSet, 2005);
    EXPECT_EQ(look.digits.front().character, '4');
    // A glyph's rows run from its first inked row to its last, as the reader trims them.
    EXPECT_EQ(look.digits.front().runs.size(), 17u);
    EXPECT_EQ(look.digits.back().runs.size(), 13u);

    taught.clear();
    EXPECT_TRUE(TeachScreen(screen, look, taught, refused));
    EXPECT_EQ(look.digits.size(), 5u) << "the same glyphs again add nothing";
}

TEST(TeachScreen, ANumberWhoseGlyphsDoNotMatchItsDigitsIsRefused) {
    const struct {
        const char* name;
        const char* digits;
        const char* why;
        std::int32_t shown = 2345;
    } cases[] = {
        {"layout", "234", "the layout shows 4 glyphs in (540, 779) to (624, 807), but 3 digits were given"},
        {"layout", "23a5", "is not 1 to 10 digits"},
        {"layout", "", "is not 1 to 10 digits"},
        {"layout", "1171", "the layout shows glyphs 1 and 3 alike, but they were given as 1 and 7", 1111},
        {"score", "12", "no number \"score\" shows on the board screen"},
        {"colour", "1", "no number \"colour\""},
    };
    for (const auto& c : cases) {
        GameScreenSpec spec = Board();
        spec.layoutNumber = c.shown;
        TaughtScreen screen = Taught(spec);
        screen.numbers[c.name] = c.digits;
        Look look;
        std::vector<std::string> taught, refused;
        EXPECT_FALSE(TeachScreen(screen, look, taught, refused)) << c.name;
        EXPECT_TRUE(look.digits.empty());
        EXPECT_TRUE(Mentions(refused, c.why)) << (refused.empty() ? "" : refused.front());
    }
}
