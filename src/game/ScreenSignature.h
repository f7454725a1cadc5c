#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The numbered places on the game's screens. An element's number is its signature position, the
// action code that presses it and its key in the --analyse output.
enum class ScreenElement : std::size_t {
    StartTile = 0,   // the start screen's tile, also its anchor
    NextArrow = 1,   // the next screen's arrow, also its anchor
    Unused2 = 2,     // no screen shows 2, 11, 12 or 13: their positions stay '.'
    Save = 3,        // the board's button whose label ends in E
    Ok = 4,          // the board's OK
    Menu = 5,        // the bonus screen's Menu
    Yes = 6,         // YES, on the board and the question screen
    NewGame = 7,     // the question screen's new game
    BonusCard = 8,   // the bonus screen's card
    PlayButton = 9,  // the end of the game's Play button
    BlueMark = 10,   // the board's blue mark
    Unused11 = 11,
    Unused12 = 12,
    Unused13 = 13,
};

// Fourteen numbered places on the game's screens.
constexpr std::size_t ScreenElementCount = 14;

constexpr std::size_t Index(ScreenElement element) { return static_cast<std::size_t>(element); }
// The element at a signature position.
constexpr ScreenElement ElementAt(std::size_t index) { return static_cast<ScreenElement>(index); }

// One character per screen element: 'X' found in this build, '.' not found or not looked for.
using ScreenSignature = std::string;
constexpr char ElementFound = 'X';
constexpr char ElementMissing = '.';

// The end-of-game screen's Play button: its signature position.
constexpr std::size_t PlayButtonElement = Index(ScreenElement::PlayButton);

// Fourteen '.' characters; held as characters so that it needs no construction at start-up.
constexpr char BlankSignature[ScreenElementCount + 1] = "..............";
static_assert(std::string_view(BlankSignature).size() == ScreenElementCount &&
              std::string_view(BlankSignature).find_first_not_of(ElementMissing) == std::string_view::npos);
