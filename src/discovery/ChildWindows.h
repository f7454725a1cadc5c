#pragma once
#include <string>

#include "platform/Desktop.h"

// The first descendant (depth first) whose title, or class name, contains the
// fragment without regard to letter case; NoWindow when there is none.
WindowId FindChildByTitle(Desktop& desktop, WindowId parent, const std::string& fragment);
WindowId FindChildByClass(Desktop& desktop, WindowId parent, const std::string& fragment);
