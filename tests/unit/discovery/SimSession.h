#pragma once
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "discovery/GameLocation.h"
#include "discovery/GameWindow.h"
#include "discovery/WindowFilters.h"
#include "fixtures/ValuePrinters.h"
#include "imaging/Search.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimEventLoop.h"

// The simulated desktop installed for one test, with a sight and a locator of its own, as at
// program start. The clock starts just below the tick wrap.
class SimSession : public ::testing::Test {
protected:
    static constexpr std::uint32_t StartTick = 0xFFFFFFFFu - 1500;

    WindowId AddWindow(const std::string& className, const std::string& title, Rect outer) {
        SimDesktop::WindowSpec spec;
        spec.className = className;
        spec.title = title;
        spec.outer = outer;
        return desktop.AddWindow(spec);
    }
    WindowId AddChild(WindowId parent, const std::string& className, const std::string& title, Rect outer) {
        SimDesktop::WindowSpec spec;
        spec.className = className;
        spec.title = title;
        spec.outer = outer;
        spec.parent = parent;
        return desktop.AddWindow(spec);
    }

    SimEventLoop loop{StartTick};
    SimDesktop desktop{loop};
    Sight sight{desktop};
    GameLocator locator{sight, loop};
};

// Calls FindGame the way the screen model does, recording what the placement
// callback saw, and checks that every call leaves the sight's tolerance at 0.
class LocateSession : public SimSession {
protected:
    bool Locate() {
        const bool found = FindGame(
            locator, gameWindow, origin,
            [this] {
                ++placements;
                originAtPlacement = origin;
                kindAtPlacement = locator.screenKind;
            },
            playing);
        EXPECT_EQ(sight.tolerance, 0);
        return found;
    }
    // Calls until the game is found, at most `calls` times; answers the number of
    // the call that found it, or 0.
    int LocateWithin(int calls) {
        for (int i = 1; i <= calls; ++i) {
            if (Locate()) return i;
        }
        return 0;
    }

    WindowId gameWindow = NoWindow;
    Point origin{};
    // AutoPlay is playing: the calls ask for the zoom reset after a loss.
    bool playing = false;
    int placements = 0;
    Point originAtPlacement{};
    std::optional<ScreenKind> kindAtPlacement;
};
