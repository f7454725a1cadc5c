#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/analyse/Analyse.h"
#include "fixtures/GameScreens.h"
#include "fixtures/ValuePrinters.h"

namespace {

constexpr Point BoardOrigin{300, 300};
constexpr Point EndOrigin{500, 400};

// Moves a rectangle given as offsets from the origin to its place in the picture: {311, 386, 414,
// 417} around (300, 300) becomes {611, 686, 714, 717}.
Rect Around(Point origin, Rect offsets) {
    return Rect{origin.x + offsets.left, origin.y + offsets.top, origin.x + offsets.right,
                origin.y + offsets.bottom};
}

// The order counts, as the lists are compared element by element and a choice picks its point by
// position: choice 2 is the second entry.
std::vector<Point> Layout3Points(Point o) {
    return {{o.x + 365, o.y + 32},
            {o.x + 426, o.y + 104},
            {o.x + 302, o.y + 68},
            {o.x + 638, o.y + 25},
            {o.x + 82, o.y + 55}};
}

std::vector<Point> Layout4Points(Point o) {
    return {{o.x + 364, o.y + 110},
            {o.x + 276, o.y + 152},
            {o.x + 447, o.y + 249},
            {o.x + 614, o.y + 188},
            {o.x + 116, o.y + 171}};
}

// One character for each of the elements 0 to 13, so {4} gives "....X.........". An index outside
// that range would write past the string.
std::string SignatureWith(std::initializer_list<int> found) {
    std::string signature(14, '.');
    for (int i : found) signature[static_cast<std::size_t>(i)] = 'X';
    return signature;
}

GameScreenSpec Board(std::int32_t layout, std::int32_t choice, std::vector<Point> markers) {
    GameScreenSpec spec;
    spec.kind = ScreenKind::Board;
    spec.origin = BoardOrigin;
    spec.layoutNumber = layout;
    spec.choiceNumber = choice;
    spec.markers = std::move(markers);
    return spec;
}

GameScreenSpec EndOfGame(Point origin) {
    GameScreenSpec spec;
    spec.kind = ScreenKind::EndOfGame;
    spec.origin = origin;
    spec.play = PlayLook::Edge998;
    spec.elements[9] = Shows::First;
    spec.tokens = 120;
    spec.score = 4560;
    return spec;
}

// Element 9 found by its fill: the rectangle is placed around the fill's match.
Rect PlayButtonRect(const GameScreenSpec& spec) {
    // The match's centre is taken from the composed picture's own list of placements. A fill
    // centred at (100, 100) gives {91, 91, 185, 110}, reaching much further right than left.
    for (const PlacedPicture& placed : PlacedPictures(spec)) {
        if (placed.templateId == 183) {
            const Point m = placed.centre;
            return Rect{m.x - 9, m.y - 9, m.x + 85, m.y + 10};
        }
    }
    // The ASSERT macros return without a value and so cannot be used in a function that returns a
    // Rect; this records the failure and carries on.
    ADD_FAILURE() << "no Play button fill on the composed screen";
    return Rect{};
}

// The name becomes part of the test's name, so it must be unique among the cases and hold only
// letters, digits and underscores.
struct PictureCase {
    const char* name;
    Bitmap picture;
    AnalyseResult expected;
};

std::vector<PictureCase> Cases() {
    std::vector<PictureCase> cases;

    {
        // Three markers: the top row comes first, then left to right.
        AnalyseResult r;
        r.located = true;
        r.screenKind = ScreenKind::Board;
        r.origin = BoardOrigin;
        r.signature = SignatureWith({});
        r.reading = AnalyseReading{3, 2, {{500, 380}, {420, 450}, {560, 450}}, Layout3Points(BoardOrigin)};
        r.actions = {13};
        r.target = Point{500, 380};
        cases.push_back(
            {"BoardWithMarkers", ComposeGameScreen(Board(3, 2, {{420, 450}, {560, 450}, {500, 380}})), r});
    }
    {
        AnalyseResult r;
        r.located = true;
        r.screenKind = ScreenKind::Board;
        r.origin = BoardOrigin;
        r.signature = SignatureWith({});
        r.reading = AnalyseReading{3, 2, {}, Layout3Points(BoardOrigin)};
        r.actions = {13};
        r.target = Point{BoardOrigin.x + 426, BoardOrigin.y + 104};  // the solver's point 2
        cases.push_back({"BoardSolverPoint", ComposeGameScreen(Board(3, 2, {})), r});
    }
    {
        GameScreenSpec spec = Board(4, 1, {});
        spec.elements[4] = Shows::First;
        AnalyseResult r;
        r.located = true;
        r.screenKind = ScreenKind::Board;
        r.origin = BoardOrigin;
        r.signature = SignatureWith({4});
        r.reading = AnalyseReading{4, 1, {}, Layout4Points(BoardOrigin)};
        r.actions = {4};
        r.elementRects = {{ScreenElement::Ok, Around(BoardOrigin, {311, 386, 414, 417})}};
        cases.push_back({"BoardWithOkButton", ComposeGameScreen(spec), r});
    }
    for (const Point origin : {EndOrigin, Point{300, 400}}) {
        const GameScreenSpec spec = EndOfGame(origin);
        AnalyseResult r;
        r.located = true;
        r.screenKind = ScreenKind::EndOfGame;
        r.origin = origin;
        r.signature = SignatureWith({9});
        r.noGameCount = origin.x < spec.window.width / 3;
        r.tokens = 120;
        r.score = 4560;
        r.actions = {9};
        r.elementRects = {{ScreenElement::PlayButton, PlayButtonRect(spec)}};
        cases.push_back(
            {origin.x == EndOrigin.x ? "EndOfGame" : "EndOfGameInLeftThird", ComposeGameScreen(spec), r});
    }
    {
        GameScreenSpec spec;
        spec.kind = ScreenKind::Question;
        spec.origin = EndOrigin;
        spec.elements[7] = Shows::First;
        AnalyseResult r;
        r.located = true;
        r.screenKind = ScreenKind::Question;
        r.origin = EndOrigin;
        r.signature = SignatureWith({7});
        r.actions = {7};
        r.elementRects = {{ScreenElement::NewGame, Around(EndOrigin, {-36, -169, 91, -140})}};
        cases.push_back({"NewGameScreen", ComposeGameScreen(spec), r});
    }
    {
        AnalyseResult r;
        r.signature = SignatureWith({});
        cases.push_back({"NoGame", Bitmap(800, 600, Rgb32(90, 110, 130)), r});
    }
    {
        // Smaller than any browser window: padded, still read where it is.
        GameScreenSpec spec;
        spec.kind = ScreenKind::Question;
        spec.origin = Point{200, 200};
        spec.window = Size{420, 300};
        AnalyseResult r;
        r.located = true;
        r.screenKind = ScreenKind::Question;
        r.origin = spec.origin;
        r.signature = SignatureWith({});
        cases.push_back({"SmallPicture", ComposeGameScreen(spec), r});
    }
    return cases;
}

class AnalysePictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(AnalysePictures, ReadsEveryField) {
    const AnalyseResult& e = GetParam().expected;
    const AnalyseResult a = AnalysePicture(GetParam().picture);
    EXPECT_EQ(a.located, e.located);
    EXPECT_EQ(a.screenKind, e.screenKind);
    EXPECT_EQ(a.origin, e.origin);
    EXPECT_EQ(a.signature, e.signature);
    EXPECT_EQ(a.noGameCount, e.noGameCount);
    // Asserted, not merely expected: the lines below dereference a.reading, which is undefined
    // when it is empty.
    ASSERT_EQ(a.reading.has_value(), e.reading.has_value());
    if (e.reading) {
        EXPECT_EQ(a.reading->layoutNumber, e.reading->layoutNumber);
        EXPECT_EQ(a.reading->choiceNumber, e.reading->choiceNumber);
        EXPECT_EQ(a.reading->markerPoints, e.reading->markerPoints);
        EXPECT_EQ(a.reading->clickPoints, e.reading->clickPoints);
    }
    EXPECT_EQ(a.tokens, e.tokens);
    EXPECT_EQ(a.score, e.score);
    EXPECT_EQ(a.actions, e.actions);
    EXPECT_EQ(a.target, e.target);
    EXPECT_EQ(a.elementRects, e.elementRects);
}

INSTANTIATE_TEST_SUITE_P(Analyse, AnalysePictures, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Each picture is read as a fresh run: what an earlier picture published is not carried over.
TEST(AnalysePicture, LaterPictureDoesNotInheritEarlierTarget) {
    const Bitmap withMarker = ComposeGameScreen(Board(3, 2, {{500, 380}}));
    GameScreenSpec moved = Board(3, 2, {});
    moved.origin = Point{320, 310};
    // Asserted because the second check means something only if the first picture did yield a
    // target.
    ASSERT_EQ(AnalysePicture(withMarker).target, (Point{500, 380}));
    // The expected (746, 414) differs from the earlier marker at (500, 380) and also from (726,
    // 404), which the earlier origin would give.
    EXPECT_EQ(AnalysePicture(ComposeGameScreen(moved)).target, (Point{320 + 426, 310 + 104}));
}

}  // namespace
