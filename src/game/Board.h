#pragma once
#include <cstdint>
#include <vector>

#include "platform/Geometry.h"

// One board reading: the two numbers shown on the board, the five click points
// of the layout and the marker patches found, all points in window coordinates.
// A plain value: copies copy every field, lists included.
class mainType {
public:
    mainType() = default;
    mainType(const mainType&) = default;
    mainType(mainType&&) = default;
    mainType& operator=(const mainType&) = default;
    mainType& operator=(mainType&&) = default;
    virtual ~mainType() = default;

    // 1 to 5 select a click point; 0 when nothing was read.
    std::int32_t choiceNumber = 0;
    // Selects the set of click points; 0 when nothing was read.
    std::int32_t layoutNumber = 0;
    // In the order found (top row first, left first within a row).
    std::vector<Point> markerPoints;
    // The layout's five points, point 1 first.
    std::vector<Point> clickPoints;
    // Made (-1, -1) and copied along; nothing reads it.
    Point sparePoint{-1, -1};
};
