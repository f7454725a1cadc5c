#pragma once
#include <string>

#include "app/AnalyseResult.h"
#include "platform/Bitmap.h"

// Reads a PNG or BMP file into a Bitmap; on failure answers false with the reason in `why`.
bool LoadPicture(const std::string& path, Bitmap& picture, std::string& why);
// Writes the picture as a PNG with what was found drawn on it: element rectangles,
// the origin, the markers, the click points and the target.
bool SaveAnnotatedPicture(const Bitmap& picture, const AnalyseResult& result, const std::string& path);
