#include <optional>
#include <string>
#include <vector>

#include "ScreenSession.h"
#include "game/ScreenElements.h"

namespace {

constexpr Point O{300, 300};

Rect At(Point c, Rect offsets) { return RectAround(c, offsets); }

// Answers the first picture with this template id, or nothing if the composer did not place it;
// the caller asserts on that before using the point.
std::optional<Point> PictureCentre(const GameScreenSpec& spec, int templateId) {
    for (const PlacedPicture& p : PlacedPictures(spec)) {
        if (p.templateId == templateId) return p.centre;
    }
    return std::nullopt;
}

GameScreenSpec With(GameScreenSpec spec, std::initializer_list<std::pair<int, Shows>> shown) {
    for (const auto& [element, look] : shown) spec.elements[static_cast<std::size_t>(element)] = look;
    return spec;
}
GameScreenSpec Play(PlayLook look) {
    GameScreenSpec spec = ScreenOf(ScreenKind::EndOfGame, O);
    spec.play = look;
    return spec;
}
GameScreenSpec YesLow(GameScreenSpec spec) {
    spec.yesAtSecondPosition = true;
    return spec;
}
GameScreenSpec Anchor(GameScreenSpec spec, int picture) {
    spec.anchorPicture = picture;
    return spec;
}

// Where element rectangles end after the build, as offsets from a point: the
// origin, or the centre of a picture on the screen.
struct RectAfter {
    std::size_t element;
    Rect offsets;
    int fromPicture = 0;  // 0: from the origin
};

// found must name every marked position, while rects names just the rectangles worth checking;
// others are not compared. The name becomes part of the test's name, so it must be unique and made
// of letters and digits.
struct SignatureCase {
    const char* name;
    GameScreenSpec spec;
    std::vector<std::size_t> found;
    std::vector<RectAfter> rects;
};

constexpr Rect TileArea{-89, -29, 50, 16};
constexpr Rect ArrowArea{-103, -19, 20, 19};
constexpr Rect YesFirst{201, 41, 310, 77};
constexpr Rect YesSecond{218, 314, 337, 352};
// Measured from the centre of the matched fill: PlayFill looks that centre up as picture 183,
// while PlayHover expects it at the origin. PlayLabelArea is used when the button is found by its
// edge, and is measured from the origin.
constexpr Rect PlayFillArea{-9, -9, 85, 10};
constexpr Rect PlayLabelArea{30, -12, 152, 15};

class SignatureTest : public ScreenSession, public ::testing::WithParamInterface<SignatureCase> {};

TEST_P(SignatureTest, RunsTheDetectorsOfTheScreenKind) {
    const SignatureCase& c = GetParam();
    Show(c.spec);
    const ScreenSignature signature = BuildUntilFound();
    ASSERT_TRUE(screen.IsLocated());
    EXPECT_EQ(screen.Kind(), c.spec.kind);
    EXPECT_EQ(signature, SignatureWith(c.found));
    // The signature is also kept in the state, because a build made while the button is held
    // answers with it.
    EXPECT_EQ(screen.state.keptSignature, signature);
    for (const RectAfter& r : c.rects) {
        std::optional<Point> from =
            r.fromPicture ? PictureCentre(c.spec, r.fromPicture) : std::optional<Point>(O);
        ASSERT_TRUE(from.has_value());
        EXPECT_EQ(screen.elementRects[r.element], At(*from, r.offsets)) << "element " << r.element;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SignatureTest,
    ::testing::Values(
        SignatureCase{"Tile192", ScreenOf(ScreenKind::Start, O), {0}, {{0, TileArea}}},
        SignatureCase{"Tile193", Anchor(ScreenOf(ScreenKind::Start, O), 1), {0}, {{0, TileArea}}},
        SignatureCase{"Arrow194", ScreenOf(ScreenKind::Next, O), {1}, {{1, ArrowArea}}},
        SignatureCase{"Arrow195", Anchor(ScreenOf(ScreenKind::Next, O), 1), {1}, {{1, ArrowArea}}},
        SignatureCase{"DigitOneHidesMenu",
                      With(ScreenOf(ScreenKind::Bonus, O), {{8, Shows::First}, {5, Shows::First}}),
                      {8},
                      {}},
        SignatureCase{
            "DigitOneSecondLook", With(ScreenOf(ScreenKind::Bonus, O), {{8, Shows::Second}}), {8}, {}},
        SignatureCase{
            "MenuWithoutDigit", With(ScreenOf(ScreenKind::Bonus, O), {{5, Shows::Second}}), {5}, {}},
        SignatureCase{"GoldAlone", ScreenOf(ScreenKind::Bonus, O), {}, {}},
        SignatureCase{"NewGameAndYes",
                      With(ScreenOf(ScreenKind::Question, O), {{7, Shows::First}, {6, Shows::First}}),
                      {6, 7},
                      {{6, YesFirst}}},
        SignatureCase{"YesLowerDown",
                      YesLow(With(ScreenOf(ScreenKind::Question, O), {{6, Shows::Second}})),
                      {6},
                      {{6, YesSecond}}},
        SignatureCase{"YesMissing",
                      With(ScreenOf(ScreenKind::Question, O), {{7, Shows::Second}}),
                      {7},
                      {{6, YesSecond}}},
        SignatureCase{"BoardButtons",
                      With(ScreenOf(ScreenKind::Board, O),
                           {{4, Shows::First}, {3, Shows::Second}, {10, Shows::First}, {6, Shows::Second}}),
                      {3, 4, 6, 10},
                      {{6, YesFirst}}},
        SignatureCase{"BoardQuiet", Anchor(ScreenOf(ScreenKind::Board, O), 2), {}, {{6, YesSecond}}},
        SignatureCase{"PlayFill", Play(PlayLook::Edge998), {9}, {{9, PlayFillArea, 183}}},
        SignatureCase{"PlayEdge997", Play(PlayLook::Edge997), {9}, {{9, PlayLabelArea}}},
        SignatureCase{"PlayEdge996", Play(PlayLook::Edge996), {9}, {{9, PlayLabelArea}}},
        SignatureCase{"PlayHover", Play(PlayLook::Hover184), {9}, {{9, PlayFillArea}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenSession, GameNotFoundLeavesEverythingAsItWas) {
    GameScreenSpec board = ScreenOf(ScreenKind::Board, O);
    board.layoutNumber = 3;
    board.markers = {{400, 450}};
    Show(board);
    const ScreenSignature first = BuildUntilFound();
    ASSERT_TRUE(screen.state.fastPace);
    ASSERT_EQ(screen.state.currentReading.size(), 1u);
    const Bitmap boardPicture = screen.state.boardPicture;

    desktop.SetMinimised(window, true);
    EXPECT_EQ(Build(), BlankSignature);
    EXPECT_FALSE(screen.IsLocated());
    EXPECT_TRUE(screen.state.fastPace);
    EXPECT_EQ(screen.state.currentReading.size(), 1u);
    EXPECT_EQ(screen.state.boardPicture.pixels, boardPicture.pixels);
    EXPECT_EQ(screen.state.keptSignature, first);
}

TEST_F(ScreenSession, HeldButtonRepeatsTheKeptSignature) {
    Show(ScreenOf(ScreenKind::Start, O));
    desktop.UserHoldPrimary(true);
    EXPECT_EQ(Build(), BlankSignature);  // never found yet
    desktop.UserHoldPrimary(false);
    const ScreenSignature tile = BuildUntilFound();
    ASSERT_EQ(tile, SignatureWith({0}));

    Replace(With(ScreenOf(ScreenKind::Question, O), {{7, Shows::First}}));
    desktop.UserHoldPrimary(true);
    EXPECT_EQ(Build(), tile);
    EXPECT_EQ(screen.Kind(), ScreenKind::NotFound);
    desktop.UserHoldPrimary(false);
    EXPECT_EQ(Build(), SignatureWith({7}));
}

// A build of the very same pixels takes the last reading again; what it leaves behind is
// what the reading leaves, whatever happened to it in between.
TEST_F(ScreenSession, AReadingTakenAgainLeavesWhatTheReadingLeaves) {
    GameScreenSpec board = With(ScreenOf(ScreenKind::Board, O), {{4, Shows::First}});
    board.layoutNumber = 3;
    board.choiceNumber = 2;
    board.markers = {{400, 450}};
    Show(board);
    const ScreenSignature first = BuildUntilFound();
    ASSERT_EQ(first, SignatureWith({4}));
    const std::vector<mainType> reading = screen.state.currentReading;
    ASSERT_EQ(reading.size(), 1u);
    const auto rects = screen.elementRects;

    const std::uint64_t version = screen.sight.SnapshotVersion();
    screen.state.currentReading.clear();
    screen.ReadScore();
    screen.elementRects = {};
    EXPECT_EQ(Build(), first);
    ASSERT_EQ(screen.sight.SnapshotVersion(), version);  // the same pixels: the reading was taken again
    ASSERT_EQ(screen.state.currentReading.size(), 1u);
    EXPECT_EQ(screen.state.currentReading[0].layoutNumber, 3);
    EXPECT_EQ(screen.state.currentReading[0].choiceNumber, 2);
    EXPECT_EQ(screen.state.currentReading[0].markerPoints, reading[0].markerPoints);
    EXPECT_EQ(screen.state.currentReading[0].clickPoints, reading[0].clickPoints);
    EXPECT_EQ(screen.elementRects, rects);
    // The board's reading ends with the layout number's reader.
    EXPECT_EQ(screen.textRecog.glyphSetId, GlyphSetId::LayoutNumber);
    EXPECT_EQ(screen.textRecog.origin, O);
}

TEST_F(ScreenSession, TheBoardPictureIsCutAgainOnlyFromNewPixelsOrAtANewPlace) {
    GameScreenSpec board = ScreenOf(ScreenKind::Board, O);
    board.markers = {{400, 450}};
    Show(board);
    BuildUntilFound();
    const Rect rect = screen.state.boardPictureRect;
    const std::uint64_t version = screen.state.boardPictureVersion;
    screen.CaptureBoardPicture(rect);
    EXPECT_EQ(screen.state.boardPictureVersion, version);

    const Rect lower{rect.left, rect.top + 4, rect.right, rect.bottom + 4};
    screen.CaptureBoardPicture(lower);
    EXPECT_EQ(screen.state.boardPictureRect, lower);
    EXPECT_GT(screen.state.boardPictureVersion, version);
    EXPECT_EQ(
        screen.state.boardPicture.pixels,
        CopyBitmapRegion(screen.sight.Snapshot(), lower.left, lower.top, lower.right, lower.bottom).pixels);

    board.markers = {{420, 450}};
    Replace(board);
    const std::uint64_t beforeNewPixels = screen.state.boardPictureVersion;
    Build();
    EXPECT_GT(screen.state.boardPictureVersion, beforeNewPixels);
    EXPECT_EQ(screen.state.boardPicture.pixels,
              CopyBitmapRegion(screen.sight.Snapshot(), rect.left, rect.top, rect.right, rect.bottom).pixels);
}

}  // namespace
