// Where and how each screen element is looked for: its picture is found anywhere inside
// its rectangle and nowhere a pixel outside it, within its colour tolerance and not one
// step beyond, and (for the lenient searches) with up to a tenth of its pixels wrong.
// The rectangles come from the practice game's layout file, the tolerances and search
// kinds are written here, both from the game's tables.
#include <string>
#include <vector>

#include "ScreenSession.h"
#include "fixtures/PracticeLayout.h"
#include "platform/Resources.h"

namespace {

constexpr Point O{300, 300};

struct ElementCase {
    const char* name;
    int element;
    ScreenKind kind;  // the screen it is read on
    bool second;      // element 6 at its second place
    int tolerance;
    bool lenient;
};

const ElementCase Elements[] = {
    {"SaveButton3", 3, ScreenKind::Board, false, 25, true},
    {"OkButton4", 4, ScreenKind::Board, false, 25, true},
    {"YesOnBoard6", 6, ScreenKind::Board, false, 25, false},
    {"YesLowOnBoard6", 6, ScreenKind::Board, true, 25, false},
    {"BlueMark10", 10, ScreenKind::Board, false, 25, false},
    {"DigitOne8", 8, ScreenKind::Bonus, false, 25, true},
    {"Menu5", 5, ScreenKind::Bonus, false, 55, true},
    {"NewGame7", 7, ScreenKind::Question, false, 25, false},
    {"YesOnQuestion6", 6, ScreenKind::Question, false, 25, false},
    {"YesLowOnQuestion6", 6, ScreenKind::Question, true, 25, false},
};

Size PictureSize(int id) {
    const Bitmap b = LoadResourceBitmap(id);
    return {b.width, b.height};
}

Rect Around(Point o, const Rect& r) { return {o.x + r.left, o.y + r.top, o.x + r.right, o.y + r.bottom}; }

// The most pixels a lenient search lets differ: a tenth of the picture, in single precision.
int Budget(Size s) { return static_cast<int>(static_cast<float>(10 / 100.0 * s.width * s.height)); }

class ElementPlaceTest : public ScreenSession, public ::testing::WithParamInterface<ElementCase> {
protected:
    const ElementCase& Case() const { return GetParam(); }
    Rect Searched() const {
        const LayoutElement& e = Layout().Element(Case().element);
        return Around(O, Case().second ? *e.secondRect : e.rect);
    }
    Size Picture() const { return PictureSize(Layout().Element(Case().element).pictures[0]); }

    // What the signature says of the element with its picture drawn so.
    char Read(const PictureChange& change) {
        GameScreenSpec spec = ScreenOf(Case().kind, O);
        spec.elements[static_cast<std::size_t>(Case().element)] = Shows::First;
        spec.yesAtSecondPosition = Case().second;
        spec.changes[static_cast<std::size_t>(Case().element)] = change;
        if (window == NoWindow) {
            Show(spec);
        } else {
            Replace(spec);
        }
        const ScreenSignature signature = BuildUntilFound();
        EXPECT_TRUE(screen.IsLocated());
        return signature[static_cast<std::size_t>(Case().element)];
    }
};

TEST_P(ElementPlaceTest, FoundAnywhereInItsRectangleAndNotAPixelOutside) {
    const Rect r = Searched();
    const Size s = Picture();
    const Point first{r.left, r.top};
    const Point last{r.right - s.width + 1, r.bottom - s.height + 1};
    struct Place {
        const char* where;
        Point topLeft;
        char expected;
    };
    const Place places[] = {{"first place inside", first, 'X'},
                            {"last place inside", last, 'X'},
                            {"one left of the first", {first.x - 1, first.y}, '.'},
                            {"one above the first", {first.x, first.y - 1}, '.'},
                            {"one right of the last", {last.x + 1, last.y}, '.'},
                            {"one below the last", {last.x, last.y + 1}, '.'}};
    for (const Place& p : places) {
        PictureChange change;
        change.topLeft = p.topLeft;
        EXPECT_EQ(Read(change), p.expected) << p.where;
    }
}

TEST_P(ElementPlaceTest, FoundWithinItsToleranceAndNotOneStepBeyond) {
    PictureChange change;
    change.shade = Case().tolerance;
    EXPECT_EQ(Read(change), 'X') << "every channel " << change.shade << " off";
    change.shade = Case().tolerance + 1;
    EXPECT_EQ(Read(change), '.') << "every channel " << change.shade << " off";
}

TEST_P(ElementPlaceTest, LenientSearchesForgiveATenthOfThePicture) {
    PictureChange change;
    change.spoiled = Case().lenient ? Budget(Picture()) : 1;
    EXPECT_EQ(Read(change), Case().lenient ? 'X' : '.') << change.spoiled << " pixels wrong";
    change.spoiled = Budget(Picture()) + 1;
    EXPECT_EQ(Read(change), '.') << change.spoiled << " pixels wrong";
}

INSTANTIATE_TEST_SUITE_P(Elements, ElementPlaceTest, ::testing::ValuesIn(Elements),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
