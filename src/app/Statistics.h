#pragma once
#include <cstdint>

// Counted while the program runs; nothing is saved.
extern std::int32_t GamesPlayed;
extern std::int32_t HiScore;
extern std::int32_t TokensTotal;
// The next end-of-game screen may be counted.
extern bool GameArmed;
