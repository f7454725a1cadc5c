#include "discovery/BrowserPreparation.h"

#include <array>
#include <cstdint>

#include "discovery/ChildWindows.h"
#include "discovery/WindowText.h"
#include "platform/Platform.h"

namespace {
constexpr std::array<const char*, 9> ZoomResetBrowserClasses = {
    "IEFrame",
    "Chrome_WidgetWin_1",
    "MozillaWindowClass",
    // WM_CLASS class names of the same browsers on X11.
    "Chromium",
    "Google-chrome",
    "firefox",
    "Firefox",
    "firefox-esr",
    "Firefox-esr",
};

constexpr std::int32_t PageWidth = 848;
// A first resize overshoots the width by this much; the next call trims it.
constexpr std::int32_t FirstResizeExtraWidth = 5;
constexpr std::int32_t ChromePageHeight = 600;
constexpr std::int32_t EdgePageHeightBelowIcon = 520;

bool IsEdgeFrame(WindowId window, const std::string& className) {
    return Contains(className, "ApplicationFrameWindow") &&
           FindChildByTitle(window, "Microsoft Edge") != NoWindow;
}
}  // namespace

bool IsZoomResetBrowser(WindowId window) {
    const std::string className = WindowClassName(window, ClassBufferChars);
    for (const char* fragment : ZoomResetBrowserClasses) {
        if (Contains(className, fragment)) return true;
    }
    return IsEdgeFrame(window, className);
}

bool BrowserWindowShown() {
    Desktop& desktop = TheDesktop();
    for (WindowId window : desktop.TopLevelWindows()) {
        if (desktop.IsVisible(window) && IsZoomResetBrowser(window)) return true;
    }
    return false;
}

bool IsPageFitBrowser(WindowId window) {
    const std::string className = WindowClassName(window, ClassBufferChars);
    return Contains(className, "Chrome_WidgetWin_1") || IsEdgeFrame(window, className);
}

void SendResetZoom() {
    Desktop& desktop = TheDesktop();
    desktop.SendKey(Key::Control, true);
    desktop.SendKey(Key::Digit0, true);
    desktop.SendKey(Key::Digit0, false);
    desktop.SendKey(Key::Control, false);
}

void FitPage(WindowId window, const Rect& gameRect, const Point& homeIcon) {
    Desktop& desktop = TheDesktop();
    Rect b;
    if (!desktop.OuterRect(window, b)) return;
    WindowId pageArea = FindChildByClass(window, "Chrome_RenderWidgetHostHWND");
    const bool chromePage = pageArea != NoWindow;
    if (!chromePage) pageArea = FindChildByClass(window, "Windows.UI.Core.CoreWindow");
    Rect page;
    if (pageArea == NoWindow || !desktop.OuterRect(pageArea, page)) return;
    const std::int32_t targetHeight =
        chromePage ? ChromePageHeight : homeIcon.y + gameRect.top - page.top + EdgePageHeightBelowIcon;
    const std::int32_t pageWidth = ExclusiveWidth(page);
    const std::int32_t pageHeight = ExclusiveHeight(page);
    const std::int32_t width = ExclusiveWidth(b);
    const std::int32_t height = ExclusiveHeight(b);
    if (pageHeight != targetHeight) {
        desktop.ResizeKeepingPosition(window, width - pageWidth + PageWidth + FirstResizeExtraWidth,
                                      height - pageHeight + targetHeight);
    } else if (pageWidth != PageWidth) {
        desktop.ResizeKeepingPosition(window, width - pageWidth + PageWidth, height);
    }
}
