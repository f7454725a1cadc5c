#include <utility>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/Resources.h"
#include "ui/KovoDisplay.h"
#include "ui/SkinLayout.h"

namespace {
constexpr std::uint32_t BoardColour = Rgb32(0, 128, 0);
constexpr Rect LargeBoard{100, 50, 743, 505};  // 644 x 456
constexpr Point LargeBoardTarget{100 + 321, 50 + 228};
// Where the target falls on the panel: 321 * 210 / 644 = 104 and 228 * 160 / 456 = 80, plus the
// picture's origin (1, 6).
constexpr Point LargeBoardMarker{105, 86};
constexpr std::int32_t Target = 13;

// A different red for each element, 20 for 0 and 65 for 3; the value fits a byte up to i = 15
// (245).
std::uint32_t SnapshotColour(std::size_t i) { return Rgb32(static_cast<std::uint8_t>(20 + 15 * i), 40, 200); }

// Fourteen positions with 'X' where an element is found: {3, 9} gives ...X.....X.... and an empty
// list gives dots alone. Indices have to be 0 to 13, since s is indexed without a range check.
std::string Signature(std::initializer_list<int> found) {
    std::string s(14, '.');
    for (int i : found) s[static_cast<std::size_t>(i)] = 'X';
    return s;
}

class KovoDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        display.SetAlwaysHint(true);
        for (std::size_t i = 0; i < PanelElementCount; ++i) snapshots[i] = Bitmap(30, 20, SnapshotColour(i));
        board = Bitmap(644, 456, BoardColour);
        boardRect = LargeBoard;
        UsePictures(nullptr);
    }
    // The element snapshots and the board, whose version the display reads when one is given.
    void UsePictures(const std::uint64_t* boardVersion) {
        DisplayPictures pictures;
        for (std::size_t i = 0; i < PanelElementCount; ++i) pictures.ElementSnapshots[i] = &snapshots[i];
        pictures.BoardPicture = &board;
        pictures.BoardPictureRect = &boardRect;
        pictures.BoardPictureVersion = boardVersion;
        display.SetPictures(pictures);
    }

    Bitmap Background() const {
        return Block(LoadResourceBitmap(BackgroundPictureId), DisplayPanelOrigin.x, DisplayPanelOrigin.y,
                     DisplayPanelSize.width, DisplayPanelSize.height);
    }
    // Whether the gem's centre pixel shows at (x - 1, y - 1) for a marker at (x, y).
    static bool GemAt(const Bitmap& shown, Point marker) {
        // The gem is 23 x 23 and starts 12 left of and above the marker, so its pixel (11, 11)
        // lands at marker - 12 + 11.
        return shown.At(marker.x - 1, marker.y - 1) == LoadResourceBitmap(HintMarkerPictureId).At(11, 11);
    }

    std::array<Bitmap, PanelElementCount> snapshots;
    Bitmap board;
    Rect boardRect{};
    KovoDisplay display;
};

TEST_F(KovoDisplayTest, WithoutSignatureShowsOnlyTheBackgroundAndKeepsTheMarkers) {
    display.SetHint({3}, {-1, -1});
    EXPECT_EQ(Grab(display).pixels, Background().pixels);
    EXPECT_EQ(display.CurrentMarkers()[0], (Point{60, 80}));
    EXPECT_EQ(display.State().hintPaintCount, 0);
    EXPECT_FALSE(display.State().blinkPhase);
}

TEST_F(KovoDisplayTest, DrawsTheFirstFoundElementOrTheBoard) {
    struct Case {
        std::string signature;
        std::vector<std::int32_t> hint;
        int element;  // -1: the board picture
        Point at;
    };
    // The lowest found position wins, as 3 does over 9. Positions 11 and 13 give the board, and 10
    // gives its own picture when the hint names it but the board when the hint is empty.
    const Case cases[] = {
        {Signature({3, 9}), {}, 3, {60, 80}},  {Signature({0, 5}), {}, 0, {60, 60}},
        {Signature({9, 12}), {}, 9, {60, 60}}, {Signature({}), {}, -1, {1, 6}},
        {Signature({10}), {}, -1, {1, 6}},     {Signature({10}), {10}, 10, {61, 60}},
        {Signature({11, 13}), {}, -1, {1, 6}},
    };
    for (const Case& c : cases) {
        display.SetHint(c.hint, {-1, -1});
        display.SetSignature(c.signature);
        const Bitmap shown = Grab(display);
        const std::uint32_t expected = c.element < 0 ? BoardColour : SnapshotColour(c.element);
        // Sampled beside the marker, which covers the element's top-left corner.
        EXPECT_EQ(shown.At(c.at.x + 25, c.at.y + 15), expected) << c.signature;
        EXPECT_EQ(shown.At(c.at.x + 29, c.at.y + 19), expected) << c.signature;
        if (c.element >= 0) {
            EXPECT_EQ(shown.At(c.at.x - 1, c.at.y + 15), Background().At(c.at.x - 1, c.at.y + 15))
                << c.signature;
            // (3, 10) would lie inside the board picture, so this shows that the board is not
            // drawn behind an element.
            EXPECT_NE(shown.At(3, 10), BoardColour) << c.signature;
        }
    }
}

TEST_F(KovoDisplayTest, BoardPictureIsReducedToAtMost210By160) {
    struct Case {
        Rect rect;
        Size drawn;
    };
    // Width and height are capped apart, so proportions may change: 300 x 100 becomes 210 x 100,
    // while 150 x 100 stays as it is.
    for (const Case& c : {Case{LargeBoard, {210, 160}}, Case{{0, 0, 149, 99}, {150, 100}},
                          Case{{5, 5, 304, 104}, {210, 100}}}) {
        boardRect = c.rect;
        board = Bitmap(c.rect.right - c.rect.left + 1, c.rect.bottom - c.rect.top + 1, BoardColour);
        display.SetSignature(Signature({}));
        const Bitmap shown = Grab(display);
        const Bitmap background = Background();
        for (int y = 0; y < shown.height; ++y)
            for (int x = 0; x < shown.width; ++x) {
                const bool inside = x >= 1 && x < 1 + c.drawn.width && y >= 6 && y < 6 + c.drawn.height;
                ASSERT_EQ(shown.At(x, y), inside ? BoardColour : background.At(x, y)) << x << "," << y;
            }
    }
}

TEST_F(KovoDisplayTest, BoardIsDrawnAgainWhenItsVersionGoesUp) {
    std::uint64_t version = 7;
    DisplayPictures pictures;
    pictures.BoardPicture = &board;
    pictures.BoardPictureRect = &boardRect;
    pictures.BoardPictureVersion = &version;
    display.SetPictures(pictures);
    display.SetSignature(Signature({}));
    EXPECT_EQ(Grab(display).At(100, 100), BoardColour);

    constexpr std::uint32_t NewColour = Rgb32(0, 0, 128);
    board = Bitmap(644, 456, NewColour);
    display.update();
    EXPECT_EQ(Grab(display).At(100, 100), BoardColour);  // the same version: the layer drawn before
    ++version;
    display.update();
    EXPECT_EQ(Grab(display).At(100, 100), NewColour);
    // 150 x 100 from (1, 6) ends at pixel (150, 105), so x = 151 has to show background again,
    // with nothing left of the larger picture drawn before.
    boardRect = {0, 0, 149, 99};
    board = Bitmap(150, 100, NewColour);
    ++version;
    display.update();
    const Bitmap shown = Grab(display);
    EXPECT_EQ(shown.At(150, 105), NewColour);
    EXPECT_EQ(shown.At(151, 105), Background().At(151, 105));
}

TEST_F(KovoDisplayTest, TargetMarkerLandsWhereTheBoardPictureShowsIt) {
    display.SetSignature(Signature({}));
    display.SetHint({Target}, LargeBoardTarget);
    EXPECT_EQ(display.CurrentMarkers()[0], LargeBoardMarker);
    const Bitmap shown = Grab(display);
    const Bitmap marker = LoadResourceBitmap(HintMarkerPictureId);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 23; ++x) {
            // White in the gem's picture is transparent and lets the board through.
            const std::uint32_t expected =
                marker.At(x, y) == Rgb32(255, 255, 255) ? BoardColour : marker.At(x, y);
            ASSERT_EQ(shown.At(93 + x, 74 + y), expected) << x << "," << y;
        }
}

TEST_F(KovoDisplayTest, SmallBoardMapsTheTargetOneToOne) {
    boardRect = {10, 20, 159, 119};
    // This board is 150 x 100 and is not reduced, so the offset (70, 40) just moves by (1, 6).
    display.SetHint({Target}, {10 + 70, 20 + 40});
    EXPECT_EQ(display.CurrentMarkers()[0], (Point{71, 46}));
}

TEST_F(KovoDisplayTest, MarkersForElementsAndNone) {
    struct Case {
        std::vector<std::int32_t> actions;
        Point target;
        Point marker;
    };
    // The first action decides, so {3, 13} ignores its target. A target action needs a real point,
    // and -1 and 14 lie outside the fourteen positions.
    const Case cases[] = {
        {{0}, {-1, -1}, {60, 60}},  {{3, 13}, {5, 5}, {60, 80}}, {{10}, {-1, -1}, {61, 60}},
        {{12}, {-1, -1}, {60, 80}}, {{}, {400, 300}, {-1, -1}},  {{Target}, {-1, -1}, {-1, -1}},
        {{-1}, {-1, -1}, {-1, -1}}, {{14}, {-1, -1}, {-1, -1}},
    };
    for (const Case& c : cases) {
        display.SetHint(c.actions, c.target);
        EXPECT_EQ(display.CurrentMarkers()[0], c.marker);
        for (std::size_t i = 1; i < HintMarkerCount; ++i)
            EXPECT_EQ(display.CurrentMarkers()[i], (Point{-1, -1}));
    }
}

TEST_F(KovoDisplayTest, AlwaysHintBlinksTheMarkerAndRemovesItBySeventhPaint) {
    display.SetSignature(Signature({}));
    display.SetHint({Target}, LargeBoardTarget);
    for (int paint = 1; paint <= 8; ++paint) {
        const Bitmap shown = Grab(display);
        // Odd paints show the gem, even ones hide it. The seventh still draws it and clears the
        // marker, so the eighth has none.
        EXPECT_EQ(GemAt(shown, LargeBoardMarker), paint % 2 == 1 && paint <= 7) << "paint " << paint;
        EXPECT_EQ(display.CurrentMarkers()[0] == LargeBoardMarker, paint < 7) << "paint " << paint;
    }
}

TEST_F(KovoDisplayTest, WithoutAlwaysHintTheMarkerShowsOnce) {
    display.SetAlwaysHint(false);
    display.SetSignature(Signature({}));
    display.SetHint({Target}, LargeBoardTarget);
    EXPECT_TRUE(GemAt(Grab(display), LargeBoardMarker));
    EXPECT_EQ(display.CurrentMarkers()[0], (Point{-1, -1}));
    EXPECT_FALSE(GemAt(Grab(display), LargeBoardMarker));
}

TEST_F(KovoDisplayTest, RepeatedHintKeepsThePhaseAndANewOneShowsAtOnce) {
    display.SetSignature(Signature({}));
    display.SetHint({Target}, LargeBoardTarget);
    EXPECT_TRUE(GemAt(Grab(display), LargeBoardMarker));
    // The same hint again does not restart the blink, so this paint is a hidden one; a restart
    // would keep the gem lit at each repeat.
    display.SetHint({Target}, LargeBoardTarget);
    EXPECT_FALSE(GemAt(Grab(display), LargeBoardMarker));
    display.SetHint({Target}, LargeBoardTarget);
    EXPECT_TRUE(GemAt(Grab(display), LargeBoardMarker));
    // After the marker was shown (phase now set), an empty list and then a new hint.
    display.SetHint({}, {-1, -1});
    EXPECT_FALSE(GemAt(Grab(display), LargeBoardMarker));
    display.SetHint({Target}, LargeBoardTarget);
    Grab(display);
    // A different action starts its own blink, so its gem shows on the very next paint whatever
    // phase the last one left.
    display.SetHint({3}, {-1, -1});
    EXPECT_TRUE(GemAt(Grab(display), Point{60, 80}));
}

// The rectangles of the paints a shown widget receives.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget& widget) { widget.installEventFilter(this); }
    // Delivers the pending updates first, then hands over the rectangles and leaves an empty list,
    // so a call covers the time since the one before.
    std::vector<QRect> Take() {
        QApplication::processEvents();
        return std::exchange(rects_, {});
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) rects_.push_back(static_cast<QPaintEvent*>(event)->rect());
        // false lets the widget handle the event; true would swallow the paint under test.
        return false;
    }

private:
    std::vector<QRect> rects_;
};

TEST_F(KovoDisplayTest, OnlyTheMarkerIsRepaintedWhileNothingUnderItChanges) {
    std::uint64_t version = 1;
    UsePictures(&version);
    display.show();
    PaintRecorder paints(display);
    paints.Take();
    const QRect whole = display.rect();
    const QRect gem(LargeBoardMarker.x - 12, LargeBoardMarker.y - 12, 23, 23);

    display.SetSignature(Signature({}));
    display.SetHint({Target}, LargeBoardTarget);
    // Qt merges the updates of both calls into one paint.
    EXPECT_EQ(paints.Take(), std::vector<QRect>{whole});
    for (int tick = 0; tick < 3; ++tick) {  // the monitor tick's calls, the same reading each time
        display.SetSignature(Signature({}));
        display.SetHint({Target}, LargeBoardTarget);
        EXPECT_EQ(paints.Take(), std::vector<QRect>{gem}) << "tick " << tick;
    }
    display.SetHint({}, {-1, -1});  // the gem drawn last is taken away
    display.SetSignature(Signature({}));
    // After four paints the blink may already have the gem hidden, so the check below takes either
    // a paint covering its area or one of at most a single pixel.
    const std::vector<QRect> erasing = paints.Take();
    display.SetSignature(Signature({}));  // nothing to draw: still one paint, which moves the blink on
    const std::vector<QRect> idle = paints.Take();
    ++version;
    display.SetSignature(Signature({}));
    EXPECT_EQ(paints.Take(), std::vector<QRect>{whole});
    display.SetSignature(Signature({3}));
    EXPECT_EQ(paints.Take(), std::vector<QRect>{whole});
    ASSERT_EQ(idle.size(), 1u);
    EXPECT_LE(idle[0].width() * idle[0].height(), 1);
    ASSERT_EQ(erasing.size(), 1u);
    EXPECT_TRUE(erasing[0].contains(gem) || erasing[0].width() * erasing[0].height() <= 1);
}

TEST_F(KovoDisplayTest, MarkerClearedByAPaintBringsTheBoardBackWhole) {
    display.SetAlwaysHint(false);
    std::uint64_t version = 1;
    UsePictures(&version);
    display.show();
    PaintRecorder paints(display);
    paints.Take();
    display.SetSignature(Signature({10}));
    display.SetHint({10}, {-1, -1});
    EXPECT_EQ(paints.Take().size(), 1u);  // element 10's picture, and the marker is cleared
    // Signature and version are unchanged, but with the marker gone position 10 no longer chooses
    // its snapshot, so the whole display has to be repainted, not just the gem's area.
    display.SetSignature(Signature({10}));
    EXPECT_EQ(paints.Take(), std::vector<QRect>{display.rect()});
    // Inside element 10's 30 x 20 picture, which starts at (61, 60).
    EXPECT_EQ(Grab(display).At(86, 75), BoardColour);
}

TEST_F(KovoDisplayTest, PaintOfAPartGivesThePixelsOfAWholePaint) {
    std::uint64_t version = 1;
    UsePictures(&version);
    for (int y = 0; y < board.height; ++y)  // something to see in every reduced pixel
        for (int x = 0; x < board.width; ++x) board.Set(x, y, Rgb32(x % 251, y % 241, (x + y) % 239));
    for (const std::string& signature : {Signature({}), Signature({3})}) {
        display.SetSignature(signature);
        display.SetHint({Target}, LargeBoardTarget);
        const Bitmap whole = Grab(display);  // paint 1: the gem is drawn
        Grab(display);                       // paint 2: it is not
        // The order matters: these areas fall on paints 3, 5, 7 and 9, and the gem is gone after
        // 7. The first and third overlap it; the last, from (150, 120), does not.
        for (const QRect area : {QRect(LargeBoardMarker.x - 12, LargeBoardMarker.y - 12, 23, 23),
                                 QRect(0, 0, 40, 30), QRect(50, 70, 60, 50), QRect(150, 120, 61, 58)}) {
            QImage image(area.size(), QImage::Format_RGB32);
            // render puts the region's top-left corner at the image's origin, so the image needs
            // just the area's size and matches the block cut from the whole.
            display.render(&image, QPoint(), QRegion(area));  // paint 3 (and 5...): drawn again
            const Bitmap expected = Block(whole, area.x(), area.y(), area.width(), area.height());
            EXPECT_EQ(ImageToBitmap(image).pixels, expected.pixels)
                << signature << " at " << area.x() << "," << area.y();
            Grab(display);
        }
    }
}

TEST_F(KovoDisplayTest, PositionTenPictureGoesOnceItsMarkerIsCleared) {
    display.SetAlwaysHint(false);
    display.SetSignature(Signature({10}));
    display.SetHint({10}, {-1, -1});
    EXPECT_EQ(Grab(display).At(86, 75), SnapshotColour(10));
    EXPECT_EQ(Grab(display).At(86, 75), BoardColour);
}
}  // namespace
