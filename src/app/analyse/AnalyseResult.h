#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "discovery/ScreenKind.h"
#include "game/ScreenSignature.h"
#include "platform/Geometry.h"

// What one picture of the game window reads as. Points and rectangles are in
// window coordinates (picture pixels); rectangles are inclusive of both corners.
struct AnalyseReading {
    std::int32_t layoutNumber = 0;
    std::int32_t choiceNumber = 0;
    std::vector<Point> markerPoints;
    std::vector<Point> clickPoints;
};

struct AnalyseResult {
    bool located = false;
    ScreenKind screenKind = ScreenKind::NotFound;
    Point origin{};
    std::string signature;
    bool noGameCount = false;
    std::optional<AnalyseReading> reading;
    std::optional<std::int32_t> tokens;
    std::optional<std::int32_t> score;
    std::vector<std::int32_t> actions;
    std::optional<Point> target;
    // The rectangles of the elements found, ascending.
    std::vector<std::pair<ScreenElement, Rect>> elementRects;
};

// One JSON object on one line.
std::string AnalyseJson(const AnalyseResult& result);
