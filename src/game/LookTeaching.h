#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "discovery/ScreenKind.h"
#include "game/GlyphCode.h"
#include "game/Look.h"
#include "game/TextRecog.h"
#include "platform/Bitmap.h"
#include "platform/Geometry.h"

// Teaching a look from a picture of the game window: the player says which screen it shows, where
// its anchor is, where each picture is and which number each number shows; the pictures are cut
// out at those places, at the built-in pictures' sizes, and the digits cut as their reader cuts
// them and coded as its models are.

// The numbers the readers read, by the names a player gives them. The entries hold their name and
// reader rather than point to them, so that the table is read-only data.
struct NamedReader {
    char name[8];
    ScreenKind screenKind;
    NumberReader reader;
};
std::span<const NamedReader> NamedReaders();
const NamedReader* FindNamedReader(const std::string& name);

struct TaughtScreen {
    // The game window's picture, in window coordinates.
    Bitmap window;
    ScreenKind screenKind = ScreenKind::NotFound;
    // The centre of the screen's anchor: the GameOrigin the reading would find.
    Point origin{};
    // The centre of each picture to teach, by id. An anchor without a place is at the origin.
    std::map<int, Point> places;
    // The digits each number shows, by reader name ("choice", "layout", "score", "tokens").
    std::map<std::string, std::string> numbers;
    // When it is taught, as the look file keeps it.
    std::string when;
};

// Where a picture of this size shows when its centre is at `centre`.
Rect PictureBox(Point centre, Size size);

// Cuts what the screen shows into `look`: each picture placed, each number's digits. Whatever
// cannot be taught (an anchor or a picture outside the picture, a picture of another screen or
// outside where the reader looks for it, a number whose glyphs do not match its digits) is refused
// with a sentence in `refused` and leaves the look as it was; `taught` says what was cut. A digit
// taught replaces the look's models of other digits that match its glyph as well as its own model
// does, so that teaching a screen again mends a digit mistyped before. True when nothing was
// refused.
bool TeachScreen(const TaughtScreen& screen, Look& look, std::vector<std::string>& taught,
                 std::vector<std::string>& refused);

// A glyph of a number as its reader cuts it, and its code as the look's digit models have theirs.
struct CutGlyph {
    Bitmap picture;
    GlyphRuns code;
};
// The glyphs of the number `named` reads on the screen whose anchor's centre is at `origin`, left to
// right; none where the number's rectangle reaches past the picture.
std::vector<CutGlyph> NumberGlyphs(const Bitmap& window, Point origin, const NamedReader& named);
// The digit of the look's model of the set with the very same ink as `code`; 0 where it has none.
char KnownDigit(const Look& look, GlyphSetId glyphSet, const GlyphRuns& code);

// How far a place a player clicks may be off a picture's true place, on each axis.
inline constexpr std::int32_t PlaceSlack = 3;

// The look's picture of `id`: the one taught, else the built-in one.
Bitmap LookPictureOf(const Look& look, int id);

// The centre, within `centres` (inclusive), at which `picture` matches `window` best, as the reader
// matches an anchor: at most a tenth of its pixels further than the anchor's tolerance from the
// window's. Nothing when it matches nowhere there.
std::optional<Point> BestMatch(const Bitmap& window, const Bitmap& picture, const Rect& centres);

// Which of the screen's anchors shows with its centre at `origin`: the one whose picture in the
// look matches there best; else, as a taught one that does not match is not the one shown, of the
// Play button's edges not taught the one whose colours Zentaro's own has there, else the first the
// look has not taught; else the first.
int ShownAnchor(const Bitmap& window, ScreenKind screenKind, Point origin, const Look& look);

// Which anchor of the screen a player clicked near, and where it truly is: a taught one where it
// matches up to PlaceSlack off; else of those not taught the one whose box, refined as RefinedPlace
// does, stands out most for its size (of equals, `selected`). The Play button's edges, and any
// picture but an anchor, stay `selected`, at RefinedPlace.
struct AnchorPlace {
    int id = 0;
    Point centre{};
    std::int64_t perimeter = 0;
};
AnchorPlace AnchorAt(const Bitmap& window, ScreenKind screenKind, int selected, Point clicked,
                     const Look& look);

// Whether the box stands out on each of its four sides: a picture drawn there does; a ground, a line
// running through or a shape reaching into one corner of it does not.
bool BoxStandsOutAllRound(const Bitmap& window, const Rect& box);

// Where picture `id` truly is when a player clicks at `clicked`, at most PlaceSlack off: where the
// look's taught picture of that id matches best; else, but for the Play button's edge, where a box
// of its size stands out most cleanly from what surrounds it (the colours along the box's inner edge
// and those just outside it are the fewest alike), the nearest to the click of equals.
Point RefinedPlace(const Bitmap& window, int id, Point clicked, const Look& look);
