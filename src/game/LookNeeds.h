#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "discovery/ScreenKind.h"
#include "game/Look.h"

// What a look needs to recognise and read each screen, and what of it the look lacks. The built-in
// look (no picture of the player's) lacks nothing; a user look lacks every picture and digit it has
// not taught, for where it has not, Zentaro's own stands in and does not match the player's game.

struct ScreenNeeds {
    ScreenKind screenKind = ScreenKind::NotFound;
    // The screen's anchors, in the order they are searched for: any one found recognises it.
    std::vector<int> anchors;
    // The pictures read on it once recognised: its buttons' (each form) and the board's marker.
    std::vector<int> pictures;
    // The glyph sets of the numbers read on it, and the digits each reads.
    std::map<GlyphSetId, std::string> digits;

    // What of the above the look has not taught.
    std::vector<int> missingAnchors;
    std::vector<int> missingPictures;
    std::map<GlyphSetId, std::string> missingDigits;

    // Some anchor of it is taught: the screen is recognised (in at least one of its forms).
    bool Recognised() const { return missingAnchors.size() < anchors.size(); }
    bool Complete() const {
        return missingAnchors.empty() && missingPictures.empty() && missingDigits.empty();
    }
};

// Whether the look is the built-in one as far as finding the game goes: it has no picture of its own.
bool IsBuiltInLook(const Look& look);

// The needs of each screen, in the order of ScreenKinds.
std::vector<ScreenNeeds> LookNeeds(const Look& look);

// The kinds of the screens a look cannot recognise yet, ascending; none for the built-in look.
std::vector<ScreenKind> UnrecognisedScreens(const Look& look);
