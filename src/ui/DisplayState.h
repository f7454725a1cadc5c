#pragma once
#include <array>
#include <cstdint>

#include "platform/Geometry.h"

constexpr std::size_t HintMarkerCount = 5;
using HintMarkerList = std::array<Point, HintMarkerCount>;

// How the display panel's hint blinks.
struct DisplayState {
    // The markers left by the previous SetHint; all (0, 0) at start.
    HintMarkerList lastHintMarkers{};
    // Flipped at every paint that draws a signature.
    bool blinkPhase = false;
    // Paints that drew a signature since the last SetHint.
    std::int32_t hintPaintCount = 0;
};
// Where the board picture is drawn on the panel, and its largest size there.
constexpr Point BoardInset{1, 6};
constexpr Size BoardPictureMaxSize{210, 160};
