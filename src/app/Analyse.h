#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "app/AnalyseResult.h"
#include "platform/Bitmap.h"

// Reads one picture of the game window as the live program would on its first
// tick: the picture is shown as a browser window's contents on a simulated
// desktop, the game is located (at most one full sweep), the screen is read,
// the move decided and the solver waited for as the AutoPlay step does. Installs
// its own simulated platform for the duration and takes the decision state as a
// fresh run has it.
AnalyseResult AnalysePicture(const Bitmap& picture);

// `--analyse FILE [--annotate OUT.png]` (the arguments after the program's name).
// Prints one JSON object on `out`. Exit codes: 0 done, 1 the annotated picture
// could not be written, 2 usage error or unreadable picture.
int RunAnalyse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
