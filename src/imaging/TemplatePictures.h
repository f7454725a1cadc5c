#pragma once
#include <map>

#include "platform/Bitmap.h"

// The pictures that the template searches look for. The built-in ones are the program's own
// (res/<id>.bmp); a user look may stand in for any of them with a picture of its own, of the
// same size. A sight is given a look's pictures (Sight::UsePictures) and shares them, unchanged,
// with every other reading of that look.

// A look's own pictures by template id.
using StandInPictures = std::map<int, Bitmap>;

// The program's own picture of a template, decoded anew; null when there is none.
Bitmap BuiltInTemplate(int templateId);
