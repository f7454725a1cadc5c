#pragma once
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "imaging/DeviceScale.h"
#include "platform/sim/SimDesktop.h"

// A 1920 × 1080 simulated desktop, its clock just
// below the 32-bit wrap, with one game-like window at (100, 200) whose clicks are recorded.
class InputTest : public ::testing::Test {
protected:
    using Kind = SimDesktop::Event::Kind;
    static constexpr Point WindowOrigin{100, 200};

    void SetUp() override {
        SimDesktop::WindowSpec spec;
        spec.title = "Game";
        spec.className = "Browser";
        spec.outer = {WindowOrigin.x, WindowOrigin.y, WindowOrigin.x + 800, WindowOrigin.y + 600};
        window = desk.AddWindow(spec);
        desk.SetClickHandler(window, [this](Point p, MouseButton b) { clicks.push_back({p, b}); });
        desk.UserMovePointer(UserSpot);
        std::srand(12345);
    }

    // Button events only, in order.
    std::vector<SimDesktop::Event> Buttons() const {
        std::vector<SimDesktop::Event> out;
        for (const auto& e : desk.Events()) {
            if (e.kind == Kind::ButtonDown || e.kind == Kind::ButtonUp) out.push_back(e);
        }
        return out;
    }

    struct Click {
        Point at;
        MouseButton button;
    };
    static constexpr Point UserSpot{1500, 50};
    // A window read as it shows: one screen pixel for each of its own.
    static constexpr DeviceScale AsShown{};
    SimEventLoop loop{0xFFFFFFFFu - 40};
    SimDesktop desk{loop, {1920, 1080}};
    WindowId window = NoWindow;
    std::vector<Click> clicks;
};
