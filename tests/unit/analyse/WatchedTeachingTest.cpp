// Screens kept while a player plays, and a look taught from a group of them: one screen laid out by
// the player, the rest of the group teaching itself.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/analyse/GroupTeaching.h"
#include "fixtures/GameScreens.h"
#include "game/WatchedScreens.h"

namespace {

constexpr Point Origin{300, 300};

GameScreenSpec OfLook2(ScreenKind kind) {
    GameScreenSpec spec;
    spec.kind = kind;
    spec.origin = Origin;
    spec.pictures = PracticeLookPictures();
    return spec;
}

GameScreenSpec Board(int anchor, std::vector<Point> markers, std::int32_t layout, std::int32_t choice) {
    GameScreenSpec spec = OfLook2(ScreenKind::Board);
    spec.anchorPicture = anchor;
    spec.markers = std::move(markers);
    spec.layoutNumber = layout;
    spec.choiceNumber = choice;
    return spec;
}

GameScreenSpec End(PlayLook play, std::int32_t score, std::int32_t tokens) {
    GameScreenSpec spec = OfLook2(ScreenKind::EndOfGame);
    spec.play = play;
    spec.score = score;
    spec.tokens = tokens;
    return spec;
}

Point CentreOf(const GameScreenSpec& spec, int id) {
    for (const PlacedPicture& p : PlacedPictures(spec)) {
        if (p.templateId == id) return p.centre;
    }
    ADD_FAILURE() << "picture " << id << " is not on the screen";
    return {};
}

bool Same(const Bitmap& a, const Bitmap& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

// Taught as look 2 has it, pixel for pixel.
::testing::AssertionResult TaughtAsLook2(const Look& look, int id) {
    const auto taught = look.pictures.find(id);
    if (taught == look.pictures.end())
        return ::testing::AssertionFailure() << "picture " << id << " is not taught";
    if (!Same(taught->second, PracticeLookPicture(id)))
        return ::testing::AssertionFailure() << "picture " << id << " is taught, but not as look 2 has it";
    return ::testing::AssertionSuccess();
}

std::string Digits(const Look& look, GlyphSetId set) {
    std::string digits;
    for (const LookDigit& d : look.digits) {
        if (d.glyphSet == set && digits.find(d.character) == std::string::npos) digits += d.character;
    }
    std::sort(digits.begin(), digits.end());
    return digits;
}

}  // namespace

TEST(ScreenCollector, KeepsEachDistinctScreenOnceAndGivesItBackPixelForPixel) {
    ScreenCollector screens;
    const Bitmap board = ComposeGameScreen(Board(0, {{400, 450}}, 3, 2));
    const Bitmap otherMarker = ComposeGameScreen(Board(0, {{600, 560}}, 3, 2));
    const Bitmap end = ComposeGameScreen(End(PlayLook::Edge998, 1250, 17));
    EXPECT_EQ(screens.Offer(board, Point{10, 10}), ScreenCollector::Offered::Kept);
    EXPECT_EQ(screens.Offer(board, Point{20, 20}), ScreenCollector::Offered::Seen);
    EXPECT_EQ(screens.Offer(otherMarker, std::nullopt), ScreenCollector::Offered::Kept);
    EXPECT_EQ(screens.Offer(end, Point{5, 6}), ScreenCollector::Offered::Kept);
    ASSERT_EQ(screens.Count(), 3u);
    EXPECT_TRUE(Same(screens.Screen(0), board));
    EXPECT_TRUE(Same(screens.Screen(1), otherMarker));
    EXPECT_TRUE(Same(screens.Screen(2), end));
    EXPECT_EQ(screens.Pointer(0), (Point{10, 10}));
    EXPECT_EQ(screens.Pointer(1), std::nullopt);
    // The byte above the colour, which a capture may leave as the screen has it, makes no new screen.
    Bitmap marked = board;
    for (std::uint32_t& p : marked.pixels) p |= 0xFF000000u;
    EXPECT_EQ(screens.Offer(marked, std::nullopt), ScreenCollector::Offered::Seen);
    screens.Clear();
    EXPECT_EQ(screens.Count(), 0u);
}

TEST(ScreenCollector, GroupsAlikeScreensAndKeepsScreensOfTheirOwnApart) {
    ScreenCollector screens;
    std::vector<GameScreenSpec> shown = {
        Board(0, {{400, 450}}, 3, 2),              // 0 board
        OfLook2(ScreenKind::Start),                // 1 start
        Board(1, {{600, 560}, {700, 420}}, 5, 1),  // 2 board, its other anchor
        End(PlayLook::Edge998, 1250, 17),          // 3 end
        OfLook2(ScreenKind::Next),                 // 4 next
        End(PlayLook::Edge997, 300, 4),            // 5 end, other edge
        OfLook2(ScreenKind::Bonus),                // 6 bonus
        OfLook2(ScreenKind::Question),             // 7 question
    };
    shown[1].anchorPicture = 0;
    shown[4].anchorPicture = 1;
    // As the game has it, the next screen's arrow stands elsewhere than the start screen's tile.
    shown[4].origin = {420, 310};
    shown[6].elements[8] = Shows::First;
    shown[7].elements[7] = Shows::First;
    GameScreenSpec startAgain = shown[1];
    startAgain.anchorPicture = 1;
    shown.push_back(startAgain);  // 8 start, its other anchor
    GameScreenSpec boardDialog = Board(0, {}, NoNumber, NoNumber);
    boardDialog.elements[4] = Shows::Second;
    shown.push_back(boardDialog);  // 9 board with OK
    for (const GameScreenSpec& spec : shown)
        ASSERT_EQ(screens.Offer(ComposeGameScreen(spec), std::nullopt), ScreenCollector::Offered::Kept);
    const std::vector<std::vector<std::size_t>> expected = {{0, 2, 9}, {1, 8}, {3, 5}, {4}, {6}, {7}};
    EXPECT_EQ(screens.Groups(), expected);
}

TEST(GroupTeaching, OneBoardLaidOutTeachesTheGroupsAnchorsButtonsMarkerAndDigits) {
    std::vector<GameScreenSpec> shown = {
        Board(0, {{400, 450}}, 3, 2),     Board(1, {}, 45, 1),           Board(0, {}, NoNumber, NoNumber),
        Board(0, {}, NoNumber, NoNumber), Board(2, {{500, 500}}, 12, 5), Board(0, {}, NoNumber, NoNumber),
    };
    shown[2].elements[4] = Shows::First;
    shown[3].elements[4] = Shows::Second;
    shown[5].elements[3] = Shows::First;
    // Where the player's pointer rested: on the marker, nowhere, on OK twice, on an empty spot of
    // where the label ending in E is looked for, and away from that label when it shows.
    const std::vector<std::optional<Point>> pointers = {
        Point{400, 450}, std::nullopt,   ElementPictureCentre(shown[2], 4), ElementPictureCentre(shown[3], 4),
        Point{730, 600}, Point{100, 100}};
    ScreenCollector screens;
    for (std::size_t i = 0; i < shown.size(); ++i) screens.Offer(ComposeGameScreen(shown[i]), pointers[i]);
    const std::vector<std::size_t> group = {0, 1, 2, 3, 4, 5};

    Look look;
    const std::vector<DigitSheet> sheets = DigitSheets(screens, group, ScreenKind::Board, Origin, look);
    ASSERT_EQ(sheets.size(), 2u);
    // Choice 2, 1, 5 and layout 3, 4, 5, 1, 2: each glyph once, in the order shown.
    EXPECT_EQ(sheets[0].reader->name, std::string("choice"));
    EXPECT_EQ(sheets[0].glyphs.size(), 3u);
    EXPECT_EQ(sheets[1].reader->name, std::string("layout"));
    EXPECT_EQ(sheets[1].glyphs.size(), 5u);

    GroupLayout layout;
    layout.screenKind = ScreenKind::Board;
    layout.origin = Origin;
    layout.when = "2026-12-14T01:00:00";
    layout.places[168] = Origin;
    layout.chosen = {168};
    layout.places[179] = ElementPictureCentre(shown[2], 4);
    layout.places[181] = ElementPictureCentre(shown[2], 3);
    layout.places[174] = ElementPictureCentre(shown[2], 6);
    layout.places[188] = ElementPictureCentre(shown[2], 10);
    layout.sheetDigits = {{"choice", "215"}, {"layout", "34512"}};
    const GroupTaught taught = TeachGroup(screens, group, 0, layout, look);
    ASSERT_TRUE(taught.laidOutTaught);
    const Look& l = taught.look;
    for (const int id : {168, 178, 190, 179, 180, 187}) EXPECT_TRUE(TaughtAsLook2(l, id));
    // Not pointed at, or nothing there: nothing is cut.
    for (const int id : {181, 182, 174, 175, 188, 189, 191}) EXPECT_EQ(l.pictures.count(id), 0u) << id;
    EXPECT_EQ(Digits(l, GlyphSetId::ChoiceNumber), "125");
    EXPECT_EQ(Digits(l, GlyphSetId::LayoutNumber), "12345");
}

TEST(GroupTeaching, TheEndOfTheGameTeachesEachEdgeAsItsOwnAndTheLitFillWhereThePointerWas) {
    std::vector<GameScreenSpec> shown = {
        End(PlayLook::Edge998, 1250, 17),
        End(PlayLook::Edge996, 1250, 17),
        End(PlayLook::Edge997, 900, 13),
        End(PlayLook::Hover184, NoNumber, NoNumber),
    };
    shown[3].origin = CentreOf(shown[0], 183);
    // The hover rendering's origin is its fill's centre: the screen is drawn where the others are.
    const Point fill = CentreOf(shown[0], 183);
    ASSERT_EQ(CentreOf(shown[3], 184), fill);
    ScreenCollector screens;
    for (std::size_t i = 0; i < shown.size(); ++i)
        screens.Offer(ComposeGameScreen(shown[i]),
                      i == 3 ? std::optional<Point>(Point{fill.x + 40, fill.y + 2}) : std::nullopt);

    GroupLayout layout;
    layout.screenKind = ScreenKind::EndOfGame;
    layout.origin = Origin;
    layout.when = "2026-12-14T01:00:00";
    layout.places[998] = Origin;
    layout.places[183] = fill;
    layout.chosen = {998, 183};
    layout.sheetDigits = {{"score", "12509"}, {"tokens", "173"}};
    const GroupTaught taught = TeachGroup(screens, {0, 1, 2, 3}, 0, layout, Look{});
    ASSERT_TRUE(taught.laidOutTaught);
    for (const int id : {998, 997, 996, 183, 184}) EXPECT_TRUE(TaughtAsLook2(taught.look, id));
}
