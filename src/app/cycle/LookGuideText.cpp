/*
 * Turns what a look still lacks into text for the player, at three lengths: a full guide, a short
 * paragraph and a status line. The needs are worked out afresh from the look on each call, and
 * nothing is kept between calls. The guide puts one next step first, chosen by priority, and then
 * lists the needs screen by screen. An empty string from the shorter texts means there is nothing
 * to tell, and callers can test for that.
 */
#include "app/cycle/LookGuideText.h"

#include <set>
#include <vector>

#include "game/LookNeeds.h"
#include "game/LookPictures.h"
#include "game/LookTeaching.h"
#include "game/TextRecog.h"

namespace {
// The status slot is narrow: at most this many screens are named there.
constexpr std::size_t StatusScreens = 2;

// An id without a table entry still gives text, with empty parentheses after the number.
std::string Described(int id) {
    const LookPicture* p = FindLookPicture(id);
    return std::to_string(id) + " (" + (p ? p->description : "") + ")";
}

// Several readers may share a glyph set; the first one in the table gives the name.
const char* ReaderOf(GlyphSetId glyphSet) {
    for (const NamedReader& n : NamedReaders()) {
        if (n.reader.glyphSetId == glyphSet) return n.name;
    }
    return "";
}

// Puts a space between characters, so "407" becomes "4 0 7" and is not taken for one number.
std::string Spaced(const std::string& digits) {
    std::string text;
    for (const char c : digits) text += (text.empty() ? "" : " ") + std::string(1, c);
    return text;
}

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The last item is tested by position: with three items, the second gets a comma and the
        // third gets "and".
        if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

// A highlighted form shows only while the pointer rests on its button.
bool UnderPointer(int id) {
    // Judged by the wording of the description alone, so rewording a description can change the
    // advice given for its picture.
    const LookPicture* p = FindLookPicture(id);
    const std::string d = p ? p->description : "";
    return d.find("highlighted") != std::string::npos || d.find("under the pointer") != std::string::npos;
}

// Returns at the first need found, in the order of `all`, so the player is given one task at a
// time.
std::string NextStep(const std::vector<ScreenNeeds>& all) {
    // Recognising every screen first: without it the game is never found there.
    for (const ScreenNeeds& n : all) {
        if (n.Recognised()) continue;
        const std::string name = ScreenName(n.screenKind);
        // The first anchor is proposed, so an unrecognised screen must have at least one in its
        // list.
        return "Next: the " + name +
               " screen. Pick the group of screens watched that shows it, or take the game window's "
               "picture while the game shows it; say it shows the " +
               name + ", put the anchor's box on picture " + Described(n.anchors.front()) +
               ", tick and place its other pictures, type its numbers and press Teach.";
    }
    // Reached only when every screen is recognised. Within a screen, anchors come before pictures
    // and pictures before digits; a later screen waits until the earlier ones lack nothing.
    for (const ScreenNeeds& n : all) {
        const std::string name = ScreenName(n.screenKind);
        if (!n.missingAnchors.empty()) {
            const int id = n.missingAnchors.front();
            return "Next: the " + name + " screen in its form with picture " + Described(id) +
                   ". Take its picture, put the anchor's box on that picture and press Teach this screen.";
        }
        if (!n.missingPictures.empty()) {
            const int id = n.missingPictures.front();
            return "Next: picture " + Described(id) + " on the " + name + " screen. " +
                   (UnderPointer(id)
                        ? "Watch more play with the pointer resting on its button, or take it "
                          "in 3 seconds with the pointer there; "
                        : "Pick a screen watched that shows it, or take the screen's picture; ") +
                   "put the anchor's box on the anchor, tick " + std::to_string(id) +
                   ", click where it is and press Teach this screen.";
        }
        if (!n.missingDigits.empty()) {
            // Only the first glyph set is named here; the full list in LookGuideText shows the
            // others.
            const auto& [set, digits] = *n.missingDigits.begin();
            return std::string("Next: the digits ") + Spaced(digits) + " of the " + ReaderOf(set) +
                   " on the " + name + " screen. Take a picture where the " + ReaderOf(set) +
                   " shows them, type it as it shows and press Teach this screen.";
        }
    }
    return "Nothing is missing: every screen is recognised and read with the look as taught. Save keeps it.";
}
}  // namespace

std::string UnrecognisedScreensText(const Look& look) {
    std::vector<std::string> names;
    for (const ScreenKind kind : UnrecognisedScreens(look)) names.push_back(ScreenName(kind));
    if (names.empty()) return {};
    return "the " + Listed(names) + (names.size() == 1 ? " screen" : " screens");
}

std::string LookLacksText(const Look& look) {
    // A set, because a picture needed on several screens is to be counted once; digits are simply
    // added up over screens and glyph sets.
    std::set<int> pictures;
    std::size_t digits = 0;
    for (const ScreenNeeds& n : LookNeeds(look)) {
        pictures.insert(n.missingAnchors.begin(), n.missingAnchors.end());
        pictures.insert(n.missingPictures.begin(), n.missingPictures.end());
        for (const auto& [set, characters] : n.missingDigits) digits += characters.size();
    }
    if (pictures.empty() && digits == 0) return {};
    std::string text;
    if (const std::string screens = UnrecognisedScreensText(look); !screens.empty())
        text = "It cannot yet recognise " + screens + ". ";
    // Kinds of need with a zero count are left out, so the sentence never says "0 digits".
    std::vector<std::string> counts;
    if (!pictures.empty()) counts.push_back(std::to_string(pictures.size()) + " pictures");
    if (digits) counts.push_back(std::to_string(digits) + " digits");
    return text + "Its screens still need " + Listed(counts) + ": the guide lists them.";
}

std::string UnrecognisedStatus(const Look& look) {
    const std::vector<ScreenKind> kinds = UnrecognisedScreens(look);
    if (kinds.empty()) return {};
    std::string text = "Look lacks: ";
    // With five screens lacking, two are named and the rest counted: "Look lacks: " followed by
    // two names and " +3".
    for (std::size_t i = 0; i < kinds.size() && i < StatusScreens; ++i)
        text += (i ? ", " : "") + std::string(ScreenName(kinds[i]));
    if (kinds.size() > StatusScreens) text += " +" + std::to_string(kinds.size() - StatusScreens);
    return text;
}

std::string LookGuideText(const Look& look) {
    // Answered before any needs are gathered: the built-in look gets an introduction to teaching
    // instead of a list.
    if (IsBuiltInLook(look))
        return "Zentaro reads the game with its own pictures. If it does not find your game, teach it: press "
               "Watch me play, play a game or two as you always do, and press Stop watching. Then for each "
               "group of screens offered: say which screen it shows, click its anchor, type the digits shown "
               "under its numbers and press Teach these screens. Or one screen at a time: take the game "
               "window's picture while the game shows its board, say it shows the board, put the anchor's "
               "box "
               "on picture " +
               Described(168) + " and press Teach this screen.";
    const std::vector<ScreenNeeds> all = LookNeeds(look);
    std::string text = NextStep(all);
    if (const std::string screens = UnrecognisedScreensText(look); !screens.empty())
        text += "\n\nSaved as it is, the look cannot yet recognise " + screens + ".";
    for (const ScreenNeeds& n : all) {
        // A complete screen gets no heading, so a look that lacks nothing yields the closing
        // sentence of NextStep alone.
        if (n.Complete()) continue;
        text += std::string("\n\nOn the ") + ScreenName(n.screenKind) + " screen" +
                (n.Recognised() ? "" : " (not recognised yet: any one of its anchors will do)") +
                ", still needed:";
        for (const int id : n.missingAnchors) text += "\n  anchor " + Described(id);
        for (const int id : n.missingPictures) text += "\n  picture " + Described(id);
        for (const auto& [set, digits] : n.missingDigits)
            text += std::string("\n  the ") + ReaderOf(set) + "'s digits " + Spaced(digits);
    }
    return text;
}
