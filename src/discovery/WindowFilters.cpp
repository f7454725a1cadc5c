/*
 * Decides which top-level windows may be taken for the game's window. A window has to pass tests
 * of its state, title, class and size, and the collector applies them to the desktop's whole list.
 */
#include "discovery/WindowFilters.h"

#include "discovery/WindowText.h"
#include "platform/Platform.h"

// Fragments looked for within a class name, not whole names: SysHeader also covers SysHeader32. A
// short entry therefore rules out every class that contains it. Each must fit in 27 characters
// plus the terminator.
const char SkippedWindowClasses[SkippedWindowClassCount][28] = {
    "ThumbnailClass",
    "Button",
    "Shell_TrayWnd",
    "Progman",
    "SysListView32",
    "SHELLDLL_DefView",
    "SysHeader",
    "CabinetWClass",
    "Desktop User Picture",
    "DV2ControlHost",
    "SideBar",
    "tooltips_class",
    "WorkerW",
    "Internet Explorer_Hidden",
    "ComboLBox",
    "ThumbnailStackClass",
    "#32770",
    "libBRDlg",
    "TCallMonitorForm",
    "HwndWrapper",
    "WindowsForms",
    "ACMON",
    "YahooBuddyMain",
    "ROCKETDOCK",
    "wndclass NumLock OSD",
    "BasicWindow",
    "TStarForm",
    "RfFloatingBar",
    "TForm1",
    "Afx:0000000000400000:0",
    "CompatWindowDesktop",
    "StartMenuSearchPane",
    "MagnifierWindow",
    "SymHTMLDialog",
    "Windows.UI.Core.CoreWindow",
    "PokkiSimpleAppClass",
    "OSKMainClass",
    "CisMainWizard",
    "OtakuSoftware",
    "Qt5QWindow",
};

namespace {
constexpr std::size_t TitleBufferChars = 250;
// Both limits are exclusive: a window measured at 450 by 401 is refused, one at 451 by 401 passes.
constexpr std::int32_t MinWidthExclusive = 450;
constexpr std::int32_t MinHeightExclusive = 400;
}  // namespace

bool IsSkippedWindowClass(const std::string& className) {
    for (const char* fragment : SkippedWindowClasses) {
        if (Contains(className, fragment)) return true;
    }
    return false;
}

bool IsSkippedWindowTitle(const std::string& title) { return Contains(title, "Microsoft Store"); }

bool IsCandidateWindow(Desktop& desktop, WindowId window) {
    if (!desktop.IsVisible(window) || desktop.IsMinimised(window)) return false;
    const std::string title = WindowTitle(desktop, window, TitleBufferChars);
    // A window without a title is refused before its class is even read.
    if (title.empty()) return false;
    if (IsSkippedWindowClass(WindowClassName(desktop, window, ClassBufferChars)) ||
        IsSkippedWindowTitle(title)) {
        return false;
    }
    Rect r;
    // A window whose rectangle cannot be read is no candidate, and r is not used then.
    if (!desktop.OuterRect(window, r)) return false;
    return ExclusiveWidth(r) > MinWidthExclusive && ExclusiveHeight(r) > MinHeightExclusive;
}

std::int32_t CollectCandidateWindows(Desktop& desktop, std::vector<WindowId>& out) {
    // Earlier contents of the list are discarded, so it can be reused between calls. Candidates
    // keep the order in which the desktop lists them, and the answer is 0 when none passes.
    out.clear();
    for (WindowId window : desktop.TopLevelWindows()) {
        if (IsCandidateWindow(desktop, window)) out.push_back(window);
    }
    return static_cast<std::int32_t>(out.size());
}
