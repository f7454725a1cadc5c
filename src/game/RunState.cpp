#include "game/LookChoice.h"
#include "game/RunState.h"

#include "game/Look.h"
#include "game/PlayActions.h"

bool AutoPlayOn = false;
bool HintOnce = false;
std::uint32_t HintPressTick = 0;
bool ReadyForMove = true;

void ResetGameState() {
    AutoPlayOn = false;
    HintOnce = false;
    HintPressTick = 0;
    ReadyForMove = true;
    LastButtonPress = UnansweredPress{};
    UseLook(Look{});
}
