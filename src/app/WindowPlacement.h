#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/Geometry.h"

// Where the main window goes on the screen. Zentaro reads the screen, so its own
// window must stay off the game: whatever covers the game hides it.
//
// Window rectangles are outer rectangles (right = left + width); game areas are
// inclusive rectangles in screen pixels.

// Monitors are the rectangles of the screen that monitors show (right and bottom
// exclusive), the primary one first.

// The place of a window the first time it opens: the primary monitor's top-right corner.
Point CornerPlace(Size window, const std::vector<Rect>& monitors);
// Whether one monitor shows the whole window at that place (any place, with no monitor known).
bool WhollyOnOneMonitor(Point topLeft, Size window, const std::vector<Rect>& monitors);
bool Overlaps(const Rect& window, const Rect& area);
// A place for the window beside the area and wholly on one monitor: to its right, else to
// its left, else below, else above, keeping the other coordinate as near to `from` as the
// monitor allows; the monitor that shows the window is tried first. Nothing when no side
// of any monitor has room.
std::optional<Point> BesidePlace(const Rect& area, Point from, Size window,
                                 const std::vector<Rect>& monitors);

// What the settings file remembers of the window's place (its outer rectangle's top-left corner).
struct RememberedPosition {
    enum class Kind { None, Place, Unreadable };
    Kind kind = Kind::None;
    Point place{};     // for Place
    std::string text;  // the keys as the file holds them, for the log
};
// The main window's place is kept under [WINDOW], the teaching window's under [TEACH WINDOW].
constexpr const char* MainWindowSection = "WINDOW";
constexpr const char* TeachWindowSection = "TEACH WINDOW";
RememberedPosition LoadWindowPosition(const char* section = MainWindowSection);
void SaveWindowPosition(Point topLeft, const char* section = MainWindowSection);
// A window's size as the settings file remembers it (the inner area's); none when it holds no
// size, or one that is not two positive numbers.
std::optional<Size> LoadWindowSize(const char* section);
void SaveWindowSize(Size size, const char* section);
