#pragma once
#include <array>
#include <cstdint>

#include "imaging/DeviceScale.h"
#include "platform/Bitmap.h"
#include "platform/Desktop.h"

// Which device scale the game window is read at while the game is being looked for. Each sweep
// of the search phases reads the window at one scale: every other sweep at the scale the game
// was last located at in this window (1 at first, so a game at scale 1 is read as it always
// was), and the sweeps in between at another candidate: the desktop's own scale, the one the
// screen's blocks tell, then the usual ones in turn.
struct ScaleSearchState {
    WindowId window = NoWindow;
    double located = 1.0;
    std::int32_t sweeps = 0;  // started since the game was last located in this window
    // The scale the window is read at, chosen as each sweep starts; a unit scale is no window's.
    WindowId scaledWindow = NoWindow;
    DeviceScale scale;
    // The window as the screen shows it, in its own pixels, read as a sweep starts; its pixel
    // block is reused from one sweep to the next.
    Bitmap shown;
};

// The scales browsers draw at on high-density screens, tried in this order.
constexpr std::array<double, 6> UsualScales = {1.25, 1.5, 2.0, 1.75, 2.5, 3.0};

// The usual scale nearest an estimate of the screen's blocks; 1 when none is near.
double NearestUsualScale(double estimate);
// Chooses the scale the sweep starting now reads the window at, with the phase found on the
// window as it shows now.
void ChooseSweepScale(ScaleSearchState& search, Desktop& desktop, WindowId window);
// The scale the sweeps read the window at; every other window is read as it shows.
DeviceScale SweepScaleOf(const ScaleSearchState& search, WindowId window);
// The game was located in the window: the sweeps after a loss start at this scale.
void KeepLocatedScale(ScaleSearchState& search, WindowId window);
