// The whole program on the simulated desktop, playing the practice game's rules with AutoPlay
// for hours of virtual time: the virtual half of scripts/soak.sh, which samples this process
// from outside and judges the run. It prints a line each virtual hour and, at the end, one JSON
// line with what the game and the program counted.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include <QApplication>

#include "PracticeGame.h"
#include "app/BaseTemplateDlg.h"
#include "discovery/WindowFilters.h"
#include "game/Engine.h"
#include "game/RunState.h"
#include "platform/DebugLog.h"
#include "platform/Platform.h"
#include "platform/ProgramPath.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimEventLoop.h"
#include "ui/SkinLayout.h"

namespace {
constexpr std::uint64_t HourMs = 3'600'000;
constexpr std::uint64_t MinuteMs = 60'000;
// The solver is polled every 20 ms; the clock moves no faster, so that a real solver thread
// is never outrun by virtual time.
constexpr std::uint64_t StepMs = 20;
// The toolkit's own events (painting) every so often, as a desktop would deliver them.
constexpr std::uint64_t ToolkitEveryMs = 200;
// Once the time is up, AutoPlay is stopped and the monitor reads what the game shows.
constexpr std::uint64_t SettleMs = 5000;
// The game sits at the screen's left; the program's window opens at the top-right corner, off it.
constexpr Point GameAt{0, 0};
// The tick counter starts just below its wrap, which the run then crosses.
constexpr std::uint32_t StartTick = 0xFFFFFFFFu - 1500;

struct Options {
    double hours = 1;
    std::uint32_t seed = 7;
    int speed = 2;
    std::filesystem::path folder;
};

[[noreturn]] void Usage() {
    std::fputs("usage: zen_soak --hours H [--seed N] [--speed 1..10] --folder DIR\n", stderr);
    std::exit(2);
}

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) Usage();
        const std::string v = argv[++i];
        if (a == "--hours") {
            o.hours = std::stod(v);
        } else if (a == "--seed") {
            o.seed = static_cast<std::uint32_t>(std::stoul(v));
        } else if (a == "--speed") {
            o.speed = std::stoi(v);
        } else if (a == "--folder") {
            o.folder = v;
        } else {
            Usage();
        }
    }
    if (o.hours <= 0 || o.speed < 1 || o.speed > 10 || o.folder.empty()) Usage();
    return o;
}

// The number at the end of a status text such as "Games: 12".
int Count(const std::string& text) {
    const auto colon = text.rfind(':');
    return colon == std::string::npos ? -1 : std::atoi(text.c_str() + colon + 1);
}

void QuietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // The offscreen platform cannot raise windows or pass on size hints, and says so each time.
    if (message.startsWith(QStringLiteral("This plugin does not support"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

void WaitForSolver(const Engine& engine) {
    while (engine.Busy()) std::this_thread::yield();
}
}  // namespace

int main(int argc, char** argv) {
    const Options options = Parse(argc, argv);
    std::filesystem::create_directories(options.folder);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication application(argc, argv);
    qInstallMessageHandler(QuietPlatform);

    SimEventLoop loop(StartTick);
    SimDesktop desktop(loop);
    InstallPlatform(&desktop, &loop);
    OverrideProgramPath((options.folder / "zentaro").string());
    std::ofstream(options.folder / "Marlozo.ini") << "[SPEED]\nPlaySpeed:=" << options.speed << "\n";

    PracticeGame game(desktop, options.seed, GameAt);
    int stoppedAt = -1;  // the virtual minute at which AutoPlay ended by itself
    {
        CBaseTemplateDlg dialog;
        dialog.cycle.StartAutoPlayWhenLocated();
        dialog.show();
        // The window lives on the toolkit's offscreen screen, not on the simulated desktop,
        // where its toolkit id could name a simulated window.
        dialog.screen.locator.ownWindow = NoWindow;

        const auto total = static_cast<std::uint64_t>(options.hours * HourMs);
        bool started = false;
        for (std::uint64_t hour = 1; loop.Elapsed() < total; ++hour) {
            const std::uint64_t until = std::min(total, hour * HourMs);
            while (loop.Elapsed() < until) {
                loop.Advance(StepMs);
                WaitForSolver(dialog.engine);
                if (loop.Elapsed() % ToolkitEveryMs == 0) QApplication::processEvents();
                // The simulated desktop logs every synthesised event for tests; a long run needs none.
                if (loop.Elapsed() % MinuteMs == 0) desktop.ClearEvents();
                if (!started && dialog.screen.run.autoPlayOn) {
                    started = true;
                    std::printf("AutoPlay on at virtual second %.1f\n",
                                static_cast<double>(loop.Elapsed()) / 1000);
                    std::fflush(stdout);
                }
                if (started && !dialog.screen.run.autoPlayOn && stoppedAt < 0)
                    stoppedAt = static_cast<int>(loop.Elapsed() / MinuteMs);
            }
            std::printf("virtual hour %.2f: %d games ended, misses %d, Zentaro counted %d\n",
                        static_cast<double>(loop.Elapsed()) / HourMs, game.ended, game.misses,
                        Count(dialog.StatusText(2)));
            std::fflush(stdout);
        }
        if (dialog.screen.run.autoPlayOn) dialog.OnCommand(AutoPlayControl);
        for (std::uint64_t settled = 0; settled < SettleMs; settled += StepMs) {
            loop.Advance(StepMs);
            WaitForSolver(dialog.engine);
        }
        std::printf(
            "{\"hours\":%.3f,\"games\":%d,\"best\":%d,\"misses\":%d,\"clicks\":%d,\"counted\":%d,"
            "\"counted_best\":%d,\"autoplay_ended_at_minute\":%d}\n",
            static_cast<double>(loop.Elapsed()) / HourMs, game.ended, game.best, game.misses, game.clicks,
            Count(dialog.StatusText(2)), Count(dialog.StatusText(3)), stoppedAt);
        std::fflush(stdout);
    }
    InstallPlatform(nullptr, nullptr);
    return 0;
}
