#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/Look.h"
#include "game/TextRecog.h"
#include "platform/Bitmap.h"
#include "platform/Geometry.h"

// Teaching a look from a picture of the game window: the player says which screen it shows, where
// its anchor is, where each picture is and which number each number shows; the pictures are cut
// out at those places, at the built-in pictures' sizes, and the digits cut as their reader cuts
// them and coded as its models are.

// The numbers the readers read, by the names a player gives them.
struct NamedReader {
    const char* name;
    std::int32_t screenKind;
    const NumberReader* reader;
};
const std::vector<NamedReader>& NamedReaders();
const NamedReader* FindNamedReader(const std::string& name);

struct TaughtScreen {
    // The game window's picture, in window coordinates.
    Bitmap window;
    std::int32_t screenKind = 0;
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
