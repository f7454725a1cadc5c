#pragma once
#include <cstdint>
#include <vector>

#include "platform/Desktop.h"

// Class-name fragments of windows that never show the game (shell parts, tool
// windows, docks, messengers, dialogs). Compared as case-sensitive substrings.
// Held as characters, not pointers, so that the table is read-only data.
constexpr std::size_t SkippedWindowClassCount = 40;
extern const char SkippedWindowClasses[SkippedWindowClassCount][28];

// Whether a class name or a title rules a window out by itself.
bool IsSkippedWindowClass(const std::string& className);
bool IsSkippedWindowTitle(const std::string& title);

// Visible, not minimised, titled, not ruled out, and more than 450 × 400 pixels.
bool IsCandidateWindow(Desktop& desktop, WindowId window);

// The candidate top-level windows, front to back; answers how many.
std::int32_t CollectCandidateWindows(Desktop& desktop, std::vector<WindowId>& out);
