#pragma once
#include <array>
#include <cstdint>

// Which of the game's screens an anchor located. The numbers are the --analyse output's and
// name a screen to --teach: they stay as they are.
enum class ScreenKind : std::int32_t {
    NotFound = 0,  // the game is not located
    Board = 1,
    Bonus = 2,
    Question = 3,
    EndOfGame = 4,  // with its Play button
    Start = 5,
    Next = 6,
};

// Every screen of the game, in the order of their numbers.
constexpr std::array<ScreenKind, 6> ScreenKinds{ScreenKind::Board,    ScreenKind::Bonus,
                                                ScreenKind::Question, ScreenKind::EndOfGame,
                                                ScreenKind::Start,    ScreenKind::Next};

constexpr std::int32_t ToNumber(ScreenKind kind) { return static_cast<std::int32_t>(kind); }

// The screen of a number, NotFound for a number that is no screen's.
constexpr ScreenKind ScreenKindOf(std::int32_t number) {
    return number >= 1 && number <= 6 ? static_cast<ScreenKind>(number) : ScreenKind::NotFound;
}
