#pragma once

// The main window's timers, by the ids they are set with.
enum CycleTimer : int {
    TrayHideTimer = 103,
    MonitorTimer = 104,
    AutoPlayTimer = 105,
    PlayTimeTimer = 106,
    ClockTimer = 107,
    ClockDelayTimer = 108,
    FocusTimer = 109,
    HintWaitTimer = 110,
    PlayWaitTimer = 112,
    // Writes the window's position once it has stopped moving.
    SavePositionTimer = 120,
    TeachPictureTimer = 121,
    // Takes the game window's picture while the player plays, for the teaching window.
    TeachWatchTimer = 124,
    // Looks, while the window is in the tray, whether the tray is still there.
    TrayWatchTimer = 122,
    // Looks, after a restore from the tray, whether the window manager shows the window.
    TrayRestoreTimer = 123,
};

constexpr unsigned MonitorPeriodMs = 500;
constexpr unsigned AutoPlayStartDelayMs = 500;
constexpr unsigned ClockPeriodMs = 1000;
constexpr unsigned ClockDelayMs = 60000;
constexpr unsigned FocusShortMs = 500;
constexpr unsigned FocusLongMs = 3000;
constexpr unsigned SolverPollMs = 20;
constexpr unsigned SavePositionDelayMs = 1000;
// Asking a StatusNotifier tray opens a bus connection each time: once a second is enough.
constexpr unsigned TrayWatchPeriodMs = 1000;
// How often, and how many times, the window manager's state of the window is looked at while
// it is on its way into the tray or back out of it: up to 10 s, since a window manager on a
// busy machine can take seconds to answer (2 s was seen to be too few).
constexpr unsigned TrayCheckPeriodMs = 50;
constexpr int TrayCheckLimit = 200;
