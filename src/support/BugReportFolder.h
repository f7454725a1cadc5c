#pragma once
#include <ctime>
#include <string>

#include "platform/Bitmap.h"

// What one bug report holds besides what the program gathers itself (version,
// settings, the end of DebugLog.txt).
struct BugReportInput {
    std::string tag;          // where the report was asked for
    std::string description;  // the user's own words
    Bitmap gamePicture;       // the game window, only when the user agreed; else none
    std::time_t written = 0;
};

// The folder reports are saved in: beside the program, or in the user's data
// folder when the program's folder is read-only.
std::string BugReportParentFolder();

// Saves the report as one new folder "bug-report-YYYYMMDD-HHMMSS" in `parent`:
// report.txt, a copy of the settings file, DebugLog-end.txt and, when given,
// game-window.bmp. Answers the folder, or empty with `error` set when any part
// could not be written (a half-written folder is removed).
std::string SaveBugReport(const BugReportInput& input, const std::string& parent, std::string& error);

// The last `maxBytes` of a text file, from the start of a line; empty when unreadable.
std::string TailOfFile(const std::string& path, std::size_t maxBytes);
