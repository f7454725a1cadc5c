#include "discovery/BrowserPreparation.h"

#include <cstdint>

#include "discovery/ChildWindows.h"
#include "discovery/WindowText.h"

namespace {
// Held as characters, not pointers, so that the table is read-only data.
constexpr char ZoomResetBrowserClasses[][20] = {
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

// The frame class is shared by other Windows apps, so the child's title decides; the class is
// tested first, which spares other windows the walk through their descendants.
bool IsEdgeFrame(Desktop& desktop, WindowId window, const std::string& className) {
    return Contains(className, "ApplicationFrameWindow") &&
           FindChildByTitle(desktop, window, "Microsoft Edge") != NoWindow;
}
}  // namespace

bool IsZoomResetBrowser(Desktop& desktop, WindowId window) {
    const std::string className = WindowClassName(desktop, window, ClassBufferChars);
    for (const char* fragment : ZoomResetBrowserClasses) {
        if (Contains(className, fragment)) return true;
    }
    return IsEdgeFrame(desktop, window, className);
}

bool BrowserWindowShown(Desktop& desktop) {
    for (WindowId window : desktop.TopLevelWindows()) {
        if (desktop.IsVisible(window) && IsZoomResetBrowser(desktop, window)) return true;
    }
    return false;
}

bool IsPageFitBrowser(Desktop& desktop, WindowId window) {
    const std::string className = WindowClassName(desktop, window, ClassBufferChars);
    return Contains(className, "Chrome_WidgetWin_1") || IsEdgeFrame(desktop, window, className);
}

// Control goes down before the digit and up after it, so that the two arrive as one shortcut and
// no key stays held. The keys carry no window, so the caller must check beforehand that the right
// one is in front.
void SendResetZoom(Desktop& desktop) {
    desktop.SendKey(Key::Control, true);
    desktop.SendKey(Key::Digit0, true);
    desktop.SendKey(Key::Digit0, false);
    desktop.SendKey(Key::Control, false);
}

void FitPage(Desktop& desktop, WindowId window, const Rect& gameRect, const Point& homeIcon) {
    Rect b;
    if (!desktop.OuterRect(window, b)) return;
    WindowId pageArea = FindChildByClass(desktop, window, "Chrome_RenderWidgetHostHWND");
    const bool chromePage = pageArea != NoWindow;
    if (!chromePage) pageArea = FindChildByClass(desktop, window, "Windows.UI.Core.CoreWindow");
    Rect page;
    if (pageArea == NoWindow || !desktop.OuterRect(pageArea, page)) return;
    // Without Chrome's page area the height follows the icon, converted from window to page
    // coordinates: icon y 150, window top 40 and page top 110 give 80 + 520 = 600.
    const std::int32_t targetHeight =
        chromePage ? ChromePageHeight : homeIcon.y + gameRect.top - page.top + EdgePageHeightBelowIcon;
    const std::int32_t pageWidth = ExclusiveWidth(page);
    const std::int32_t pageHeight = ExclusiveHeight(page);
    const std::int32_t width = ExclusiveWidth(b);
    const std::int32_t height = ExclusiveHeight(b);
    // Window minus page is the browser's own frame, which is kept. A 1000 × 800 window with a 984
    // × 700 Chrome page becomes 869 × 700; if the page then measures 853 × 600, the next call only
    // trims the width to 864. At 848 × 600 nothing is resized.
    if (pageHeight != targetHeight) {
        desktop.ResizeKeepingPosition(window, width - pageWidth + PageWidth + FirstResizeExtraWidth,
                                      height - pageHeight + targetHeight);
    } else if (pageWidth != PageWidth) {
        desktop.ResizeKeepingPosition(window, width - pageWidth + PageWidth, height);
    }
}
