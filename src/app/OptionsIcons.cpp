#include "app/OptionsIcons.h"

Bitmap PlayIconPicture;
Bitmap FolderIconPicture;
