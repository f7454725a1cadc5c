#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Fourteen numbered places on the game's screens.
constexpr std::size_t ScreenElementCount = 14;

// One character per screen element: 'X' found in this build, '.' not found or not looked for.
using ScreenSignature = std::string;
constexpr char ElementFound = 'X';
constexpr char ElementMissing = '.';

// The end-of-game screen's Play button: its signature position and the action code that presses it.
constexpr std::size_t PlayButtonElement = 9;

// Fourteen '.' characters; held as characters so that it needs no construction at start-up.
constexpr char BlankSignature[ScreenElementCount + 1] = "..............";
static_assert(std::string_view(BlankSignature).size() == ScreenElementCount &&
              std::string_view(BlankSignature).find_first_not_of(ElementMissing) == std::string_view::npos);
