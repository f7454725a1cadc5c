#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/analyse/AnalyseResult.h"
#include "game/LookInUse.h"
#include "platform/Bitmap.h"

// The largest picture analysed: what a screen can show. Sides of up to 16384
// pixels and 2^25 pixels in all hold every display there is (8K is 7680 × 4320)
// and keep one copy of the picture, and of the window it is shown in, near 128 MiB.
inline constexpr std::int64_t MaxPictureSide = 16384;
inline constexpr std::int64_t MaxPicturePixels = std::int64_t{1} << 25;
bool PictureSizeAllowed(std::int64_t width, std::int64_t height);
// Why a picture of that size is refused, with the limits.
std::string PictureTooLarge(std::int64_t width, std::int64_t height);

// Reads one picture of the game window as the live program would on its first
// tick: the picture is shown as a browser window's contents on a simulated
// desktop, the game is located (at most one full sweep), the screen is read,
// the move decided and the solver waited for as the AutoPlay step does. It reads
// with the look given (the built-in look with none) on a desktop and with a
// decision state of its own, as a fresh run has them. A picture beyond
// PictureSizeAllowed reads as nothing found.
AnalyseResult AnalysePicture(const Bitmap& picture, SharedLook look = nullptr);

// `--analyse FILE [--annotate OUT.png]` (the arguments after the program's name).
// Prints one JSON object on `out`. Exit codes: 0 done, 1 the annotated picture
// could not be written, 2 usage error (`--help` included) or unreadable picture.
int RunAnalyse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
