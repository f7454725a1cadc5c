/*
 * Finds a descendant window by part of its title or class name. Both searches share one walk and
 * differ only in the function that reads the text; the first match ends it.
 */
#include "discovery/ChildWindows.h"

#include "discovery/WindowText.h"

namespace {
constexpr std::size_t ChildTextBufferChars = 16768;

template <typename TextOf>
WindowId FindChild(Desktop& desktop, WindowId parent, const std::string& fragment, TextOf textOf) {
    for (WindowId child : desktop.Descendants(parent)) {
        const std::string text = textOf(desktop, child, ChildTextBufferChars);
        // A child without text is never a match, whatever the fragment.
        if (text.empty()) continue;
        if (ContainsIgnoringCase(text, fragment)) return child;
    }
    return NoWindow;
}
}  // namespace

WindowId FindChildByTitle(Desktop& desktop, WindowId parent, const std::string& fragment) {
    return FindChild(desktop, parent, fragment, WindowTitle);
}

WindowId FindChildByClass(Desktop& desktop, WindowId parent, const std::string& fragment) {
    return FindChild(desktop, parent, fragment, WindowClassName);
}
