#pragma once
#include <QImage>

#include "platform/Bitmap.h"

// Conversions between the platform's picture and Qt's, pixel for pixel.
QImage BitmapToImage(const Bitmap& bitmap);
Bitmap ImageToBitmap(const QImage& image);
