#pragma once
#include <QIcon>

#include "app/OptionsIcons.h"

// Loads the small pictures the options dialog shows on its buttons.
void LoadOptionsIcons();

// The program's icon (picture 128), or an empty icon when it cannot be loaded.
QIcon ProgramIcon();
