/*
 * Reads window texts cut to what a fixed buffer would hold, and tests texts for substrings.
 */
#include "discovery/WindowText.h"

#include <algorithm>
#include <cctype>

namespace {
std::string Clipped(std::string text, std::size_t bufferChars) {
    // One character is kept back, so 100 leaves room for 99; 0 gives an empty text instead of
    // wrapping round.
    const std::size_t room = bufferChars > 0 ? bufferChars - 1 : 0;
    if (text.size() > room) text.resize(room);
    return text;
}
}  // namespace

std::string WindowTitle(Desktop& desktop, WindowId window, std::size_t bufferChars) {
    return Clipped(desktop.Title(window), bufferChars);
}

std::string WindowClassName(Desktop& desktop, WindowId window, std::size_t bufferChars) {
    return Clipped(desktop.ClassName(window), bufferChars);
}

bool Contains(const std::string& text, const std::string& fragment) {
    return text.find(fragment) != std::string::npos;
}

bool ContainsIgnoringCase(const std::string& text, const std::string& fragment) {
    const auto lower = [](char a, char b) {
        // tolower is undefined for most negative values, hence the casts.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    return std::search(text.begin(), text.end(), fragment.begin(), fragment.end(), lower) != text.end();
}
