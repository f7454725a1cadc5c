#include <string>
#include <vector>

#include "ScreenSession.h"
#include "game/ScreenElements.h"
#include "imaging/Search.h"

namespace {

constexpr Point O{300, 300};

TEST_F(ScreenSession, LocationQuestions) {
    // Being located takes a window and two nonzero coordinates: with window 2, {0, 120} and {120,
    // 0} still answer false while {1, 1} answers true. An origin without a window does not count
    // either.
    const struct {
        WindowId window;
        Point origin;
        bool hasWindow;
        bool located;
    } cases[] = {
        {NoWindow, {0, 0}, false, false}, {NoWindow, {5, 5}, false, false}, {2, {0, 0}, true, false},
        {2, {0, 120}, true, false},       {2, {120, 0}, true, false},       {2, {1, 1}, true, true},
    };
    for (const auto& c : cases) {
        screen.gameWindow = c.window;
        screen.origin = c.origin;
        EXPECT_EQ(screen.HasWindow(), c.hasWindow);
        EXPECT_EQ(screen.IsLocated(), c.located);
    }
}

TEST_F(ScreenSession, ForegroundAndActivation) {
    const WindowId game = Show(ScreenOf(ScreenKind::Start, O));
    BuildUntilFound();
    ASSERT_TRUE(screen.IsLocated());
    EXPECT_TRUE(screen.IsGameForeground());
    AddWindow("Notes", "Notes", {1500, 900, 1700, 1000});
    EXPECT_FALSE(screen.IsGameForeground());
    screen.ActivateGame();
    EXPECT_EQ(desktop.Foreground(), game);
    EXPECT_TRUE(screen.IsGameForeground());
}

TEST_F(ScreenSession, SetupRectsRestoresFirstPositions) {
    screen.origin = O;
    screen.elementRects[Index(ScreenElement::Yes)] = Rect{1, 2, 3, 4};
    screen.elementRects[Index(ScreenElement::PlayButton)] = Rect{5, 6, 7, 8};
    screen.SetupRects();
    for (std::size_t i = 0; i < ScreenElementCount; ++i) {
        const ElementSpec& spec = ElementSpecOf(ElementAt(i));
        EXPECT_EQ(screen.elementRects[i], spec.hasDetector ? RectAround(O, spec.offsets) : Rect{}) << i;
    }
    EXPECT_EQ(screen.elementRects[Index(ScreenElement::Yes)],
              (Rect{O.x + 201, O.y + 41, O.x + 310, O.y + 77}));
    EXPECT_EQ(screen.elementRects[Index(ScreenElement::PlayButton)],
              (Rect{O.x - 18, O.y - 15, O.x + 97, O.y + 16}));
}

// The detectors straight on a snapshot, with the origin where the game is.
class DetectorTest : public ScreenSession {
protected:
    void Prepare(const GameScreenSpec& spec) {
        screen.gameWindow = Show(spec);
        screen.origin = spec.origin;
        screen.sight.Take(screen.gameWindow);
        screen.SetupRects();
    }
    char Detect(ScreenElement element) {
        const char c = screen.DetectElement(element);
        EXPECT_EQ(screen.sight.tolerance, 0);
        return c;
    }
};

TEST_F(DetectorTest, PlayEdgeWithoutLabelIsNotTheButton) {
    GameScreenSpec spec = ScreenOf(ScreenKind::EndOfGame, O);
    spec.play = PlayLook::Edge997;
    spec.playLabel = false;
    Prepare(spec);
    EXPECT_EQ(Detect(ScreenElement::PlayButton), '.');
    EXPECT_EQ(screen.elementRects[Index(ScreenElement::PlayButton)],
              (Rect{O.x - 82, O.y - 66, O.x + 216, O.y + 86}));
}

TEST_F(DetectorTest, ElementsWithoutDetectorAreNeverFound) {
    Prepare(ScreenOf(ScreenKind::Start, O));
    for (std::size_t i : {2u, 11u, 12u, 13u, 14u, 99u}) EXPECT_EQ(Detect(ElementAt(i)), '.') << i;
    EXPECT_EQ(Detect(ScreenElement::StartTile), 'X');
}

TEST_F(DetectorTest, TileRectangleFollowsTheTileWhereverItShows) {
    // The tile's picture centre off the origin, still within the tile's search rectangle.
    Prepare(ScreenOf(ScreenKind::Start, O));
    screen.origin = Point{O.x + 40, O.y + 10};
    screen.SetupRects();
    EXPECT_EQ(Detect(ScreenElement::StartTile), 'X');
    EXPECT_EQ(screen.elementRects[Index(ScreenElement::StartTile)],
              (Rect{O.x - 89, O.y - 29, O.x + 50, O.y + 16}));
}

TEST_F(DetectorTest, ToleranceIsZeroAfterEveryDetector) {
    Prepare(ScreenOf(ScreenKind::Board, O));
    screen.sight.tolerance = 17;
    for (std::size_t i = 0; i < ScreenElementCount; ++i) Detect(ElementAt(i));
}

TEST_F(ScreenSession, ElementSnapshotsAreTakenOnce) {
    Show(ScreenOf(ScreenKind::Start, O));
    BuildUntilFound();
    const Rect r = screen.elementRects[0];
    ASSERT_FALSE(screen.state.elementSnapshots[0].IsNull());
    EXPECT_EQ(screen.state.elementSnapshots[0].width, r.right - r.left + 1);
    EXPECT_EQ(screen.state.elementSnapshots[0].height, r.bottom - r.top + 1);
    EXPECT_EQ(screen.state.elementSnapshots[0].pixels,
              CopyBitmapRegion(screen.sight.Snapshot(), r.left, r.top, r.right, r.bottom).pixels);
    for (std::size_t i = 1; i < ScreenElementCount; ++i)
        EXPECT_TRUE(screen.state.elementSnapshots[i].IsNull()) << i;

    const PixelBlock first = screen.state.elementSnapshots[0].pixels;
    GameScreenSpec other = ScreenOf(ScreenKind::Start, O);
    other.anchorPicture = 1;
    Replace(other);
    ASSERT_EQ(Build(), SignatureWith({0}));
    EXPECT_NE(CopyBitmapRegion(screen.sight.Snapshot(), r.left, r.top, r.right, r.bottom).pixels, first);
    EXPECT_EQ(screen.state.elementSnapshots[0].pixels, first);
}

TEST_F(ScreenSession, SnapshotTakesTheMovedRectangle) {
    GameScreenSpec spec = ScreenOf(ScreenKind::Question, O);
    spec.elements[6] = Shows::First;
    spec.yesAtSecondPosition = true;
    Show(spec);
    ASSERT_EQ(BuildUntilFound(), SignatureWith({6}));
    EXPECT_EQ(screen.state.elementSnapshots[6].width, 337 - 218 + 1);
    EXPECT_EQ(screen.state.elementSnapshots[6].height, 352 - 314 + 1);
}

TEST_F(ScreenSession, NeverAnXWhereNoDetectorIs) {
    const std::vector<GameScreenSpec> specs = {
        ScreenOf(ScreenKind::Board, O),     ScreenOf(ScreenKind::Bonus, O), ScreenOf(ScreenKind::Question, O),
        ScreenOf(ScreenKind::EndOfGame, O), ScreenOf(ScreenKind::Start, O), ScreenOf(ScreenKind::Next, O)};
    for (GameScreenSpec spec : specs) {
        for (Shows& look : spec.elements) look = Shows::First;
        if (window == NoWindow) {
            Show(spec);
        } else {
            Replace(spec);
        }
        ScreenSignature s;
        for (int call = 0; call < 7 && screen.Kind() != spec.kind; ++call) s = Build();
        ASSERT_EQ(screen.Kind(), spec.kind);
        for (std::size_t i : {2u, 11u, 12u, 13u}) EXPECT_EQ(s[i], '.') << ToNumber(spec.kind);
    }
}

}  // namespace

namespace {

// While the game is not located the sweeps read the window at other scales in turn: none of those
// is the scale the game is read at, which stays 1 until the game is found at another.
TEST_F(ScreenSession, TheScaleTheGameIsReadAtIsNoSweepsCandidate) {
    window = AddGameWindow(desktop, Bitmap(900, 700, Rgb32(90, 90, 90)));
    bool tried = false;
    for (int call = 0; call < 24 && !tried; ++call) {
        screen.FindGame();
        tried = !IsUnitScale(screen.sight.ScaleOf(window));
    }
    ASSERT_TRUE(tried) << "a sweep reads the window at another scale";
    EXPECT_FALSE(screen.IsLocated());
    EXPECT_TRUE(IsUnitScale(screen.ReadScale()));

    ShowGameScreen(desktop, window, ComposeGameScreen(ScreenOf(ScreenKind::Board)));
    for (int call = 0; call < 24 && !screen.IsLocated(); ++call) screen.FindGame();
    ASSERT_TRUE(screen.IsLocated());
    EXPECT_TRUE(IsUnitScale(screen.ReadScale()));
}

}  // namespace
