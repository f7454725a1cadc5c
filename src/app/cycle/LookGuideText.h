#pragma once
#include <string>

#include "game/Look.h"

// What a look still lacks, said to the player: in the teaching window's guide, in the main
// window's status line and when a play button can do nothing.

// The guide's whole text: the next step to take, the screens not yet recognised, then each
// screen's pictures and digits still needed, each with what it shows.
std::string LookGuideText(const Look& look);
// The screens the look cannot recognise yet ("the start and next screens"); empty when it
// recognises all, and for the built-in look.
std::string UnrecognisedScreensText(const Look& look);
// What the look lacks, in sentences: the screens it cannot recognise yet, then how many more
// pictures and digits its screens need; empty when it lacks nothing.
std::string LookLacksText(const Look& look);
// The same, short enough for the main window's status line ("Look lacks: start, next"); empty
// when nothing is lacking.
std::string UnrecognisedStatus(const Look& look);
