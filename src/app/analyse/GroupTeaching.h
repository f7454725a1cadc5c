#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/Look.h"
#include "game/LookTeaching.h"
#include "game/WatchedScreens.h"

// Teaching a look from a group of alike screens kept while the player played: the player lays out
// one of them (which screen it is, its anchor, the pictures placed by hand) and says the digits of
// the glyphs the numbers show; the rest of the group teaches itself at the same places.

// The glyphs a number of the screen shows on the group's screens that the look cannot read yet,
// each once, in the order first shown (screen by screen, left to right).
struct DigitSheet {
    const NamedReader* reader = nullptr;
    std::vector<CutGlyph> glyphs;
};
std::vector<DigitSheet> DigitSheets(const ScreenCollector& screens, const std::vector<std::size_t>& group,
                                    ScreenKind screenKind, Point origin, const Look& look);

struct GroupLayout {
    ScreenKind screenKind = ScreenKind::NotFound;
    // The anchor's centre on every screen of the group.
    Point origin{};
    // Where each picture of the screen is, and those the player placed on the screen laid out.
    std::map<int, Point> places;
    std::set<int> chosen;
    // The digits of each sheet's glyphs, in their order, by the reader's name.
    std::map<std::string, std::string> sheetDigits;
    std::string when;
};

struct GroupTaught {
    Look look;
    // False when the screen laid out could not be taught: nothing was then.
    bool laidOutTaught = false;
    std::size_t screensTaught = 0;
    // The screens of the group, as indices of the collector, that are not of the screen laid out:
    // no anchor of it shows at the origin, and around the origin they are unlike the screen laid out.
    std::vector<std::size_t> others;
    std::vector<std::string> report;
};

// Teaches the screen `laidOut` (an index of `group`) as laid out, then each other screen of the group
// for what it shows that the look does not know yet, with the same origin and places:
//   - an anchor of the screen not taught, where no taught one matches and what surrounds it is as
//     on the screen laid out (of the Play button's edges, the one most like Zentaro's own); a screen
//     unlike there is another screen, left for the player to lay out (`others`);
//   - each element's picture where something other than what most of the group shows there stands
//     (an empty place), the form under the pointer as the element's second, highlighted one;
//   - on the end of the game, the Play button under the pointer: its fill as the screen's anchor;
//   - the board's marker where Zentaro's own marker shows;
//   - the numbers whose glyphs the look or the sheets' digits all tell.
// A screen whose anchor would not read back at its place teaches nothing.
GroupTaught TeachGroup(const ScreenCollector& screens, const std::vector<std::size_t>& group,
                       std::size_t laidOut, const GroupLayout& layout, const Look& look);
