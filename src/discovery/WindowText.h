#pragma once
#include <cstddef>
#include <string>

#include "platform/Desktop.h"

// Window texts as a fixed-size buffer of `bufferChars` characters holds them:
// at most bufferChars - 1 characters, the rest cut off.
std::string WindowTitle(Desktop& desktop, WindowId window, std::size_t bufferChars);
std::string WindowClassName(Desktop& desktop, WindowId window, std::size_t bufferChars);
// The buffer a top-level window's class name is read into.
constexpr std::size_t ClassBufferChars = 100;

// Substring tests: with letter case, and without regard to (ASCII) letter case.
bool Contains(const std::string& text, const std::string& fragment);
bool ContainsIgnoringCase(const std::string& text, const std::string& fragment);
