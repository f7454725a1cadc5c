#pragma once
#include "platform/Bitmap.h"

// The 16 × 16 pictures of the options dialog's test and browse buttons, kept for the whole run:
// the main window loads them at start-up for every options dialog the program opens.
struct OptionsIconPictures {
    Bitmap play;
    Bitmap folder;
};
extern OptionsIconPictures OptionsIcons;
