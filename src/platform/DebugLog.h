#pragma once
#include <string>

// Appends one line to DebugLog.txt (emptied by the first call of the process).
void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Where DebugLog writes; beside the program (in the user's data folder when the
// program's folder is read-only) unless set. A new path starts a new
// log: the next call empties that file, as the first call of the process does.
void SetDebugLogPath(const std::string& path);
std::string DebugLogPath();
