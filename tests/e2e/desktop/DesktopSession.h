#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "WindowManagerState.h"
#include "app/BaseTemplateDlg.h"
#include "platform/sim/SimEventLoop.h"
#include "platform/x11/X11Desktop.h"

// The main window on the real X server with the real desktop backend; its timers run
// on a virtual clock the test advances, its settings in a folder of the test's own.
class DesktopSession : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void WriteSettings(const std::string& text);
    CBaseTemplateDlg& Start();
    // Runs Qt's events until `done` holds; false after `limit`.
    static bool WaitFor(const std::function<bool()>& done,
                        std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Advances the virtual clock, with Qt's events running between the steps.
    void Advance(std::uint64_t ms);

    // What the window manager says of the main window: the X server's word, not the toolkit's.
    WindowManagerState Manager() const { return ReadWindowManagerState(dialog->winId()); }
    // Minimises the main window as the window manager's button would, once the manager shows it,
    // and runs the virtual clock until the window has gone into the tray: the manager let it go.
    void MinimiseIntoTheTray();
    // Runs the virtual clock until the window manager shows the main window normally; it then
    // stays so, and the toolkit knows it.
    void ExpectShownAgain();

    SimEventLoop loop{1000};
    std::unique_ptr<X11Desktop> desktop;
    std::unique_ptr<CBaseTemplateDlg> dialog;
    std::filesystem::path folder;
};
