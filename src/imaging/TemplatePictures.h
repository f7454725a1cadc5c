#pragma once
#include <cstdint>
#include <map>

#include "platform/Bitmap.h"

// The pictures that the template searches look for. The built-in ones are the program's own
// (res/<id>.bmp); a user look may stand in for any of them with a picture of its own, of the
// same size. User-interface thread only, like the searches.

// Stands these pictures in for the built-in ones of the same ids, in place of any given before;
// an empty map puts every built-in picture back.
void UseTemplatePictures(std::map<int, Bitmap> pictures);
// Goes up at every UseTemplatePictures, which putting any look in use calls: a reading kept with
// the generation it was made at is never taken for one made with the look in use since.
std::uint64_t LookGeneration();
// The program's own picture of a template, whatever stands in for it; null when there is none.
Bitmap BuiltInTemplate(int templateId);
