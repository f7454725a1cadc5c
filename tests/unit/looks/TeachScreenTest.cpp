#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/GameScreens.h"
#include "fixtures/ValuePrinters.h"
#include "game/GlyphCode.h"
#include "game/LookTeaching.h"
#include "imaging/TemplatePictures.h"

namespace {

// The screens here are all composed at this origin, and the clicks and rectangles in the tables
// are window positions that go with it. Moving it means working them out again.
constexpr Point Origin{300, 300};

GameScreenSpec Board() {
    GameScreenSpec spec;
    spec.kind = ScreenKind::Board;
    spec.origin = Origin;
    spec.elements[3] = Shows::First;
    spec.layoutNumber = 2345;
    spec.choiceNumber = 4;
    return spec;
}

// The kind and origin are copied from the spec that drew the window, so the two cannot disagree.
// Places and numbers are left for the test to fill in.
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
    // The text after << is evaluated only when the check fails, so front() is not called on the
    // empty list of a successful run.
    EXPECT_TRUE(TeachScreen(screen, look, taught, refused)) << refused.front();
    ASSERT_EQ(look.pictures.size(), 2u);
    // The board is drawn with the built-in pictures, so a cut at the right place and size equals
    // them pixel for pixel.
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
        // A refused picture must not reach the look, not even in part.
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
        if (d.glyphSet == GlyphSetId::LayoutNumber) layout += d.character;
    }
    EXPECT_EQ(layout, "2345");
    EXPECT_EQ(look.digits.front().glyphSet, GlyphSetId::ChoiceNumber);
    EXPECT_EQ(look.digits.front().character, '4');
    // A glyph's rows run from its first inked row to its last, as the reader trims them.
    EXPECT_EQ(look.digits.front().runs.size(), 17u);
    EXPECT_EQ(look.digits.back().runs.size(), 13u);

    taught.clear();
    EXPECT_TRUE(TeachScreen(screen, look, taught, refused));
    EXPECT_EQ(look.digits.size(), 5u) << "the same glyphs again add nothing";
}

TEST(TeachScreen, ANumberWhoseGlyphsDoNotMatchItsDigitsIsRefused) {
    // The count has to match the glyphs found, and glyphs that look alike have to be given the
    // same digit. With 1111 on the screen and "1171" typed, glyph 3 equals glyph 1 but is called
    // 7. Glyphs are counted from 1 in the message. "23a5" has the right length and fails for its
    // letter alone. "score" and "colour" get the same answer, as neither is a number found on the
    // board.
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
        // A refused number teaches none of its digits, also not those that could have been right.
        EXPECT_TRUE(look.digits.empty());
        EXPECT_TRUE(Mentions(refused, c.why)) << (refused.empty() ? "" : refused.front());
    }
}

namespace {
// A picture of the practice page's second look, whose pictures are none of Zentaro's own, on the
// screen that shows it: the screen's kind, which of its anchors shows, and the element it is the
// picture of (-1 for the anchor).
struct LookTwoPicture {
    int id;
    ScreenKind kind;
    int anchorPicture;
    int element;  // -1: the anchor itself
    // Read only when element is not negative. Second picks the element's other picture: element 3
    // shows 181 as First and 182 as Second.
    Shows shows = Shows::First;
};

GameScreenSpec LookTwoScreen(const LookTwoPicture& p) {
    GameScreenSpec spec;
    spec.kind = p.kind;
    spec.origin = Origin;
    spec.anchorPicture = p.anchorPicture;
    if (p.element >= 0) spec.elements[static_cast<std::size_t>(p.element)] = p.shows;
    spec.pictures = PracticeLookPictures();
    return spec;
}
}  // namespace

TEST(TeachScreen, AClickUpToThreePixelsOffCutsThePictureWhereItIs) {
    const LookTwoPicture pictures[] = {
        {168, ScreenKind::Board, 0, -1},
        {178, ScreenKind::Board, 1, -1},
        {190, ScreenKind::Board, 2, -1},
        {191, ScreenKind::Board, 3, -1},
        {157, ScreenKind::Bonus, 0, -1},
        {170, ScreenKind::Question, 0, -1},
        {173, ScreenKind::Question, 1, -1},
        {192, ScreenKind::Start, 0, -1},
        {193, ScreenKind::Start, 1, -1},
        {194, ScreenKind::Next, 0, -1},
        {195, ScreenKind::Next, 1, -1},
        {181, ScreenKind::Board, 0, 3},
        {182, ScreenKind::Board, 0, 3, Shows::Second},
        {179, ScreenKind::Board, 0, 4},
        {174, ScreenKind::Board, 0, 6},
        {175, ScreenKind::Board, 0, 6, Shows::Second},
        {188, ScreenKind::Board, 0, 10},
        {171, ScreenKind::Question, 0, 7},
        {172, ScreenKind::Question, 0, 7, Shows::Second},
        {166, ScreenKind::Bonus, 0, 8},
        {176, ScreenKind::Bonus, 0, 5},
        {177, ScreenKind::Bonus, 0, 5, Shows::Second},
    };
    for (const LookTwoPicture& p : pictures) {
        const GameScreenSpec spec = LookTwoScreen(p);
        const Bitmap screen = ComposeGameScreen(spec);
        const Point at = p.element < 0 ? Origin : ElementPictureCentre(spec, p.element);
        int wrong = 0;
        std::string where;
        for (int dy = -PlaceSlack; dy <= PlaceSlack; ++dy) {
            for (int dx = -PlaceSlack; dx <= PlaceSlack; ++dx) {
                const Point got = RefinedPlace(screen, p.id, {at.x + dx, at.y + dy}, Look{});
                if (got != at) {
                    ++wrong;
                    where += " " + std::to_string(dx) + "," + std::to_string(dy) + "->" +
                             std::to_string(got.x - at.x) + "," + std::to_string(got.y - at.y);
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "picture " << p.id << where;
    }
    // The Play button's edge runs on into the button: untaught, it stays where it is clicked; taught,
    // it is found where it matches.
    GameScreenSpec end = LookTwoScreen({998, ScreenKind::EndOfGame, 0, -1});
    Look taught;
    taught.pictures[998] = PracticeLookPicture(998);
    for (const Point off : {Point{3, -3}, Point{0, 0}, Point{-2, 1}})
        EXPECT_EQ(RefinedPlace(ComposeGameScreen(end), 998, {Origin.x + off.x, Origin.y + off.y}, Look{}),
                  (Point{Origin.x + off.x, Origin.y + off.y}));
    for (const Point off : {Point{3, -3}, Point{-2, 1}, Point{0, 3}})
        EXPECT_EQ(RefinedPlace(ComposeGameScreen(end), 998, {Origin.x + off.x, Origin.y + off.y}, taught),
                  Origin);
}

TEST(TeachScreen, TheAnchorShownIsTheOneWhosePictureMatchesElseOneStillToTeach) {
    const auto lookTwo = [](std::initializer_list<int> ids) {
        Look look;
        for (const int id : ids) look.pictures[id] = PracticeLookPicture(id);
        return look;
    };
    const struct {
        ScreenKind kind;
        int anchorPicture;
        bool lookTwoScreen;
        Look look;
        int shown;
    } cases[] = {
        // The question screen's second form, after its first was taught: not the one taught.
        {ScreenKind::Question, 1, true, lookTwo({170}), 173},
        {ScreenKind::Question, 0, true, lookTwo({170}), 170},
        {ScreenKind::Question, 1, true, lookTwo({173}), 173},
        {ScreenKind::Question, 0, true, lookTwo({173}), 170},
        {ScreenKind::Question, 1, true, lookTwo({}), 170},
        {ScreenKind::Board, 2, true, lookTwo({168, 178}), 190},
        {ScreenKind::Board, 3, true, lookTwo({168, 178, 191}), 191},
        // Zentaro's own look on its own screens.
        {ScreenKind::Question, 1, false, Look{}, 173},
        {ScreenKind::Board, 1, false, Look{}, 178},
    };
    for (const auto& c : cases) {
        GameScreenSpec spec;
        spec.kind = c.kind;
        spec.origin = Origin;
        spec.anchorPicture = c.anchorPicture;
        if (c.lookTwoScreen) spec.pictures = PracticeLookPictures();
        EXPECT_EQ(ShownAnchor(ComposeGameScreen(spec), c.kind, Origin, c.look), c.shown)
            << "kind " << ToNumber(c.kind) << " anchor " << c.anchorPicture;
    }
}
