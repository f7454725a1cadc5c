#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"

// The picture res/<id>.bmp embedded into the program, or a null Bitmap.
Bitmap LoadResourceBitmap(int id);
// Ids of every embedded picture, ascending.
std::vector<int> ResourceIds();
// Decodes an uncompressed 24- or 32-bit BMP file image; null Bitmap when it is not one.
Bitmap DecodeBmp(const unsigned char* data, std::size_t size);
