// The anchors that locate the game: the order they are tried in, their colour tolerances,
// and the checks that make the Play button's left edge count (its dark label to the right,
// its orange border below or above). Fixed values are written here from the game's tables.
#include <string>
#include <utility>
#include <vector>

#include "SimSession.h"
#include "fixtures/GameScreens.h"

namespace {

constexpr Size Window{1000, 800};
constexpr Point O{300, 300};

GameScreenSpec Screen(ScreenKind kind, int anchorPicture = 0) {
    GameScreenSpec spec;
    spec.kind = kind;
    spec.origin = O;
    spec.window = Window;
    spec.anchorPicture = anchorPicture;
    return spec;
}

void Fill(Bitmap& b, const Rect& r, std::uint32_t pixel) {
    for (std::int32_t y = r.top; y <= r.bottom; ++y) {
        for (std::int32_t x = r.left; x <= r.right; ++x) b.Set(x, y, pixel);
    }
}

class AnchorTest : public LocateSession {
protected:
    void Show(const Bitmap& screen) {
        if (window_ == NoWindow) {
            window_ = AddGameWindow(desktop, screen);
        } else {
            ShowGameScreen(desktop, window_, screen);
        }
    }
    // Locates afresh (the sweep starts with the top-left quarter, which holds everything here).
    bool LocatedOn(const Bitmap& screen) {
        locator.Reset();
        origin = {};
        Show(screen);
        return Locate();
    }
    WindowId window_ = NoWindow;
};

// Two anchors in the searched part of the window: the one tried first wins, wherever the
// other stands. Each pair is a screen and the anchor of the next row, drawn above and left
// of it, where a scan from the top would meet it first.
struct OrderCase {
    const char* name;
    GameScreenSpec spec;
    int other;        // picture of the later anchor
    ScreenKind kind;  // the kind that must win
};

GameScreenSpec Hover() {
    GameScreenSpec spec = Screen(ScreenKind::EndOfGame);
    spec.play = PlayLook::Hover184;
    return spec;
}
GameScreenSpec Play998() { return Screen(ScreenKind::EndOfGame); }

const OrderCase Orders[] = {
    {"PlayEdgeBeforeGold", Play998(), 157, ScreenKind::EndOfGame},
    {"GoldBeforeBoard", Screen(ScreenKind::Bonus), 168, ScreenKind::Bonus},
    {"BoardBeforeOval", Screen(ScreenKind::Board), 170, ScreenKind::Board},
    {"OvalBeforePlayFill", Screen(ScreenKind::Question), 184, ScreenKind::Question},
    {"PlayFillBeforeTile", Hover(), 192, ScreenKind::EndOfGame},
    {"TileBeforeArrow", Screen(ScreenKind::Start), 194, ScreenKind::Start},
    // Within a row, the templates in their order.
    {"Board168Before190", Screen(ScreenKind::Board, 0), 190, ScreenKind::Board},
    {"Board178Before191", Screen(ScreenKind::Board, 1), 191, ScreenKind::Board},
    {"Tile192Before193", Screen(ScreenKind::Start, 0), 193, ScreenKind::Start},
};

class AnchorOrderTest : public AnchorTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(AnchorOrderTest, TheRowTriedFirstWins) {
    GameScreenSpec spec = GetParam().spec;
    spec.extraPictures.push_back({GetParam().other, Point{O.x - 150, O.y - 120}});
    ASSERT_TRUE(LocatedOn(ComposeGameScreen(spec)));
    EXPECT_EQ(locator.screenKind, GetParam().kind);
    if (spec.play != PlayLook::Hover184) {
        EXPECT_EQ(origin, O);
    }
}

INSTANTIATE_TEST_SUITE_P(Anchors, AnchorOrderTest, ::testing::ValuesIn(Orders),
                         [](const auto& info) { return std::string(info.param.name); });

// Every anchor picture is found with each channel 25 away from it, and not 26.
struct ToleranceCase {
    const char* name;
    GameScreenSpec spec;
};

GameScreenSpec FillAnchor() {
    GameScreenSpec spec = Screen(ScreenKind::EndOfGame);
    spec.playLabel = false;  // without its label the edge does not count, and the fill locates the game
    return spec;
}

const ToleranceCase Tolerances[] = {
    {"Gold157", Screen(ScreenKind::Bonus)},       {"Board168", Screen(ScreenKind::Board, 0)},
    {"Board178", Screen(ScreenKind::Board, 1)},   {"Board190", Screen(ScreenKind::Board, 2)},
    {"Board191", Screen(ScreenKind::Board, 3)},   {"Oval170", Screen(ScreenKind::Question, 0)},
    {"Oval173", Screen(ScreenKind::Question, 1)}, {"Tile192", Screen(ScreenKind::Start, 0)},
    {"Tile193", Screen(ScreenKind::Start, 1)},    {"Arrow194", Screen(ScreenKind::Next, 0)},
    {"Arrow195", Screen(ScreenKind::Next, 1)},    {"PlayFill184", Hover()},
};

class AnchorToleranceTest : public AnchorTest, public ::testing::WithParamInterface<ToleranceCase> {};

TEST_P(AnchorToleranceTest, FoundWithinTwentyFive) {
    GameScreenSpec spec = GetParam().spec;
    spec.anchorChange.shade = 25;
    if (spec.kind == ScreenKind::EndOfGame) spec.changes[9].shade = 25;
    EXPECT_TRUE(LocatedOn(ComposeGameScreen(spec)));
    spec.anchorChange.shade = 26;
    if (spec.kind == ScreenKind::EndOfGame) spec.changes[9].shade = 26;
    EXPECT_FALSE(LocatedOn(ComposeGameScreen(spec)));
}

INSTANTIATE_TEST_SUITE_P(Anchors, AnchorToleranceTest, ::testing::ValuesIn(Tolerances),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnchorTest, TheFillOfAPlayButtonWithoutItsLabelLocatesTheGameAtTwentyFive) {
    GameScreenSpec spec = FillAnchor();
    spec.changes[9].shade = 25;
    ASSERT_TRUE(LocatedOn(ComposeGameScreen(spec)));
    EXPECT_EQ(locator.screenKind, ScreenKind::EndOfGame);
    EXPECT_NE(origin, O) << "the fill, not the edge";
    spec.changes[9].shade = 26;
    EXPECT_FALSE(LocatedOn(ComposeGameScreen(spec)));
}

// The Play button's left edge (997 here: the look without a fill picture, so that nothing but
// the edge can locate the game), at the origin.
class PlayEdgeCheckTest : public AnchorTest {
protected:
    static GameScreenSpec EdgeOnly(bool label = true) {
        GameScreenSpec spec = Screen(ScreenKind::EndOfGame);
        spec.play = PlayLook::Edge997;
        spec.playLabel = label;
        return spec;
    }
    // The screen with its label and border places painted over in a colour that counts as neither.
    static Bitmap Bare() {
        Bitmap b = ComposeGameScreen(EdgeOnly(false));
        Fill(b, Label(), Plain);
        Fill(b, Below(), Plain);
        Fill(b, Above(), Plain);
        return b;
    }
    // Where the label and the border are counted, around the edge's centre.
    static Rect Label() { return {O.x + 35, O.y - 8, O.x + 140, O.y + 10}; }
    static Rect Below() { return {O.x + 20, O.y + 12, O.x + 30, O.y + 28}; }
    static Rect Above() { return {O.x + 20, O.y - 23, O.x + 30, O.y - 7}; }
    // Exactly n pixels of a colour in a rectangle, from its corners inward (half from each).
    static void Sprinkle(Bitmap& b, const Rect& r, int n, std::uint32_t pixel) {
        const int w = r.right - r.left + 1;
        for (int i = 0; i < n; ++i) {
            const int k = i / 2;
            if (i % 2 == 0) {
                b.Set(r.left + k % w, r.top + k / w, pixel);
            } else {
                b.Set(r.right - k % w, r.bottom - k / w, pixel);
            }
        }
    }
    static constexpr std::uint32_t Plain = Rgb32(120, 200, 240);
    static constexpr std::uint32_t Grey = Rgb32(33, 33, 33);
    static constexpr std::uint32_t Orange = Rgb32(255, 150, 0);
};

TEST_F(PlayEdgeCheckTest, TheComposedButtonCounts) {
    EXPECT_TRUE(LocatedOn(ComposeGameScreen(EdgeOnly())));
    EXPECT_EQ(locator.screenKind, ScreenKind::EndOfGame);
    EXPECT_EQ(origin, O);
    EXPECT_FALSE(LocatedOn(ComposeGameScreen(EdgeOnly(false)))) << "no label";
}

TEST_F(PlayEdgeCheckTest, LabelNeedsFiftyPixelsOfDarkGreyOrBlackInItsRectangle) {
    struct Case {
        const char* name;
        std::uint32_t ink;
        int pixels;
        Rect where;
        bool counts;
    };
    const Rect label = Label();
    const Rect leftOut{label.left - 1, label.top, label.right - 1, label.bottom};
    const Rect aboveOut{label.left, label.top - 1, label.right, label.bottom - 1};
    const Rect rightOut{label.left + 1, label.top, label.right + 1, label.bottom};
    const Rect belowOut{label.left, label.top + 1, label.right, label.bottom + 1};
    const Case cases[] = {
        {"50 grey", Grey, 50, label, true},
        {"49 grey", Grey, 49, label, false},
        {"grey 5 off", Rgb32(38, 28, 38), 50, label, true},
        {"grey 6 off", Rgb32(39, 33, 33), 50, label, false},
        {"50 black", Rgb32(0, 0, 0), 50, label, true},
        {"black 5 off", Rgb32(5, 5, 5), 50, label, true},
        {"black 6 off", Rgb32(0, 6, 0), 50, label, false},
        {"a column left of it", Grey, 50, leftOut, false},
        {"a row above it", Grey, 50, aboveOut, false},
        {"a column right of it", Grey, 50, rightOut, false},
        {"a row below it", Grey, 50, belowOut, false},
    };
    for (const Case& c : cases) {
        Bitmap b = Bare();
        Sprinkle(b, Below(), 22, Orange);
        Sprinkle(b, c.where, c.pixels, c.ink);
        EXPECT_EQ(LocatedOn(b), c.counts) << c.name;
    }
}

TEST_F(PlayEdgeCheckTest, BorderNeedsTenOrangePixelsBelowOrElseAbove) {
    struct Case {
        const char* name;
        int below;
        int above;
        std::uint32_t orange;
        bool counts;
    };
    const Case cases[] = {
        {"10 below", 10, 0, Orange, true},
        {"9 below", 9, 0, Orange, false},
        {"10 above", 0, 10, Orange, true},
        {"9 above", 0, 9, Orange, false},
        {"orange 35 off", 10, 0, Rgb32(220, 185, 35), true},
        {"orange 36 off", 10, 0, Rgb32(255, 186, 0), false},
    };
    for (const Case& c : cases) {
        Bitmap b = Bare();
        Sprinkle(b, Label(), 50, Grey);
        Sprinkle(b, Below(), c.below, c.orange);
        Sprinkle(b, Above(), c.above, c.orange);
        EXPECT_EQ(LocatedOn(b), c.counts) << c.name;
    }
    // Just outside the rectangles nothing counts.
    Bitmap b = Bare();
    Sprinkle(b, Label(), 50, Grey);
    const Rect below = Below(), above = Above();
    Sprinkle(b, {below.left - 1, below.top, below.left - 1, below.bottom}, 10, Orange);
    Sprinkle(b, {below.right + 1, below.top, below.right + 1, below.bottom}, 10, Orange);
    Sprinkle(b, {above.left, above.bottom + 1, above.right, above.bottom + 1}, 10, Orange);
    Sprinkle(b, {above.left, above.top - 1, above.right, above.top - 1}, 10, Orange);
    EXPECT_FALSE(LocatedOn(b)) << "around the rectangles";
}

TEST_F(PlayEdgeCheckTest, EdgeFoundWithinThirtyFive) {
    GameScreenSpec spec = EdgeOnly();
    spec.anchorChange.shade = 35;
    EXPECT_TRUE(LocatedOn(ComposeGameScreen(spec)));
    spec.anchorChange.shade = 36;
    EXPECT_FALSE(LocatedOn(ComposeGameScreen(spec)));
}

}  // namespace
