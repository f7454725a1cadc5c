// The four number readers read back numbers drawn with our digits on composed screens.
#include "fixtures/ValuePrinters.h"
#include "game/TextRecog.h"
#include "unit/glyphs/GlyphTestSupport.h"

namespace {
// Draws a number on a composed game screen, copies the window into the sight and expects the
// matching reader to return that number. A ReaderCase passes through SpecFor, which builds the
// screen, then Snap, then Read, which picks the reader function. Two further tests reuse one
// TextRecog over several readings, to show that digits of each height are read and that each
// reader selects its own glyph set.
enum class Reader { Layout, Choice, Tokens, Score };

struct ReaderCase {
    Reader reader;
    std::int32_t shown;  // NoNumber: none drawn
    int height;          // glyph height for layout (13, 15) and tokens (13, 10, 9)
    Point origin;
    std::int32_t expected;
};

GameScreenSpec SpecFor(const ReaderCase& c) {
    GameScreenSpec spec;
    spec.origin = c.origin;
    spec.kind =
        c.reader == Reader::Layout || c.reader == Reader::Choice ? ScreenKind::Board : ScreenKind::EndOfGame;
    switch (c.reader) {
    case Reader::Layout:
        spec.layoutNumber = c.shown;
        spec.layoutHeight = c.height;
        spec.choiceNumber = 3;  // a neighbour that must not leak into the reading
        break;
    case Reader::Choice:
        spec.choiceNumber = c.shown;
        spec.layoutNumber = 4;
        break;
    case Reader::Tokens:
        spec.tokens = c.shown;
        spec.tokensHeight = c.height;
        spec.score = 5555;
        break;
    case Reader::Score:
        spec.score = c.shown;
        spec.tokens = 77;
        break;
    }
    return spec;
}

std::int32_t Read(const Sight& sight, Reader reader, TextRecog& recog, WindowId window, Point origin) {
    switch (reader) {
    case Reader::Layout: return ReadLayoutNumber(sight, recog, window, origin);
    case Reader::Choice: return ReadChoiceNumber(sight, recog, window, origin);
    case Reader::Tokens: return ReadTokens(sight, recog, window, origin);
    case Reader::Score: return ReadScore(sight, recog, window, origin);
    }
    // Reached only by a value outside the enum; no case expects -1, so it could not pass for a
    // reading.
    return -1;
}

class ReaderTest : public GlyphDesktopTest, public ::testing::WithParamInterface<ReaderCase> {};

TEST_P(ReaderTest, ReadsTheNumberShown) {
    const ReaderCase& c = GetParam();
    const WindowId w = Snap(ComposeGameScreen(SpecFor(c)));
    TextRecog recog;
    EXPECT_EQ(Read(sight, c.reader, recog, w, c.origin), c.expected);
    // A reader has to leave the sight's tolerance at 0, and has to set up the fresh recogniser
    // with the window and origin it was given.
    EXPECT_EQ(sight.tolerance, 0);
    EXPECT_EQ(recog.window, w);
    EXPECT_EQ(recog.origin, c.origin);
}

// Two origins that differ in both x and y, so a rectangle not moved along with the origin would
// miss its digits.
constexpr Point A{300, 300};
constexpr Point B{241, 287};

// A shown 0 and NoNumber both expect 0, so the result alone does not tell them apart. The token
// cases go up to 2147483647, the largest value an int32_t holds.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ReaderTest,
    ::testing::Values(
        ReaderCase{Reader::Layout, 1, 13, A, 1}, ReaderCase{Reader::Layout, 2, 15, A, 2},
        ReaderCase{Reader::Layout, 3, 13, B, 3}, ReaderCase{Reader::Layout, 4, 15, B, 4},
        ReaderCase{Reader::Layout, 5, 13, A, 5}, ReaderCase{Reader::Layout, 52, 15, A, 52},
        ReaderCase{Reader::Layout, 314, 13, B, 314}, ReaderCase{Reader::Layout, NoNumber, 13, A, 0},
        ReaderCase{Reader::Choice, 0, 17, A, 0}, ReaderCase{Reader::Choice, 1, 17, B, 1},
        ReaderCase{Reader::Choice, 5, 17, A, 5}, ReaderCase{Reader::Choice, 430, 17, B, 430},
        ReaderCase{Reader::Choice, NoNumber, 17, A, 0}, ReaderCase{Reader::Tokens, 7, 13, A, 7},
        ReaderCase{Reader::Tokens, 1234567890, 13, B, 1234567890}, ReaderCase{Reader::Tokens, 36, 10, A, 36},
        ReaderCase{Reader::Tokens, 908172, 10, B, 908172}, ReaderCase{Reader::Tokens, 45, 9, A, 45},
        ReaderCase{Reader::Tokens, 2147483647, 9, B, 2147483647},
        ReaderCase{Reader::Tokens, NoNumber, 13, A, 0}, ReaderCase{Reader::Score, 0, 37, A, 0},
        ReaderCase{Reader::Score, 9, 37, B, 9}, ReaderCase{Reader::Score, 1234567, 37, A, 1234567},
        ReaderCase{Reader::Score, 80604, 37, B, 80604}, ReaderCase{Reader::Score, NoNumber, 37, A, 0}));

TEST_F(GlyphDesktopTest, EveryTokenDigitReadsAtEveryHeight) {
    TextRecog recog;
    for (const int height : {13, 10, 9}) {
        GameScreenSpec spec;
        spec.kind = ScreenKind::EndOfGame;
        spec.tokensHeight = height;
        spec.tokens = 1234567890;
        Snap(ComposeGameScreen(spec));
        EXPECT_EQ(ReadTokens(sight, recog, window, spec.origin), 1234567890) << height;
        spec.tokens = 987654321;
        Snap(ComposeGameScreen(spec));
        EXPECT_EQ(ReadTokens(sight, recog, window, spec.origin), 987654321) << height;
    }
}

TEST_F(GlyphDesktopTest, ReadersUseTheirGlyphSets) {
    GameScreenSpec spec;
    spec.layoutNumber = 2;
    const WindowId w = Snap(ComposeGameScreen(spec));
    TextRecog recog;
    const std::pair<std::int32_t (*)(const Sight&, TextRecog&, WindowId, Point), GlyphSetId> readers[] = {
        {ReadLayoutNumber, GlyphSetId::LayoutNumber},
        {ReadChoiceNumber, GlyphSetId::ChoiceNumber},
        {ReadTokens, GlyphSetId::Tokens},
        {ReadScore, GlyphSetId::Score}};
    for (const auto& [read, set] : readers) {
        read(sight, recog, w, spec.origin);
        EXPECT_EQ(recog.glyphSetId, set);
    }
}
}  // namespace
