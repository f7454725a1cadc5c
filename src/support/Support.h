#pragma once
#include "platform/Desktop.h"

// The support library: the program's instructions and pages, and bug reports.
// Nothing here sends anything anywhere by itself.

// Opens the "Send Bug Report" window (X11 class "libBRDlg") and runs it until the
// user closes it. `tag` says where it was asked for; `window` is the game window,
// of which the user may add a picture, or NoWindow.
void BugReport(const char* tag, WindowId window);
// The instructions' section on questions, wishes and bug reports.
void RequestAFeature();
// The instructions installed with the program.
void HelpFile();
// The program's own pages: the instructions' first page.
void Forum();
