#include <string>
#include <vector>

#include "ScreenSession.h"
#include "game/BoardReading.h"

namespace {

constexpr Point O{300, 300};

GameScreenSpec Board(std::int32_t layout, std::vector<Point> markers, std::int32_t choice = NoNumber) {
    GameScreenSpec spec = ScreenOf(1, O);
    spec.layoutNumber = layout;
    spec.choiceNumber = choice;
    spec.markers = std::move(markers);
    return spec;
}

struct MarkerCase {
    const char* name;
    std::vector<Point> markers;  // as drawn
    std::vector<Point> found;    // as read, in order
};

class MarkerTest : public ScreenSession, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(MarkerTest, ReadsMarkersInScanOrder) {
    Show(Board(2, GetParam().markers, 3));
    BuildUntilFound();
    ASSERT_EQ(CurrentReading.size(), 1u);
    const mainType& r = CurrentReading.front();
    EXPECT_EQ(r.markerPoints, GetParam().found);
    EXPECT_EQ(r.layoutNumber, 2);
    EXPECT_EQ(r.choiceNumber, 3);
    EXPECT_EQ(r.sparePoint, (Point{-1, -1}));
}

INSTANTIATE_TEST_SUITE_P(
    Markers, MarkerTest,
    ::testing::Values(
        MarkerCase{"None", {}, {}}, MarkerCase{"One", {{500, 500}}, {{500, 500}}},
        MarkerCase{"SameRowLeftFirst", {{700, 450}, {420, 450}}, {{420, 450}, {700, 450}}},
        MarkerCase{"HigherFirst", {{380, 600}, {900, 420}, {600, 500}}, {{900, 420}, {600, 500}, {380, 600}}},
        MarkerCase{"BoardCorners", {{346, 374}, {987, 706}}, {{346, 374}, {987, 706}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AddClickPoints, LayoutRows) {
    const struct {
        std::int32_t layout;
        Point first;
        Point fifth;
    } cases[] = {
        {2, {331, 77}, {166, 48}},  {3, {365, 32}, {82, 55}},  {4, {364, 110}, {116, 171}},
        {1, {319, 61}, {166, 48}},  {5, {319, 61}, {166, 48}}, {0, {319, 61}, {166, 48}},
        {-7, {319, 61}, {166, 48}},
    };
    const Point origin{100, 200};
    for (const auto& c : cases) {
        mainType record;
        record.clickPoints.push_back({1, 1});
        AddClickPoints(record, c.layout, origin);
        ASSERT_EQ(record.clickPoints.size(), 6u) << c.layout;
        EXPECT_EQ(record.clickPoints[1], (Point{origin.x + c.first.x, origin.y + c.first.y})) << c.layout;
        EXPECT_EQ(record.clickPoints[5], (Point{origin.x + c.fifth.x, origin.y + c.fifth.y})) << c.layout;
    }
}

TEST(MainType, CopiesAreIndependentValues) {
    mainType a;
    EXPECT_EQ(a.sparePoint, (Point{-1, -1}));
    a.layoutNumber = 4;
    a.markerPoints = {{1, 2}};
    std::vector<mainType> list{a};
    std::vector<mainType> copy = list;
    copy.front().markerPoints.push_back({3, 4});
    copy.front().layoutNumber = 2;
    EXPECT_EQ(list.front().markerPoints.size(), 1u);
    EXPECT_EQ(list.front().layoutNumber, 4);
}

TEST_F(ScreenSession, ReadBoardReplacesTheReadingAndUsesTheLayoutsPoints) {
    Show(Board(3, {}, 2));
    BuildUntilFound();
    ASSERT_EQ(CurrentReading.size(), 1u);
    const mainType& r = CurrentReading.front();
    ASSERT_EQ(r.clickPoints.size(), 5u);
    EXPECT_EQ(r.clickPoints[1], (Point{O.x + 426, O.y + 104}));
    EXPECT_TRUE(r.markerPoints.empty());
    BuildUntilFound();
    EXPECT_EQ(CurrentReading.size(), 1u);
    EXPECT_EQ(BoardPictureRect, (Rect{O.x + 40, O.y - 34, O.x + 683, O.y + 421}));
    EXPECT_EQ(BoardPicture.width, 644);
    EXPECT_EQ(BoardPicture.height, 456);
}

TEST_F(ScreenSession, BoardPictureVersionGoesUpOnlyWhenTheBoardPictureChanges) {
    Show(Board(3, {}, 2));
    BuildUntilFound();
    const std::uint64_t first = BoardPictureVersion;
    Build();
    EXPECT_EQ(BoardPictureVersion, first);
    Replace(Board(3, {{400, 450}}, 2));
    Build();
    const std::uint64_t second = BoardPictureVersion;
    EXPECT_GT(second, first);
    Build();
    EXPECT_EQ(BoardPictureVersion, second);
    ResetScreenState();
    EXPECT_GT(BoardPictureVersion, second);
}

// FastPace: set by a board reading with a layout number and a marker, kept
// through other board readings, cleared only by another screen.
struct PaceStep {
    GameScreenSpec spec;
    bool visible;  // false: the game window is minimised (game not found)
    bool fastPace;
    std::size_t readings;
};

struct PaceCase {
    const char* name;
    std::vector<PaceStep> steps;
};

class FastPaceTest : public ScreenSession, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(FastPaceTest, FollowsTheScreens) {
    const auto& steps = GetParam().steps;
    Show(steps.front().spec);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        Replace(steps[i].spec);
        desktop.SetMinimised(window, !steps[i].visible);
        for (int call = 0; call < 7 && steps[i].visible; ++call) {
            Build();
            if (ScreenKind == steps[i].spec.kind) break;
        }
        if (!steps[i].visible) Build();
        EXPECT_EQ(FastPace, steps[i].fastPace) << "step " << i;
        EXPECT_EQ(CurrentReading.size(), steps[i].readings) << "step " << i;
    }
}

const GameScreenSpec FastBoard = Board(4, {{500, 500}});
const GameScreenSpec NoMarker = Board(4, {});
const GameScreenSpec NoLayout = Board(NoNumber, {{500, 500}});
const GameScreenSpec Tile = ScreenOf(5, O);

PaceStep Seen(const GameScreenSpec& spec, bool fastPace) {
    return {spec, true, fastPace, spec.kind == 1 ? 1u : 0u};
}
PaceStep Lost(const GameScreenSpec& spec, bool fastPace, std::size_t readings) {
    return {spec, false, fastPace, readings};
}

INSTANTIATE_TEST_SUITE_P(
    Pace, FastPaceTest,
    ::testing::Values(
        PaceCase{"LayoutAndMarker", {Seen(FastBoard, true)}},
        PaceCase{"MarkerWithoutLayout", {Seen(NoLayout, false)}},
        PaceCase{"LayoutWithoutMarker", {Seen(NoMarker, false)}},
        PaceCase{"KeptOnTheNextBoards", {Seen(FastBoard, true), Seen(NoMarker, true), Seen(NoLayout, true)}},
        PaceCase{"ClearedByAnotherScreen", {Seen(FastBoard, true), Seen(Tile, false), Seen(NoMarker, false)}},
        PaceCase{"KeptWhileNotFound", {Seen(FastBoard, true), Lost(FastBoard, true, 1)}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
