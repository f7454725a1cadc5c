#pragma once
#include <string>

// Appends one line to DebugLog.txt (emptied by the first call of the process).
void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Where DebugLog writes; beside the program unless set.
void SetDebugLogPath(const std::string& path);
std::string DebugLogPath();
