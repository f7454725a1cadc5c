/*
 * Puts a default-built Look in use; the flags in RunState stay as they are.
 */
#include "game/RunState.h"

#include "game/Look.h"
#include "game/LookChoice.h"

void ResetGameState() { UseLook(Look{}); }
