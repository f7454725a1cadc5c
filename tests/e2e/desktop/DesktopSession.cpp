/*
 * Gives each test a live X11 desktop, a folder of its own and a main dialog whose time the test
 * controls. SetUp installs the desktop and the loop as the platform, and Start then creates the
 * dialog on top of them. Two clocks are at work: WaitFor spends real time until the window system
 * catches up, while Advance moves the loop's time. Conditions that need both call Advance from
 * inside WaitFor.
 */
#include "DesktopSession.h"

#include <fstream>
#include <thread>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include "config/Settings.h"
#include "discovery/GameLocation.h"
#include "discovery/WindowFilters.h"
#include "platform/DebugLog.h"
#include "platform/Platform.h"
#include "platform/ProgramPath.h"

void DesktopSession::SetUp() {
    std::string error;
    desktop = X11Desktop::Open(error);
    ASSERT_NE(desktop, nullptr) << error;
    InstallPlatform(desktop.get(), &loop);
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name keep the folders of concurrent runs apart.
    folder = std::filesystem::temp_directory_path() /
             ("zen_desktop_" + std::to_string(::getpid()) + "_" + test->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    OverrideProgramPath((folder / "zentaro").string());
    SetDebugLogPath((folder / "DebugLog.txt").string());
    ResetRunSettings();
}

void DesktopSession::TearDown() {
    // The dialog goes first, while the platform is still installed; the platform is then
    // uninstalled before the desktop it points to is destroyed.
    dialog.reset();
    QApplication::processEvents();
    InstallPlatform(nullptr, nullptr);
    desktop.reset();
    OverrideProgramPath("");
    SetDebugLogPath("");
    ResetRunSettings();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void DesktopSession::WriteSettings(const std::string& text) { std::ofstream(folder / "Marlozo.ini") << text; }

CBaseTemplateDlg& DesktopSession::Start() {
    dialog = std::make_unique<CBaseTemplateDlg>();
    dialog->move(300, 200);
    dialog->show();
    WaitFor([&] { return dialog->windowHandle() && dialog->windowHandle()->isExposed(); });
    return *dialog;
}

// The condition is tested before the clock, so one that already holds returns true at once,
// without handling events.
bool DesktopSession::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limit.count()) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void DesktopSession::Advance(std::uint64_t ms) {
    // Small steps let Qt events run between them. Time moves in whole steps of 10, so Advance(25)
    // takes three and moves 30 ms.
    for (std::uint64_t done = 0; done < ms; done += 10) {
        loop.Advance(10);
        QApplication::processEvents();
    }
}

void DesktopSession::MinimiseIntoTheTray() {
    ASSERT_TRUE(WaitFor([&] { return Manager().Normal(); })) << "shown before it is minimised: " << Manager();
    dialog->showMinimized();
    ASSERT_TRUE(WaitFor([&] { return Manager().Iconic(); })) << Manager();
    // The clock stops where the window hides, so that what is timed from there is timed exactly.
    ASSERT_TRUE(WaitFor([&] {
        Advance(10);
        return dialog->isHidden();
    })) << Manager();
    ASSERT_TRUE(WaitFor([&] { return Manager().Withdrawn(); })) << Manager();
}

void DesktopSession::ExpectShownAgain() {
    ASSERT_TRUE(WaitFor([&] {
        Advance(10);
        return Manager().Normal();
    })) << Manager();
    Advance(1000);
    // Passes by timing out: the window must stay in the normal state for 300 ms of real time,
    // after the 1000 ms of loop time above.
    EXPECT_FALSE(WaitFor([&] { return !Manager().Normal(); }, std::chrono::milliseconds(300)))
        << "it stays shown: " << Manager();
    EXPECT_TRUE(WaitFor([&] { return dialog->isVisible() && !dialog->isMinimized(); }))
        << "the toolkit knows it shown: minimised " << dialog->isMinimized();
}
