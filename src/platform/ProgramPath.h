#pragma once
#include <string>

// Full path of the running executable (from /proc/self/exe); empty when unknown.
std::string ProgramPath();
// Tests and tools may place the program elsewhere; an empty path restores the real one.
void OverrideProgramPath(const std::string& path);
