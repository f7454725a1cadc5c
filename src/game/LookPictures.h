#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "discovery/ScreenKind.h"
#include "game/ScreenSignature.h"
#include "platform/Geometry.h"

// The game's reference pictures, as a look holds them: every template the reading searches for,
// with where it shows and what it shows, for teaching a look and for checking one.

// Where a picture is searched for.
enum class PictureRole {
    Anchor,   // locates its screen: the GameOrigin is its centre
    Element,  // a button of its screen, searched in the element's rectangle
    Edge,     // the Play button's left edge, which also locates the end-of-game screen
    Marker,   // a marker on the board
    HomeIcon  // the home icon at the browser window's right edge, on any screen
};

struct LookPicture {
    int id;
    PictureRole role;
    // The screens it shows on: bit k for ScreenKind k (1 to 6).
    unsigned screens;
    // The screen element it is the picture of, if any.
    std::optional<ScreenElement> element;
    // What it shows, in words a player recognises on the screen; held, not pointed to, so that the
    // table is read-only data.
    char description[80];
};

// Every picture of a look, by id ascending.
std::span<const LookPicture> LookPictureTable();
// The entry of an id, or null for a picture no look holds.
const LookPicture* FindLookPicture(int id);
// The pictures shown on a screen (those of any screen too), in the order they are taught: its
// anchors, its elements' pictures, then the rest.
std::vector<LookPicture> PicturesOfScreen(ScreenKind screenKind);

// The names of the screens as the player picks them: "board", "bonus", "question", "end of game",
// "start", "next"; empty for NotFound.
const char* ScreenName(ScreenKind screenKind);
// The kind of a name (as above, or "end", or the kind's number), or NotFound.
ScreenKind ScreenKindNamed(const char* name);

// Where a picture is looked for, in window coordinates, for a game whose origin is `origin` in a
// window `window` wide and high: the element's (or edge's, or marker's) search rectangle, the
// home icon's strip, or, for an anchor, the picture's own place around the origin. Inclusive.
Rect PictureSearchRect(const LookPicture& picture, Point origin, Size window, Size pictureSize);
