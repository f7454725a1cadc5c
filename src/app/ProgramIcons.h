#pragma once
#include <QIcon>

#include "platform/Bitmap.h"

// The small pictures the options dialog shows on its buttons, loaded at start-up.
extern Bitmap PlayIconPicture;
extern Bitmap FolderIconPicture;
void LoadOptionsIcons();

// The program's icon (picture 128), or an empty icon when it cannot be loaded.
QIcon ProgramIcon();
