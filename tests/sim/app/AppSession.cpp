#include "AppSession.h"

#include <algorithm>
#include <fstream>
#include <thread>
#include <unistd.h>

#include <QMenuBar>

#include "config/Settings.h"
#include "discovery/GameLocation.h"
#include "discovery/GameWindow.h"
#include "discovery/WindowFilters.h"
#include "game/Board.h"
#include "game/Engine.h"
#include "game/RunState.h"
#include "game/ScreenState.h"
#include "imaging/Search.h"
#include "platform/Platform.h"
#include "platform/ProgramPath.h"

void AppSession::WaitForSolverThread() {
    while (dialog && dialog->engine.Busy()) std::this_thread::yield();
}

void ResetProcessState() { ResetRunSettings(); }

WindowId AppSession::AddNotesWindow() {
    SimDesktop::WindowSpec spec;
    spec.className = "Notes";
    spec.title = "Notes";
    spec.outer = {1300, 100, 1600, 300};
    return desktop.AddWindow(spec);
}

void AppSession::SetUp() {
    ResetProcessState();
    InstallPlatform(&desktop, &loop);
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test names keep parallel runs apart. A parameterised test has slashes in its
    // names, so the path nests and needs create_directories.
    folder = std::filesystem::temp_directory_path() /
             ("zen_app_" + std::to_string(::getpid()) + "_" + test->test_suite_name() + "_" + test->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Puts the program in the test's folder, where WriteSettings places the settings file.
    OverrideProgramPath((folder / "zentaro").string());
}

void AppSession::TearDown() {
    // A solver the test held busy hands back nothing.
    if (solverHeld_) ReleaseSolver(Point{-1, -1});
    // The window goes while the platform it was built on is still installed.
    dialog.reset();
    ResetProcessState();
    InstallPlatform(nullptr, nullptr);
    OverrideProgramPath("");
    std::error_code ignored;
    // With an error code, a folder that cannot be removed does not throw out of the teardown.
    std::filesystem::remove_all(folder, ignored);
}

void AppSession::WriteSettings(const std::string& text) { std::ofstream(folder / "Marlozo.ini") << text; }

CBaseTemplateDlg& AppSession::Start(bool ownPlacement) {
    dialog = std::make_unique<CBaseTemplateDlg>();
    dialog->show();
    if (!ownPlacement) dialog->move(WindowPlace.x, WindowPlace.y);
    // The main window lives on Qt's offscreen screen, not on the simulated desktop,
    // where its Qt id could name a simulated window.
    startedAs = dialog->screen.locator.ownWindow;
    dialog->screen.locator.ownWindow = NoWindow;
    return *dialog;
}

void AppSession::Advance(std::uint64_t ms) {
    constexpr std::uint64_t Step = 10;
    for (std::uint64_t done = 0; done < ms;) {
        // The last step is cut to fit: 25 ms run as 10, 10 and 5.
        const std::uint64_t step = std::min(Step, ms - done);
        loop.Advance(step);
        done += step;
        if (!solverHeld_) WaitForSolverThread();
    }
}

bool AppSession::AdvanceUntil(const std::function<bool()>& done, std::uint64_t limitMs,
                              std::uint64_t stepMs) {
    // The condition is tested before the limit, so one that comes true on the last step counts.
    // Steps are not cut: a limit of 25 with steps of 10 runs 30 ms. `stepMs` must be above 0.
    for (std::uint64_t waited = 0; !done(); waited += stepMs) {
        if (waited >= limitMs) return false;
        Advance(stepMs);
    }
    return true;
}

WindowId AppSession::PutMainWindowOnDesktop() {
    const QRect frame = dialog->frameGeometry();
    SimDesktop::WindowSpec spec;
    spec.className = "zentaro";
    spec.title = dialog->windowTitle().toStdString();
    // Uses left plus width because QRect's right() is one less than the exclusive edge wanted
    // here.
    spec.outer = {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
    dialog->screen.locator.ownWindow = desktop.AddWindow(spec);
    return dialog->screen.locator.ownWindow;
}

QSize AppSession::ClientSize() const { return dialog->size() - QSize(0, dialog->MainMenu()->height()); }

QRect AppSession::ClientPlace(const QWidget& child) const {
    // Under a menu bar 20 pixels high, a child at y 50 is reported at 30.
    return child.geometry().translated(0, -dialog->MainMenu()->height());
}

Point AppSession::ControlCentre(std::int32_t id) {
    const QWidget* control = dialog->ButtonForControl(id);
    const QPoint centre = control->mapToGlobal(control->rect().center());
    return {centre.x(), centre.y()};
}

void AppSession::HoldSolverBusy() {
    // A real solver thread still running could otherwise end the hold when it hands back.
    WaitForSolverThread();
    dialog->engine.SolverBusy.store(true, std::memory_order_release);
    solverHeld_ = true;
}

void AppSession::ReleaseSolver(Point target) {
    // The target is stored before the flag is cleared with release order, so a thread that
    // acquires the cleared flag also sees the new target.
    dialog->engine.TargetPoint.Store(target);
    dialog->engine.SolverBusy.store(false, std::memory_order_release);
    solverHeld_ = false;
}
