#pragma once
#include "platform/Desktop.h"
#include "platform/Geometry.h"

// Windows whose zoom is reset with Ctrl+0 when they become the game window:
// the browsers' Windows class names and their X11 WM_CLASS names, or a frame
// window holding a child titled "Microsoft Edge".
bool IsZoomResetBrowser(Desktop& desktop, WindowId window);
// Whether a browser's window, as IsZoomResetBrowser knows browsers, is among the shown
// top-level windows. A browser running as a native Wayland window is not: X11 programs see none
// of it.
bool BrowserWindowShown(Desktop& desktop);
// Browsers whose window is resized to fit the game's page.
bool IsPageFitBrowser(Desktop& desktop, WindowId window);

// Ctrl+0 to the foreground window, four key events.
void SendResetZoom(Desktop& desktop);

// Resizes the window (position kept) so that its page area becomes 848 pixels
// wide and of the page height the browser needs; gameRect is the window's outer
// rectangle read at the start of the call, homeIcon where the home icon was found.
void FitPage(Desktop& desktop, WindowId window, const Rect& gameRect, const Point& homeIcon);
