#include "discovery/ChildWindows.h"

#include "discovery/WindowText.h"
#include "platform/Platform.h"

namespace {
constexpr std::size_t ChildTextBufferChars = 16768;

template <typename TextOf>
WindowId FindChild(WindowId parent, const std::string& fragment, TextOf textOf) {
    for (WindowId child : TheDesktop().Descendants(parent)) {
        const std::string text = textOf(child, ChildTextBufferChars);
        if (text.empty()) continue;
        if (ContainsIgnoringCase(text, fragment)) return child;
    }
    return NoWindow;
}
}  // namespace

WindowId FindChildByTitle(WindowId parent, const std::string& fragment) {
    return FindChild(parent, fragment, WindowTitle);
}

WindowId FindChildByClass(WindowId parent, const std::string& fragment) {
    return FindChild(parent, fragment, WindowClassName);
}
