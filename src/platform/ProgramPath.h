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

// The folder of files installed with the program, <prefix>/share/zentaro beside
// <prefix>/bin; empty when the program is not in such an installed tree.
std::string ProgramShareDirectory();

// Zentaro's folders of the user (XDG base directories): configuration and data.
// Empty when neither the XDG variable nor HOME is set.
std::string UserConfigDirectory();
std::string UserDataDirectory();

// Where the program keeps a file it writes: its own folder while that can be
// written and is no installed tree's, else `userFolder` (made when missing). An
// installed program's folder belongs to the system, even to a user who may write there.
std::string WritableProgramFolder(const std::string& userFolder);
