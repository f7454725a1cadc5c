#pragma once
#include <QIcon>

// The program's icon (picture 128), or an empty icon when it cannot be loaded.
QIcon ProgramIcon();
