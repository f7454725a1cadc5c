// Each number is read from its rectangle and nowhere else: digits at the first and the last
// place inside it are read whole, a digit touching its left or right side is not read, and
// digits just above and below it never leak into the reading. The rectangles, glyph sets and
// inks come from the practice game's layout file, written from the game's tables.
#include <string>

#include "fixtures/PracticeLayout.h"
#include "game/TextRecog.h"
#include "unit/glyphs/GlyphTestSupport.h"

namespace {

constexpr Point O{300, 300};

struct PlaceCase {
    const char* name;
    const char* number;  // the layout file's name of the number
    int height;
    const char* digits;
    std::int32_t whole, withoutFirst, withoutLast;
};

const PlaceCase Places[] = {
    {"Layout13", "layout", 13, "52", 52, 2, 5},       {"Layout15", "layout", 15, "41", 41, 1, 4},
    {"Choice", "choice", 17, "43", 43, 3, 4},         {"Tokens13", "tokens", 13, "8406", 8406, 406, 840},
    {"Tokens9", "tokens", 9, "2751", 2751, 751, 275}, {"Score", "score", 37, "7391", 7391, 391, 739},
};

class ReaderPlaceTest : public GlyphDesktopTest, public ::testing::WithParamInterface<PlaceCase> {
protected:
    const LayoutNumber& Number() const { return Layout().Number(GetParam().number); }
    Rect Area() const {
        const Rect r = Number().rect;
        return {O.x + r.left, O.y + r.top, O.x + r.right, O.y + r.bottom};
    }

    // Reads the number with its digits' top-left corner at `at`, the same digits drawn just
    // above and just below the reader's rectangle in the same columns.
    std::int32_t ReadAt(Point at) {
        const PlaceCase& c = GetParam();
        GameScreenSpec spec;
        spec.origin = O;
        const std::string name = c.number;
        spec.kind = name == "layout" || name == "choice" ? ScreenKind::Board : ScreenKind::EndOfGame;
        if (name == "layout") {
            spec.layoutNumber = std::stoi(c.digits);
            spec.layoutHeight = c.height;
        } else if (name == "choice") {
            spec.choiceNumber = std::stoi(c.digits);
        } else if (name == "tokens") {
            spec.tokens = std::stoi(c.digits);
            spec.tokensHeight = c.height;
        } else {
            spec.score = std::stoi(c.digits);
        }
        spec.numberAt[name] = at;
        Bitmap screen = ComposeGameScreen(spec);
        const Rect r = Area();
        DrawDigits(screen, Number().glyphSet, c.height, c.digits, {at.x, r.top - c.height}, Number().ink);
        DrawDigits(screen, Number().glyphSet, c.height, c.digits, {at.x, r.bottom + 1}, Number().ink);
        Snap(screen);
        TextRecog recog;
        if (name == "layout") return ReadLayoutNumber(sight, recog, window, O);
        if (name == "choice") return ReadChoiceNumber(sight, recog, window, O);
        if (name == "tokens") return ReadTokens(sight, recog, window, O);
        return ReadScore(sight, recog, window, O);
    }
};

TEST_P(ReaderPlaceTest, ReadsItsRectangleAndNothingAroundIt) {
    const PlaceCase& c = GetParam();
    const Rect r = Area();
    const Size s = DigitsSize(Number().glyphSet, c.height, c.digits);
    // Glyphs are cut at ink-free columns, and the rectangle's last row is not searched for ink.
    const Point first{r.left + 1, r.top};
    const Point last{r.right - s.width, r.bottom - s.height};
    EXPECT_EQ(ReadAt(first), c.whole) << "at the first place inside";
    EXPECT_EQ(ReadAt(last), c.whole) << "at the last place inside";
    EXPECT_EQ(ReadAt({first.x - 1, first.y}), c.withoutFirst) << "the first digit on the left side";
    EXPECT_EQ(ReadAt({last.x + 1, last.y}), c.withoutLast) << "the last digit on the right side";
}

INSTANTIATE_TEST_SUITE_P(Numbers, ReaderPlaceTest, ::testing::ValuesIn(Places),
                         [](const auto& info) { return std::string(info.param.name); });

// The ink is what lies within each reader's tolerance of its colour: every channel of the
// digits moved by the tolerance still reads, one step more reads nothing.
struct InkCase {
    const char* name;
    const char* number;
    int height;
    std::int32_t value;
    int tolerance;
};

const InkCase Inks[] = {
    {"Layout", "layout", 13, 3, 5},
    {"Choice", "choice", 17, 2, 5},
    {"Tokens", "tokens", 13, 64, 25},
    {"Score", "score", 37, 1850, 5},
};

class ReaderInkTest : public GlyphDesktopTest, public ::testing::WithParamInterface<InkCase> {};

// Each channel moved by `by`: up where it can go up, else down.
std::uint32_t Moved(std::uint32_t pixel, int by) {
    std::uint32_t out = 0;
    for (const int shift : {16, 8, 0}) {
        const int ch = static_cast<int>((pixel >> shift) & 0xFFu);
        out |= static_cast<std::uint32_t>(ch + by <= 255 ? ch + by : ch - by) << shift;
    }
    return out;
}

TEST_P(ReaderInkTest, ReadsWithinItsTolerance) {
    const InkCase& c = GetParam();
    const LayoutNumber& number = Layout().Number(c.number);
    const std::string digits = std::to_string(c.value);
    const Size s = DigitsSize(number.glyphSet, c.height, digits);
    const Point at{O.x + number.rect.left + 3, O.y + number.rect.top + 1};
    for (const int off : {c.tolerance, c.tolerance + 1}) {
        GameScreenSpec spec;
        spec.origin = O;
        spec.kind = std::string(c.number) == "layout" || std::string(c.number) == "choice"
                        ? ScreenKind::Board
                        : ScreenKind::EndOfGame;
        Bitmap screen = ComposeGameScreen(spec);
        // The plate behind the digits, then the digits in the moved ink.
        for (std::int32_t y = at.y; y < at.y + s.height; ++y) {
            for (std::int32_t x = at.x; x < at.x + s.width; ++x) screen.Set(x, y, number.paper);
        }
        DrawDigits(screen, number.glyphSet, c.height, digits, at, Moved(number.ink, off));
        Snap(screen);
        TextRecog recog;
        const std::string name = c.number;
        const std::int32_t read = name == "layout"   ? ReadLayoutNumber(sight, recog, window, O)
                                  : name == "choice" ? ReadChoiceNumber(sight, recog, window, O)
                                  : name == "tokens" ? ReadTokens(sight, recog, window, O)
                                                     : ReadScore(sight, recog, window, O);
        EXPECT_EQ(read, off == c.tolerance ? c.value : 0) << "ink " << off << " off";
    }
}

INSTANTIATE_TEST_SUITE_P(Numbers, ReaderInkTest, ::testing::ValuesIn(Inks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
