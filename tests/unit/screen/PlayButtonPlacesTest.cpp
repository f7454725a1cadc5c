// Element 9, the Play button, read on the end-of-game screen located by its left edge: by its
// fill anywhere inside the rectangle (origin -18, -15 to 97, 16) at tolerance 25, the press then
// going to the fill's rectangle (its centre -9, -9 to 85, 10); else by its left edge at
// tolerance 35, the press going to the label (the edge's centre +30, -12 to 152, 15).
#include "ScreenSession.h"

namespace {

constexpr Point O{300, 300};
constexpr Rect FillPress{-9, -9, 85, 10};
constexpr Rect LabelPress{30, -12, 152, 15};
// The fill picture is 21 × 27; its centre as a search answers it is 10 right and 13 down.
constexpr Point FillCentre{10, 13};

Rect Around(Point o, const Rect& r) { return {o.x + r.left, o.y + r.top, o.x + r.right, o.y + r.bottom}; }

class PlayButtonPlaceTest : public ScreenSession {
protected:
    // Builds the end-of-game screen; answers the Play button's signature position and keeps its
    // rectangle.
    char Read(const GameScreenSpec& spec) {
        if (window == NoWindow) {
            Show(spec);
        } else {
            Replace(spec);
        }
        const ScreenSignature signature = BuildUntilFound();
        pressed = screen.elementRects[Index(ScreenElement::PlayButton)];
        return signature[Index(ScreenElement::PlayButton)];
    }
    // The fill (templates 183, 184) with its top-left corner this far from the edge's centre.
    char FillAt(Point offset) {
        GameScreenSpec spec = ScreenOf(ScreenKind::EndOfGame, O);
        spec.changes[9].topLeft = Point{O.x + offset.x, O.y + offset.y};
        return Read(spec);
    }
    static Rect FillPressAt(Point offset) {
        return Around({O.x + offset.x + FillCentre.x, O.y + offset.y + FillCentre.y}, FillPress);
    }
    Rect pressed{};
};

TEST_F(PlayButtonPlaceTest, FoundByItsFillInsideItsRectangleElseByItsEdge) {
    // The right and bottom sides: the last place inside, and one column or row beyond it.
    const Point last{97 - 20, 16 - 26};
    EXPECT_EQ(FillAt(last), 'X');
    EXPECT_EQ(pressed, FillPressAt(last));
    EXPECT_EQ(FillAt({last.x + 1, last.y}), 'X');
    EXPECT_EQ(pressed, Around(O, LabelPress)) << "a column right of the rectangle: found by the edge";
    EXPECT_EQ(FillAt({20, last.y + 1}), 'X');
    EXPECT_EQ(pressed, Around(O, LabelPress)) << "a row below the rectangle";
    // The top side (the left one holds the edge itself).
    EXPECT_EQ(FillAt({20, -15}), 'X');
    EXPECT_EQ(pressed, FillPressAt({20, -15}));
    EXPECT_EQ(FillAt({20, -16}), 'X');
    EXPECT_EQ(pressed, Around(O, LabelPress)) << "a row above the rectangle";
}

TEST_F(PlayButtonPlaceTest, FillWithinTwentyFive) {
    GameScreenSpec spec = ScreenOf(ScreenKind::EndOfGame, O);
    spec.changes[9].shade = 25;
    EXPECT_EQ(Read(spec), 'X');
    const Point fill{O.x + 6, O.y - 13};  // the composer's place: 9 right of the body's left edge
    EXPECT_EQ(pressed, FillPressAt({fill.x - O.x, fill.y - O.y}));
    spec.changes[9].shade = 26;
    EXPECT_EQ(Read(spec), 'X');
    EXPECT_EQ(pressed, Around(O, LabelPress)) << "found by the edge";
}

TEST_F(PlayButtonPlaceTest, EdgeWithinThirtyFive) {
    GameScreenSpec spec = ScreenOf(ScreenKind::EndOfGame, O);
    spec.play = PlayLook::Edge997;  // no fill picture
    spec.anchorChange.shade = 35;
    EXPECT_EQ(Read(spec), 'X');
    EXPECT_EQ(pressed, Around(O, LabelPress));
    spec.anchorChange.shade = 36;
    EXPECT_EQ(Read(spec), '.');
    EXPECT_FALSE(screen.IsLocated());
}

}  // namespace
