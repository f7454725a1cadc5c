#include <string>

#include <gtest/gtest.h>

#include "fixtures/ValuePrinters.h"
#include "game/Look.h"
#include "game/LookFile.h"

namespace {

LookDigit Digit(GlyphSetId set, char c, GlyphRuns runs) {
    return LookDigit{set, c, std::move(runs), "2026-12-13T10:02:40"};
}

}  // namespace

TEST(LookFile, WritesAndReadsBackEveryDigitAndDate) {
    Look look;
    look.pictures[168] = Bitmap(17, 17);
    look.pictureTaught[168] = "2026-12-13T10:00:00";
    look.digits = {Digit(GlyphSetId::LayoutNumber, '3', {{1, 7, 1}, {0, 9}, {9}}),
                   Digit(GlyphSetId::Tokens, '0', {{3, 3, 3}})};
    const std::string text = FormatLookFile(look);
    EXPECT_NE(text.find("picture 168 2026-12-13T10:00:00\n"), std::string::npos) << text;
    EXPECT_NE(text.find("digit 2004 3 2026-12-13T10:02:40 1,7,1/0,9/9\n"), std::string::npos) << text;

    Look read;
    std::string why;
    ASSERT_TRUE(ParseLookFile(text, read, why)) << why;
    EXPECT_EQ(read.digits, look.digits);
    EXPECT_EQ(read.pictureTaught, look.pictureTaught);
}

TEST(LookFile, ALineItCannotTakeRefusesTheWholeFileAndSaysWhichLine) {
    const std::string good = "# a look\r\n\ndigit 2004 3 2026-12-13T10:02:40 1,7,1/0,9\r\n";
    const struct {
        const char* line;
        const char* why;
    } cases[] = {
        {"digit 2002 3 t 1,7,1", "glyph set 2002 is no reader's"},
        {"digit 2004 a t 1,7,1", "a digit is 0 to 9"},
        {"digit 2004 33 t 1,7,1", "a digit line is"},
        {"digit 2004 3 t 1,x,1", "the runs are not rows of numbers"},
        {"digit 2004 3 t 1,-7,1", "the runs are not rows of numbers"},
        {"digit 2004 3 t 4097", "the runs are not rows of numbers"},
        {"digit 2004 3 t", "a digit line is"},
        {"picture 999 t", "picture 999 is none the reader searches for"},
        {"picture 168", "a picture line is"},
        {"pictures 168 t", "\"pictures\" is neither picture nor digit"},
        {"\x01\xff 1 2", "\"??\" is neither picture nor digit"},
    };
    for (const auto& c : cases) {
        Look look;
        look.digits = {Digit(GlyphSetId::ChoiceNumber, '1', {{1}})};
        std::string why;
        EXPECT_FALSE(ParseLookFile(good + c.line + "\n", look, why)) << c.line;
        EXPECT_EQ(why.rfind("line 4: ", 0), 0u) << why;
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        ASSERT_EQ(look.digits.size(), 1u) << "a refused file changes nothing";
        EXPECT_EQ(look.digits[0].glyphSet, GlyphSetId::ChoiceNumber);
    }
}

TEST(LookFile, RowsAndRunsAreBoundedSoADamagedFileAsksForLittle) {
    const auto rows = [](int n) {
        // Starts with one row, so n rows take n - 1 slashes.
        std::string runs = "1";
        for (int i = 1; i < n; ++i) runs += "/1";
        return "digit 2004 3 t " + runs;
    };
    const auto runs = [](int n) {
        std::string row = "1";
        for (int i = 1; i < n; ++i) row += ",1";
        return "digit 2004 3 t " + row;
    };
    Look look;
    std::string why;
    // Both limits are met exactly, and the last line needs no newline. The two lines teach the
    // same character of the same set, which is accepted.
    EXPECT_TRUE(ParseLookFile(rows(128) + "\n" + runs(256), look, why)) << why;
    EXPECT_FALSE(ParseLookFile(rows(129), look, why));
    EXPECT_FALSE(ParseLookFile(runs(257), look, why));
}
