#pragma once
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/BaseTemplateDlg.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimEventLoop.h"
#include "ui/SkinLayout.h"

// The whole program on the simulated desktop: the main window under Qt's offscreen
// platform, its timers on a virtual clock that starts just below the tick wrap, a
// settings file of the test's own, and every piece of process-wide state as at
// program start.
class AppSession : public ::testing::Test {
protected:
    static constexpr std::uint32_t StartTick = 0xFFFFFFFFu - 1500;
    // Where the main window sits unless a test asks for its own placement: on the
    // offscreen screen (800 × 600) and off the area the game is read from.
    static constexpr Point WindowPlace{40, 120};

    void SetUp() override;
    void TearDown() override;

    // Writes the settings file the next start-up reads (private-profile lines).
    void WriteSettings(const std::string& text);
    // Constructs and shows the main window, which runs its start-up, then moves it to
    // WindowPlace unless `ownPlacement`.
    CBaseTemplateDlg& Start(bool ownPlacement = false);
    // Puts the main window on the simulated desktop too, in front, where it stands on
    // Qt's screen, as the program's own window: the desktop then answers it for points
    // on it. The game must lie elsewhere, or the main window hides it.
    WindowId PutMainWindowOnDesktop();

    // Advances the virtual clock in small steps. A solver thread the program started
    // runs for real: each step waits for it, so that virtual time never outruns it.
    void Advance(std::uint64_t ms);
    // Advances in small steps until `done` holds; false when `limitMs` passed first.
    bool AdvanceUntil(const std::function<bool()>& done, std::uint64_t limitMs, std::uint64_t stepMs = 10);
    // A timer of the main window, its play cycle's among them.
    bool TimerOn(int id) {
        return loop.TimerActive(dialog.get(), id) || loop.TimerActive(&dialog->cycle, id);
    }
    std::uint32_t Period(int id) {
        return std::max(loop.TimerPeriod(dialog.get(), id), loop.TimerPeriod(&dialog->cycle, id));
    }
    std::string Status(std::uint32_t slot) const { return dialog->StatusText(slot); }
    void Command(std::int32_t id) { dialog->OnCommand(id); }
    // The centre of a main-window control in screen pixels.
    Point ControlCentre(std::int32_t id);
    // The main window's client area lies below its menu bar: sizes and places in it.
    QSize ClientSize() const;
    QRect ClientPlace(const QWidget& child) const;

    // Holds the solver busy, as a long computation would, until ReleaseSolver.
    void HoldSolverBusy();
    void ReleaseSolver(Point target);
    // Another program's window beside the game, to take the foreground from it.
    WindowId AddNotesWindow();

    SimEventLoop loop{StartTick};
    SimDesktop desktop{loop};
    std::unique_ptr<CBaseTemplateDlg> dialog;
    std::filesystem::path folder;
    // What the start-up gave as the program's own window.
    WindowId startedAs = NoWindow;

private:
    // Waits (without sleeping) for a solver thread started by the main window to hand back.
    void WaitForSolverThread();

    bool solverHeld_ = false;
};

// Every process-wide variable of the program back at its start value.
void ResetProcessState();
