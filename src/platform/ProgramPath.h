#pragma once
#include <string>

// Full path of the running executable (from /proc/self/exe); empty when unknown.
std::string ProgramPath();
// Tests and tools may place the program elsewhere; an empty path restores the real one.
void OverrideProgramPath(const std::string& path);

// The folder holding the program, without a trailing slash except for the root
// itself ("/"); empty when the program's path is unknown.
std::string ProgramDirectory();
// `name` inside `folder`, with exactly one slash between them.
std::string PathInFolder(const std::string& folder, const std::string& name);

// Zentaro's folders of the user (XDG base directories): configuration and data.
// Empty when neither the XDG variable nor HOME is set.
std::string UserConfigDirectory();
std::string UserDataDirectory();

// Where the program keeps a file it writes: its own folder while that can be
// written, else `userFolder` (made when missing). An installed program's folder
// belongs to the system and is read-only to its users.
std::string WritableProgramFolder(const std::string& userFolder);
