#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Desktop.h"
#include "platform/Geometry.h"
#include "platform/sim/SimDesktop.h"

// The game's screens composed from our res/ pictures, pixel-exact, at the places
// the detectors and readers expect, on a grained background on which nothing is
// found by accident. All points are window coordinates (from the top-left corner
// of the window's outer rectangle).

// Which of an element's two pictures shows (the second is the highlighted or
// other rendering: 167, 175, 177, 180, 182, 189).
enum class Look { Hidden, First, Second };

// Renderings of the end-of-game Play button. The first three have the origin at
// the centre of the left-edge picture (998, 997, 996); the hover rendering has no
// edge picture and its origin is the centre of the fill picture 184.
//   Edge998  27 rows; the fill 183 shows, so element 9 is found by its first stage.
//   Edge997  29 rows, no fill picture fits: element 9 is found by its second stage.
//   Edge996  like Edge997 with the other edge picture.
//   Hover184 27 rows, lighter colours: only 184 is found.
enum class PlayLook { Edge998, Edge997, Edge996, Hover184 };

inline constexpr std::int32_t NoNumber = -1;

// How a picture is drawn when a test wants it elsewhere or a little unlike itself.
struct PictureChange {
    std::optional<Point> topLeft;  // default: the composer's own place
    int shade = 0;                 // every channel moved this far: up where it can go up, else down
    int spoiled = 0;               // this many pixels, row by row from the top, moved 128 in every channel
};

struct GameScreenSpec {
    int kind = 1;  // ScreenKind 1..6
    Point origin{300, 300};
    Size window{1100, 860};
    // Picture of the kind's anchor: kind 1: 0..3 for 168, 178, 190, 191; kind 2: 157;
    // kind 3: 0..1 for 170, 173; kind 5: 192, 193; kind 6: 194, 195. Kind 4: see play.
    int anchorPicture = 0;
    // Elements shown besides the anchor, by index. On kinds 5 and 6 elements 0 and 1
    // are the anchor itself. Elements not belonging to the kind are not drawn.
    std::array<Look, 14> elements{};
    bool yesAtSecondPosition = false;  // element 6 at its second place

    // Board screen (kind 1): numbers (NoNumber: none shown) and marker patch centres.
    std::int32_t layoutNumber = NoNumber;
    int layoutHeight = 13;  // 13 or 15 rows
    std::int32_t choiceNumber = NoNumber;
    std::vector<Point> markers;

    // End-of-game screen (kind 4).
    PlayLook play = PlayLook::Edge998;
    bool playLabel = true;  // the dark label "PLAY" on the button
    std::int32_t tokens = NoNumber;
    int tokensHeight = 13;  // 13, 10 or 9 rows
    std::int32_t score = NoNumber;

    // The portal's home icon (template 988) with its centre here; none when empty.
    std::optional<Point> homeIcon;

    // Element pictures drawn elsewhere or changed; on the end-of-game screen changes[9]
    // is the Play button's fill picture.
    std::array<PictureChange, 14> changes{};
    // The anchor picture (the Play button's edge on the end-of-game screen); its place stays the origin.
    PictureChange anchorChange;
    // Further pictures drawn last, by id and centre: another screen's anchor, say.
    std::vector<std::pair<int, Point>> extraPictures;
    // Where a number's digits start (top-left of the first), instead of centred in its
    // rectangle: "layout", "choice", "tokens" or "score".
    std::map<std::string, Point> numberAt;
};

// One reference picture as placed on the composed screen.
struct PlacedPicture {
    int templateId;
    Point centre;  // the match point a search answers: top-left + (w / 2, h / 2)
    Rect area;     // inclusive
    int shade = 0;
    int spoiled = 0;
};

Bitmap ComposeGameScreen(const GameScreenSpec& spec);
// Every reference picture the composer draws for that screen, in drawing order.
std::vector<PlacedPicture> PlacedPictures(const GameScreenSpec& spec);
// The picture ids of an element (first, second); {0, 0} for elements without a detector.
std::array<int, 2> ElementPictures(int element);
// The centre of an element's picture as the composer places it (first position of
// element 6 unless yesAtSecondPosition, or where its change puts it), whether or not it is shown.
Point ElementPictureCentre(const GameScreenSpec& spec, int element);
// A default place for the home icon: in the strip the locator searches, near the right edge.
Point DefaultHomeIconPoint(Size window);

// A number drawn with our digit pictures: glyph set 2001, 2003, 2004 or 2005, a
// height of that set, the digits, and the ink. Digits stand two columns apart.
// Answers the size it covers; nothing is drawn for characters without a picture.
Size DrawDigits(Bitmap& target, int glyphSet, int height, const std::string& digits, Point topLeft,
                std::uint32_t inkPixel);
Size DigitsSize(int glyphSet, int height, const std::string& digits);

// A browser-like top-level window showing the screen at the screen position topLeft
// (outer rectangle = topLeft + screen size).
struct GameWindowSpec {
    Point topLeft{60, 40};
    std::string title = "Zentaro Practice - Chromium";
    std::string className = "Chromium-browser";
    std::string instanceName = "chromium-browser";
};
WindowId AddGameWindow(SimDesktop& desktop, const Bitmap& screen, const GameWindowSpec& spec = {});
// Shows another screen in the window, resizing it (top-left kept) when the size differs.
void ShowGameScreen(SimDesktop& desktop, WindowId window, const Bitmap& screen);
