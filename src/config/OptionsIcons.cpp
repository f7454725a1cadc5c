/*
 * Defines two global bitmaps, default-constructed and shared through the header.
 */
#include "config/OptionsIcons.h"

Bitmap PlayIconPicture;
Bitmap FolderIconPicture;
