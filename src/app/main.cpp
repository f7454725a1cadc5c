#include <algorithm>
#include <chrono>
#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include <QApplication>
#include <QSocketNotifier>

#include "app/BaseTemplateApp.h"
#include "app/CommandLine.h"
#include "app/SingleInstance.h"
#include "app/TracingDesktop.h"
#include "app/analyse/Analyse.h"
#include "app/analyse/ShareLook.h"
#include "app/analyse/Teach.h"
#include "app/cycle/Trace.h"
#include "game/Look.h"
#include "game/LookChoice.h"
#include "game/LookInUse.h"
#include "platform/DebugLog.h"
#include "platform/Platform.h"
#include "platform/Version.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/wayland/WaylandDesktop.h"
#include "platform/x11/X11Desktop.h"

namespace {
constexpr int ExitDone = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;
// How long a second start waits for the running Zentaro, which may itself be starting.
constexpr std::chrono::milliseconds RunningAnswerPatience{1500};

QtMessageHandler gToolkitMessages = nullptr;

// The toolkit's own X connection tells a lost server in its words, then exits: the program
// says it in its one wording instead.
void ToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QStringLiteral("The X11 connection broke"))) EndForLostServer();
    if (gToolkitMessages) gToolkitMessages(type, context, text);
}
int gEndSignals[2] = {-1, -1};

void OnEndSignal(int) {
    const char one = 1;
    [[maybe_unused]] const ssize_t written = ::write(gEndSignals[1], &one, 1);
}

// Told to end by a signal (a logout, `kill`, Ctrl+C), the program ends as its Exit does, from its
// event loop: a click under way is finished first, so no button is left held down.
std::unique_ptr<QSocketNotifier> EndOnSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gEndSignals) != 0)
        return nullptr;
    auto notifier = std::make_unique<QSocketNotifier>(gEndSignals[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [] {
        char byte = 0;
        while (::read(gEndSignals[0], &byte, 1) > 0) {
        }
        DebugLog("Told to end by a signal");
        QCoreApplication::exit(0);
    });
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
    return notifier;
}
}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (std::find(args.begin(), args.end(), "--analyse") != args.end())
        return RunAnalyse(args, std::cout, std::cerr);
    if (std::find(args.begin(), args.end(), "--teach") != args.end())
        return RunTeach(args, std::cout, std::cerr);
    if (std::find(args.begin(), args.end(), "--export-look") != args.end() ||
        std::find(args.begin(), args.end(), "--import-look") != args.end())
        return RunShareLook(args, std::cout, std::cerr);

    CommandLine options;
    std::string error;
    if (!ParseCommandLine(args, options, error)) {
        std::cerr << "zentaro: " << error << '\n' << UsageText;
        return ExitUsage;
    }
    if (options.help) {
        std::cout << UsageText;
        return ExitDone;
    }
    if (options.version) {
        std::cout << ZentaroCaption << '\n';
        return ExitDone;
    }
    std::unique_ptr<X11Desktop> desktop = X11Desktop::Open(error);
    if (!desktop) {
        std::cerr << error << '\n';
        return ExitFailed;
    }
    gToolkitMessages = qInstallMessageHandler(ToolkitMessage);
    // The window is laid out in screen pixels and scales itself above 96 DPI.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // The program reads and drives X11 windows, its own among them: in a Wayland session its
    // window is an X11 one too, through XWayland, rather than whatever Qt would try first.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    SingleInstance instance(qEnvironmentVariable("DISPLAY").toStdString());
    // Why this start is not guarded, or not where the user would look, is told as it comes.
    std::size_t told = 0;
    const auto tellProblems = [&instance, &told] {
        for (; told < instance.Problems().size(); ++told) {
            const std::string& problem = instance.Problems()[told];
            std::cerr << "zentaro: " << problem << '\n';
            DebugLog("Single start: %s", problem.c_str());
        }
    };
    const bool claimed = instance.Claim();
    tellProblems();
    if (!claimed) {
        if (instance.CallRunning(RunningAnswerPatience)) {
            std::cout << "Zentaro is already running on this desktop: its window is brought to the front.\n";
            return ExitDone;
        }
        // Nothing answers for the lock's holder: it hangs, or cannot be told it is gone.
        const bool taken = instance.TakeOver();
        tellProblems();
        if (!taken) {
            std::cerr << "zentaro: another Zentaro holds " << instance.LockPath() << " but does not answer\n";
            return ExitFailed;
        }
    }
    // Only the session's Zentaro remembers a look: a second start changes nothing.
    std::vector<std::string> lookProblems;
    ChosenLook chosen = ReadChosenLook(options.look, true, lookProblems);
    const std::string& look = chosen.choice;
    for (const std::string& problem : lookProblems) {
        std::cerr << "zentaro: " << problem << '\n';
        DebugLog("%s", problem.c_str());
    }
    if (!look.empty()) DebugLog("reading the game with the look %s", look.c_str());

    std::unique_ptr<TraceLog> trace;
    if (!options.traceFile.empty()) {
        trace = std::make_unique<TraceLog>(options.traceFile);
        if (!trace->IsOpen()) {
            std::cerr << "zentaro: cannot open the trace file " << options.traceFile << '\n';
            return ExitFailed;
        }
    }
    const std::unique_ptr<QSocketNotifier> endOnSignals = EndOnSignals();
    QtEventLoop loop;
    // In a Wayland session the browser may be a Wayland window, which X11 programs cannot see:
    // the screen is then read through the desktop's screen cast, once no X11 browser shows the game.
    std::unique_ptr<WaylandDesktop> wayland;
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && !desktop->ScreenReadable())
        wayland = std::make_unique<WaylandDesktop>(*desktop, [&loop] { loop.PumpMessages(); });
    Desktop& session = wayland ? static_cast<Desktop&>(*wayland) : *desktop;
    std::unique_ptr<TracingDesktop> traced;
    if (trace) traced = std::make_unique<TracingDesktop>(session, loop, *trace);
    InstallPlatform(traced ? static_cast<Desktop*>(traced.get()) : &session, &loop);
    CBaseTemplateApp(options, trace.get(), &instance, MakeLookInUse(std::move(chosen.look))).InitInstance();
    return ExitDone;
}
