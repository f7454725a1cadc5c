#include <array>
#include <string>
#include <vector>

#include "ScreenSession.h"
#include "fixtures/PracticeLayout.h"
#include "game/BoardReading.h"

namespace {

// Click points and the board picture's rectangle are expected relative to this origin; marker
// points are not, so a marker drawn at 500, 500 is read back as 500, 500.
constexpr Point O{300, 300};

GameScreenSpec Board(std::int32_t layout, std::vector<Point> markers, std::int32_t choice = NoNumber) {
    GameScreenSpec spec = ScreenOf(ScreenKind::Board, O);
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
    ASSERT_EQ(screen.state.currentReading.size(), 1u);
    // The size is asserted first because front() on an empty vector is undefined.
    const mainType& r = screen.state.currentReading.front();
    EXPECT_EQ(r.markerPoints, GetParam().found);
    EXPECT_EQ(r.layoutNumber, 2);
    EXPECT_EQ(r.choiceNumber, 3);
    EXPECT_EQ(r.sparePoint, (Point{-1, -1}));
}

// Markers are drawn out of order on purpose: the row decides first, then the column. HigherFirst
// draws rows 600, 420, 500 and expects 420, 500, 600, although the columns then run backwards from
// 900 to 380.
INSTANTIATE_TEST_SUITE_P(
    Markers, MarkerTest,
    ::testing::Values(
        MarkerCase{"None", {}, {}}, MarkerCase{"One", {{500, 500}}, {{500, 500}}},
        MarkerCase{"SameRowLeftFirst", {{700, 450}, {420, 450}}, {{420, 450}, {700, 450}}},
        MarkerCase{"HigherFirst", {{380, 600}, {900, 420}, {600, 500}}, {{900, 420}, {600, 500}, {380, 600}}},
        MarkerCase{"BoardCorners", {{346, 374}, {987, 706}}, {{346, 374}, {987, 706}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every click point of every layout row, from the practice game's layout file.
TEST(AddClickPoints, LayoutRows) {
    const Point origin{100, 200};
    // 0, -7 and 6 lie outside the numbers 1 to 5, and even for them five points must be added.
    for (const std::int32_t layout : {2, 3, 4, 1, 5, 0, -7, 6}) {
        mainType record;
        // The point already present shows that the new ones are appended: 1 + 5 gives 6, and
        // expected point i sits at index i + 1.
        record.clickPoints.push_back({1, 1});
        AddClickPoints(record, layout, origin);
        ASSERT_EQ(record.clickPoints.size(), 6u) << layout;
        const std::array<Point, 5>& expected = Layout().ClickPointsOf(layout);
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(record.clickPoints[i + 1], (Point{origin.x + expected[i].x, origin.y + expected[i].y}))
                << "layout " << layout << " point " << i + 1;
        }
    }
}

// A marker patch is found anywhere inside the searched part of the board, not a pixel
// outside it, and only within 2 of its colour in every channel.
class MarkerPlaceTest : public ScreenSession {
protected:
    // Paints the patches straight onto the composed bitmap, so a test can choose their colour as
    // well as their place. It may be called repeatedly: the first call adds the window, later ones
    // change its contents. The local bitmap hides the fixture's screen, hence this->screen below.
    std::vector<Point> Found(const std::vector<Point>& centres, int shade = 0) {
        GameScreenSpec spec = Board(2, {});
        Bitmap screen = ComposeGameScreen(spec);
        for (const Point c : centres) {
            // The patch is 8 × 7; its centre as a search answers it is 4 right and 3 down of its corner.
            for (std::int32_t y = c.y - 3; y < c.y + 4; ++y) {
                for (std::int32_t x = c.x - 4; x < c.x + 4; ++x) screen.Set(x, y, Shaded(shade));
            }
        }
        if (window == NoWindow) {
            window = AddGameWindow(desktop, screen);
        } else {
            ShowGameScreen(desktop, window, screen);
        }
        BuildUntilFound();
        EXPECT_EQ(this->screen.state.currentReading.size(), 1u);
        return this->screen.state.currentReading.empty() ? std::vector<Point>{} : this->screen.state.currentReading.front().markerPoints;
    }
    // Moves each channel by the given amount, downwards where adding would pass 255, so that
    // nothing carries into the neighbouring channel: 254 moved by 3 becomes 251.
    static std::uint32_t Shaded(int by) {
        const std::uint32_t c = Layout().markerColour;
        const auto channel = [&](int shift) {
            const int v = static_cast<int>((c >> shift) & 0xFFu);
            return static_cast<std::uint32_t>(v + by <= 255 ? v + by : v - by) << shift;
        };
        return channel(16) | channel(8) | channel(0);
    }
    static Rect Area() {
        const Rect a = Layout().markerArea;
        return {O.x + a.left, O.y + a.top, O.x + a.right, O.y + a.bottom};
    }
};

TEST_F(MarkerPlaceTest, FoundAnywhereInTheBoardAreaAndNotAPixelOutside) {
    const Rect a = Area();
    const Point first{a.left + 4, a.top + 3};
    // Right and bottom belong to the area: a patch centred at right - 3 covers columns up to
    // centre + 3, which is right itself, and its rows end at bottom in the same way.
    const Point last{a.right - 3, a.bottom - 3};
    EXPECT_EQ(Found({first}), std::vector<Point>{first});
    EXPECT_EQ(Found({last}), std::vector<Point>{last});
    // An empty answer means a board without markers. Found also expects one reading, so a lost
    // game cannot pass for a miss.
    EXPECT_TRUE(Found({{first.x - 1, first.y}}).empty()) << "one left";
    EXPECT_TRUE(Found({{first.x, first.y - 1}}).empty()) << "one above";
    EXPECT_TRUE(Found({{last.x + 1, last.y}}).empty()) << "one right";
    EXPECT_TRUE(Found({{last.x, last.y + 1}}).empty()) << "one below";
}

TEST_F(MarkerPlaceTest, FoundWithinTwoOfItsColour) {
    const Point m{500, 500};
    EXPECT_EQ(Found({m}, 2), std::vector<Point>{m});
    EXPECT_TRUE(Found({m}, 3).empty());
}

// A found patch is outlined 2 pixels around its centre, so that a yellow strip wider than a
// patch gives one point every 7 columns: a 22 × 7 strip gives three.
TEST_F(MarkerPlaceTest, AWideYellowStripGivesAPointEverySevenColumns) {
    const std::int32_t left = 500, top = 500;
    std::vector<Point> strip;
    // The loop gives centres 504 and 512; the patch added after it, at 518, overlaps the second
    // one to end the strip exactly at column 521.
    for (std::int32_t x = left + 4; x + 4 <= left + 22; x += 8) strip.push_back({x, top + 3});
    strip.push_back({left + 22 - 4, top + 3});  // patches side by side: columns 500 to 521 yellow
    EXPECT_EQ(Found(strip),
              (std::vector<Point>{{left + 4, top + 3}, {left + 11, top + 3}, {left + 18, top + 3}}));
}

TEST(MainType, CopiesAreIndependentValues) {
    mainType a;
    EXPECT_EQ(a.sparePoint, (Point{-1, -1}));
    a.layoutNumber = 4;
    a.markerPoints = {{1, 2}};
    std::vector<mainType> list{a};
    // Copying the outer vector must copy each record's own marker vector too, or the push_back
    // below would show up in list.
    std::vector<mainType> copy = list;
    copy.front().markerPoints.push_back({3, 4});
    copy.front().layoutNumber = 2;
    EXPECT_EQ(list.front().markerPoints.size(), 1u);
    EXPECT_EQ(list.front().layoutNumber, 4);
}

TEST_F(ScreenSession, ReadBoardReplacesTheReadingAndUsesTheLayoutsPoints) {
    Show(Board(3, {}, 2));
    BuildUntilFound();
    ASSERT_EQ(screen.state.currentReading.size(), 1u);
    const mainType& r = screen.state.currentReading.front();
    ASSERT_EQ(r.clickPoints.size(), 5u);
    EXPECT_EQ(r.clickPoints[1], (Point{O.x + 426, O.y + 104}));
    EXPECT_TRUE(r.markerPoints.empty());
    // A second build of the same board must replace the record; appending would make the size 2.
    BuildUntilFound();
    EXPECT_EQ(screen.state.currentReading.size(), 1u);
    EXPECT_EQ(screen.state.boardPictureRect, (Rect{O.x + 40, O.y - 34, O.x + 683, O.y + 421}));
    // The rectangle includes its right and bottom edges: 683 - 40 + 1 = 644 and 421 + 34 + 1 =
    // 456.
    EXPECT_EQ(screen.state.boardPicture.width, 644);
    EXPECT_EQ(screen.state.boardPicture.height, 456);
}

TEST_F(ScreenSession, BoardPictureVersionGoesUpOnlyWhenTheBoardPictureChanges) {
    Show(Board(3, {}, 2));
    BuildUntilFound();
    const std::uint64_t first = screen.state.boardPictureVersion;
    Build();
    EXPECT_EQ(screen.state.boardPictureVersion, first);
    Replace(Board(3, {{400, 450}}, 2));
    Build();
    const std::uint64_t second = screen.state.boardPictureVersion;
    EXPECT_GT(second, first);
    Build();
    EXPECT_EQ(screen.state.boardPictureVersion, second);
    // Reset must raise the version, not restart it, so that whoever remembers an old number sees a
    // change.
    screen.state.Reset();
    EXPECT_GT(screen.state.boardPictureVersion, second);
}

// The fast pace: set by a board reading with a layout number and a marker, kept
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
        // A changed screen may need several builds before its kind is recognised, so up to seven
        // are allowed. A minimised window can never match, and gets a single build below.
        for (int call = 0; call < 7 && steps[i].visible; ++call) {
            Build();
            if (screen.Kind() == steps[i].spec.kind) break;
        }
        if (!steps[i].visible) Build();
        EXPECT_EQ(screen.state.fastPace, steps[i].fastPace) << "step " << i;
        EXPECT_EQ(screen.state.currentReading.size(), steps[i].readings) << "step " << i;
    }
}

const GameScreenSpec FastBoard = Board(4, {{500, 500}});
const GameScreenSpec NoMarker = Board(4, {});
const GameScreenSpec NoLayout = Board(NoNumber, {{500, 500}});
const GameScreenSpec Tile = ScreenOf(ScreenKind::Start, O);

PaceStep Seen(const GameScreenSpec& spec, bool fastPace) {
    return {spec, true, fastPace, spec.kind == ScreenKind::Board ? 1u : 0u};
}
PaceStep Lost(const GameScreenSpec& spec, bool fastPace, std::size_t readings) {
    return {spec, false, fastPace, readings};
}

// In KeptOnTheNextBoards the later boards would each give false by themselves, as the two cases
// before it show, so true there can come only from the first step.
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
