#pragma once
#include <string>

#include "fixtures/GameScreens.h"

// What a command-line command printed, and how it exited.
struct CommandRun {
    int code;
    std::string out;
    std::string err;
};

// A board of another look: its anchor and element 4's OK label shaded past every tolerance of the
// reading, so that Zentaro's own pictures locate nothing on it.
inline GameScreenSpec OtherLookBoard() {
    GameScreenSpec spec;
    spec.kind = ScreenKind::Board;
    spec.origin = {300, 300};
    spec.elements[4] = Shows::First;
    spec.anchorChange.shade = 90;
    spec.changes[4].shade = 90;
    spec.choiceNumber = 3;
    return spec;
}
