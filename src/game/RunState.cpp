#include "game/RunState.h"

bool AutoPlayOn = false;
bool HintOnce = false;
std::uint32_t HintPressTick = 0;
bool ReadyForMove = true;
