#pragma once
#include <cstdint>

#include "game/Board.h"
#include "imaging/Search.h"
#include "platform/Desktop.h"
#include "platform/Geometry.h"

// Where the board picture for the display panel is taken, around the origin (inclusive).
constexpr Rect BoardPictureOffsets{40, -34, 683, 421};
// The board area searched for markers, around the origin (inclusive).
constexpr Rect MarkerAreaOffsets{42, 70, 691, 410};

// Appends the five click points of the layout (the default set for any layout
// number other than 2, 3 and 4), placed around the game's origin.
void AddClickPoints(mainType& record, std::int32_t layoutNumber, const Point& origin);

// Appends the window point of every marker patch on the board, top row first and
// left first within a row, from one capture of the board area.
void FindMarkers(Sight& sight, mainType& record, WindowId gameWindow, const Point& origin);
