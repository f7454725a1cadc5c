#pragma once
#include <string>
#include <vector>

#include "app/analyse/AnalyseResult.h"
#include "game/Look.h"
#include "game/LookTeaching.h"

// What a picture reads as with a look, held against what the player said of it.
struct CheckLine {
    std::string said;  // what the player said, e.g. "screen board", "element 4", "the score 1234567890"
    std::string read;  // what the reading gives
    bool right = false;
};

struct LookCheck {
    AnalyseResult result;
    std::vector<CheckLine> lines;
    bool AllRight() const;
};

// Reads the screen's picture as the program would, with the look (for this call only), and says
// for the screen, its anchor, every element whose picture was placed and every number given
// whether it reads as the player said.
LookCheck CheckTaughtScreen(const TaughtScreen& screen, const Look& look);
// One line per check: "right  screen board: board" or "WRONG  the score 12345: 2345".
std::string CheckText(const LookCheck& check);
