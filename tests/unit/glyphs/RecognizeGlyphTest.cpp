// Matching one glyph against the models of its set: scores, thresholds, ties.
#include <algorithm>

#include "game/GlyphCode.h"
#include "game/GlyphSets.h"
#include "game/TextRecog.h"
#include "unit/glyphs/GlyphTestSupport.h"

namespace {
constexpr COLORREF InkColour = RGB(251, 251, 252);
constexpr COLORREF PaperColour = RGB(0, 0, 0);

// Score of step 3 by pixels: ink both have over the larger ink count.
std::int32_t PixelScore(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    auto ink = [](const std::vector<std::string>& g) {
        std::int64_t n = 0;
        for (const auto& row : g) n += std::count(row.begin(), row.end(), '#');
        return n;
    };
    std::int64_t overlap = 0;
    // Rows and columns beyond the smaller picture cannot overlap, but their ink still counts in
    // `larger` and lowers the score.
    for (std::size_t y = 0; y < std::min(a.size(), b.size()); ++y) {
        for (std::size_t x = 0; x < std::min(a[y].size(), b[y].size()); ++x)
            overlap += a[y][x] == '#' && b[y][x] == '#';
    }
    const std::int64_t larger = std::max(ink(a), ink(b));
    return larger == 0 ? 0 : static_cast<std::int32_t>(100 * overlap / larger);
}

// With both pictures padded they shift alike and gain no ink, so PixelScore gives the same result
// as without the padding.
std::vector<std::string> Padded(std::vector<std::string> rows) {
    for (auto& row : rows) row = "." + row + ".";
    return rows;
}

// Removes ink pixels, from the top-left on, until the glyph scores `target` against the original.
std::vector<std::string> Thinned(std::vector<std::string> rows, std::int32_t target) {
    const std::vector<std::string> original = rows;
    for (auto& row : rows) {
        for (char& c : row) {
            // Tested before each removal, so a glyph already at or below `target` comes back
            // untouched. One pixel can be worth more than one percent: of 25 ink pixels, losing
            // one leaves 96 and losing two leaves 92, so a target of 94 ends at 92. A caller that
            // needs the exact score has to check it.
            if (PixelScore(Padded(rows), Padded(original)) <= target) return rows;
            if (c == '#') c = '.';
        }
    }
    return rows;
}

// The result keeps the size of `a`; ink of `b` outside it is dropped.
std::vector<std::string> Union(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::string> u = a;
    for (std::size_t y = 0; y < u.size(); ++y) {
        for (std::size_t x = 0; x < u[y].size(); ++x) {
            if (y < b.size() && x < b[y].size() && b[y][x] == '#') u[y][x] = '#';
        }
    }
    return u;
}

char Recognize(std::int32_t set, const std::vector<std::string>& rows, bool exact = false) {
    TextRecog recog;
    recog.Init(NoWindow, 0, 0, GlyphSetIdOf(set));
    return recog.RecognizeGlyph(GlyphBitmap(rows, InkColour, PaperColour), PaperColour, exact);
}

// Every model's score against the glyph, best first (stable: table order among equals).
std::vector<std::pair<std::int32_t, char>> Ranking(std::int32_t set, const std::vector<std::string>& rows) {
    const GlyphRuns code = CodeGlyph(GlyphBitmap(rows, InkColour, PaperColour), PaperColour);
    std::vector<std::pair<std::int32_t, char>> scores;
    const GlyphSet* models = GlyphBook().Find(GlyphSetIdOf(set));
    for (const GlyphModel& m : models->models) scores.emplace_back(GlyphScore(code, m.rows), m.character);
    std::stable_sort(scores.begin(), scores.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    return scores;
}

// Every shape meets every other in both orders, and itself, so a score that depended on the order
// of its arguments would show.
TEST(GlyphScore, RunLengthWalkEqualsPixelOverlap) {
    // Pairs of different heights and widths, so rows and columns only one side has count too.
    const std::vector<std::string> shapes[] = {
        RowsOf(2001, 13, '7'), RowsOf(2001, 10, '4'), RowsOf(2001, 9, '8'), RowsOf(2004, 15, '2'),
        RowsOf(2005, 17, '0'), RowsOf(2003, 37, '5'), {"#.#", "###"},       {"...", "..."}};
    for (const auto& a : shapes) {
        for (const auto& b : shapes) {
            const GlyphRuns ca = CodeGlyph(GlyphBitmap(a, InkColour, PaperColour), PaperColour);
            const GlyphRuns cb = CodeGlyph(GlyphBitmap(b, InkColour, PaperColour), PaperColour);
            EXPECT_EQ(GlyphScore(ca, cb), PixelScore(Padded(a), Padded(b)));
        }
    }
}

TEST(GlyphScore, TwoEmptyPicturesScoreZero) {
    const GlyphRuns empty = CodeGlyph(GlyphBitmap({"...", "..."}, InkColour, PaperColour), PaperColour);
    EXPECT_EQ(GlyphScore(empty, empty), 0);
}

// The cases close in on the limit from both sides: 95 passes and 94 fails in set 2004, 75 passes
// and 74 fails in set 2005. Sets 2003 and 2001 have passing cases only.
TEST(RecognizeGlyph, ScoresAtTheThresholdPassAndBelowFail) {
    struct Case {
        std::int32_t set;
        int height;
        char digit;
        std::int32_t score;
        char expected;
    };
    const Case cases[] = {
        {2004, 13, '3', 95, '3'}, {2004, 13, '3', 90, '.'}, {2004, 15, '5', 94, '.'},
        {2005, 17, '4', 80, '4'}, {2005, 17, '2', 75, '2'}, {2005, 17, '2', 74, '.'},
        {2003, 37, '8', 76, '8'}, {2001, 13, '7', 92, '7'},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> glyph = Thinned(RowsOf(c.set, c.height, c.digit), c.score);
        const auto ranking = Ranking(c.set, glyph);
        // Thinned may miss its target, and a thinned digit may come to resemble another. Either
        // would make the expected answer say nothing about the threshold, so both are ruled out
        // first.
        ASSERT_EQ(ranking.front().first, c.score) << c.set << " '" << c.digit << "'";
        ASSERT_EQ(ranking.front().second, c.digit);
        EXPECT_EQ(Recognize(c.set, glyph), c.expected) << c.set << " '" << c.digit << "' at " << c.score;
    }
}

// The thinned seven scores 96 at most, enough for the ordinary match but short of the 100 that
// `exact` asks for.
TEST(RecognizeGlyph, ExactDemandsAPerfectScore) {
    const auto seven = RowsOf(2001, 13, '7');
    EXPECT_EQ(Recognize(2001, seven, true), '7');
    const auto thinner = Thinned(seven, 96);
    EXPECT_EQ(Recognize(2001, thinner, false), '7');
    EXPECT_EQ(Recognize(2001, thinner, true), '.');
}

TEST(RecognizeGlyph, OfEqualScoresTheEarlierModelWins) {
    // The union of two models with equal ink scores the same against both.
    struct Case {
        std::int32_t set;
        int height;
        char first, second;
    };
    for (const Case& c : {Case{2001, 9, '0', '8'}, Case{2005, 17, '3', '5'}}) {
        const auto glyph = Union(RowsOf(c.set, c.height, c.first), RowsOf(c.set, c.height, c.second));
        const auto ranking = Ranking(c.set, glyph);
        ASSERT_GE(ranking.size(), 2u);
        ASSERT_EQ(ranking[0].first, ranking[1].first) << "a tie at the top";
        ASSERT_GE(ranking[0].first, GlyphBook().Find(GlyphSetIdOf(c.set))->threshold);
        EXPECT_EQ(ranking[0].second, c.first);
        EXPECT_EQ(ranking[1].second, c.second);
        EXPECT_EQ(Recognize(c.set, glyph), c.first);
    }
}

TEST(RecognizeGlyph, UnknownSetOrEmptyGlyphMatchesNothing) {
    EXPECT_EQ(Recognize(1999, RowsOf(2001, 13, '7')), '.');
    EXPECT_EQ(Recognize(2001, {"....", "...."}), '.');
}

// A minus sign counts only as the first character, so "4-2" is 42 and ".-3" is 3. Too many digits
// stop at the limit, which is 2147483647 in both directions.
TEST(ParseNumber, KeepsDigitsOnly) {
    const std::pair<const char*, std::int32_t> cases[] = {
        {"", 0},
        {"0", 0},
        {"7", 7},
        {"1.5", 15},
        {"..", 0},
        {"-42", -42},
        {"4-2", 42},
        {".-3", 3},
        {"0012", 12},
        {"2147483647", 2147483647},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647},
        {"1a2b3", 123},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(TextRecog::ParseNumber(text), value) << text;
}

// Codes -1 to -9 are the negated digits and zero has a code of its own; -45 and -65 are negated
// character codes. The last code belongs to no character and gives '.'.
TEST(CharacterOfCode, MapsTheTableCodes) {
    EXPECT_EQ(CharacterOfCode(-9999), '0');
    EXPECT_EQ(CharacterOfCode(-1), '1');
    EXPECT_EQ(CharacterOfCode(-9), '9');
    EXPECT_EQ(CharacterOfCode(-45), '-');
    EXPECT_EQ(CharacterOfCode(-65), 'A');
    EXPECT_EQ(CharacterOfCode(-100000), '.');
}
}  // namespace
