#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/ValuePrinters.h"
#include "game/LookNeeds.h"
#include "imaging/TemplatePictures.h"

namespace {

// Keeps the order of the list, so the tests also pin the order in which pictures are asked for.
std::string Ids(const std::vector<int>& ids) {
    std::string text;
    for (const int id : ids) text += (text.empty() ? "" : " ") + std::to_string(id);
    return text;
}

std::string Digits(const std::map<GlyphSetId, std::string>& digits) {
    std::string text;
    for (const auto& [set, characters] : digits)
        text += (text.empty() ? "" : " ") + std::to_string(ToNumber(set)) + ":" + characters;
    return text;
}

// What a screen needs, as one line (its pictures in the order they are taught, the marker last): its anchors
// | its pictures | its digits.
std::string Needed(const ScreenNeeds& n) {
    return Ids(n.anchors) + " | " + Ids(n.pictures) + " | " + Digits(n.digits);
}

// What the look lacks of it, as one line, and R when it is recognised.
std::string Lacking(const ScreenNeeds& n) {
    return std::string(n.Recognised() ? "R " : "- ") + Ids(n.missingAnchors) + " | " +
           Ids(n.missingPictures) + " | " + Digits(n.missingDigits);
}

Look WithPictures(const std::vector<int>& ids,
                  const std::vector<std::pair<GlyphSetId, std::string>>& digits) {
    Look look;
    for (const int id : ids) look.pictures[id] = BuiltInTemplate(id);
    for (const auto& [set, characters] : digits) {
        for (const char c : characters) look.digits.push_back(LookDigit{set, c, {{1, 1, 1}}, ""});
    }
    return look;
}

}  // namespace

TEST(LookNeeds, EachScreenNeedsItsAnchorsItsButtonsAndTheDigitsItReads) {
    const std::vector<ScreenNeeds> needs = LookNeeds(Look{});
    std::vector<std::string> lines;
    for (const ScreenNeeds& n : needs)
        lines.push_back(std::to_string(ToNumber(n.screenKind)) + ": " + Needed(n));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "1: 168 178 190 191 | 174 175 179 180 181 182 188 189 187 | 2004:12345 2005:012345",
                         "2: 157 | 166 167 176 177 | ",
                         "3: 170 173 | 171 172 174 175 | ",
                         "4: 998 997 996 183 184 |  | 2001:0123456789 2003:0123456789",
                         "5: 192 193 |  | ",
                         "6: 194 195 |  | ",
                     }));
}

TEST(LookNeeds, ALookLacksWhatItHasNotTaughtTheBuiltInLookNothing) {
    const std::vector<int> everyPicture = {157, 166, 167, 168, 170, 171, 172, 173, 174, 175, 176,
                                           177, 178, 179, 180, 181, 182, 183, 184, 187, 188, 189,
                                           190, 191, 192, 193, 194, 195, 996, 997, 998};
    const std::vector<std::pair<GlyphSetId, std::string>> everyDigit = {{GlyphSetId::Tokens, "0123456789"},
                                                                        {GlyphSetId::Score, "0123456789"},
                                                                        {GlyphSetId::LayoutNumber, "12345"},
                                                                        {GlyphSetId::ChoiceNumber, "012345"}};
    const struct {
        const char* name;
        Look look;
        std::vector<std::string> lacking;  // screens 1 to 6
        std::vector<ScreenKind> unrecognised;
    } cases[] = {
        {"built-in", Look{}, {"R  |  | ", "R  |  | ", "R  |  | ", "R  |  | ", "R  |  | ", "R  |  | "}, {}},
        // Digits alone do not make the pictures the player's: the game is found as by the built-in look.
        {"digits only",
         WithPictures({}, {{GlyphSetId::Score, "7"}}),
         {"R  |  | ", "R  |  | ", "R  |  | ", "R  |  | ", "R  |  | ", "R  |  | "},
         {}},
        {"the board only: its first anchor, the label ending in E, the layout 2345",
         WithPictures({168, 181}, {{GlyphSetId::LayoutNumber, "2345"}}),
         {"R 178 190 191 | 174 175 179 180 182 188 189 187 | 2004:1 2005:012345",
          "- 157 | 166 167 176 177 | ", "- 170 173 | 171 172 174 175 | ",
          "- 998 997 996 183 184 |  | 2001:0123456789 2003:0123456789", "- 192 193 |  | ", "- 194 195 |  | "},
         {ScreenKind::Bonus, ScreenKind::Question, ScreenKind::EndOfGame, ScreenKind::Start,
          ScreenKind::Next}},
        {"the end screen by the fill under the pointer, the YES label",
         WithPictures({184, 174}, {}),
         {"- 168 178 190 191 | 175 179 180 181 182 188 189 187 | 2004:12345 2005:012345",
          "- 157 | 166 167 176 177 | ", "- 170 173 | 171 172 175 | ",
          "R 998 997 996 183 |  | 2001:0123456789 2003:0123456789", "- 192 193 |  | ", "- 194 195 |  | "},
         {ScreenKind::Board, ScreenKind::Bonus, ScreenKind::Question, ScreenKind::Start, ScreenKind::Next}},
        {"everything",
         WithPictures(everyPicture, everyDigit),
         {"R  |  | ", "R  |  | ", "R  |  | ", "R  |  | ", "R  |  | ", "R  |  | "},
         {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lacking;
        for (const ScreenNeeds& n : LookNeeds(c.look)) lacking.push_back(Lacking(n));
        EXPECT_EQ(lacking, c.lacking) << c.name;
        EXPECT_EQ(UnrecognisedScreens(c.look), c.unrecognised) << c.name;
    }
}
