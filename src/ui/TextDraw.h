#pragma once
#include <cstdint>

#include <QFont>
#include <QString>

#include "platform/Bitmap.h"
#include "platform/Geometry.h"

// Draws `text` as a single line into the box (left and top inclusive, right and
// bottom exclusive), aligned left and top and cut at the box's edges; the glyphs'
// edges are blended with what is there.
void DrawTextLine(Bitmap& target, const Rect& box, const QString& text, const QFont& font,
                  std::uint32_t colour);
