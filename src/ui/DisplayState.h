#pragma once
#include <array>
#include <cstdint>

#include "platform/Geometry.h"

// Process-wide state of the display panel; user-interface thread only.

constexpr std::size_t HintMarkerCount = 5;
using HintMarkerList = std::array<Point, HintMarkerCount>;

// The markers left by the previous SetHint; all (0, 0) at start.
extern HintMarkerList LastHintMarkers;
// Flipped at every paint that draws a signature.
extern bool BlinkPhase;
// Paints that drew a signature since the last SetHint.
extern std::int32_t HintPaintCount;
// All three as at program start.
void ResetDisplayState();
// Where the board picture is drawn on the panel, and its largest size there.
constexpr Point BoardInset{1, 6};
constexpr Size BoardPictureMaxSize{210, 160};
