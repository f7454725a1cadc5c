#pragma once
#include <string>

#include "app/analyse/AnalyseResult.h"
#include "platform/Bitmap.h"

class QIODevice;

// Reads a PNG or BMP file into a Bitmap; on failure answers false with the reason in
// `why`. Only a regular file is opened (a FIFO never blocks), and nothing is decoded
// before the size its header declares is found within what a screen can be; a BMP
// shorter than its header says is refused rather than read with made-up pixels.
bool LoadPicture(const std::string& path, Bitmap& picture, std::string& why);
// The same on the file's contents.
bool DecodePicture(QIODevice& contents, Bitmap& picture, std::string& why);
// Writes the picture as a PNG with what was found drawn on it: element rectangles,
// the origin, the markers, the click points and the target. The file is replaced
// only once the whole picture is written; otherwise it stays as it was.
bool SaveAnnotatedPicture(const Bitmap& picture, const AnalyseResult& result, const std::string& path,
                          std::string& why);
