#pragma once
#include <string>

// Runs one command of sway's (i3-compatible) IPC on the socket SWAYSOCK names: sway moves its
// floating windows itself, and centres an X11 one that asks to move, so the program asks sway
// instead. False, with the reason, where no sway answers or sway refuses the command.
bool RunSwayCommand(const std::string& command, std::string& reason);
// Whether the session's compositor is sway (SWAYSOCK is set).
bool SwaySession();
