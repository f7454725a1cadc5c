#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>

#include "app/BaseTemplateApp.h"
#include "app/CommandLine.h"
#include "app/Trace.h"
#include "app/TracingDesktop.h"
#include "app/analyse/Analyse.h"
#include "app/analyse/Teach.h"
#include "game/Look.h"
#include "platform/DebugLog.h"
#include "platform/Platform.h"
#include "platform/Version.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/x11/X11Desktop.h"

namespace {
constexpr int ExitDone = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;
}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (std::find(args.begin(), args.end(), "--analyse") != args.end())
        return RunAnalyse(args, std::cout, std::cerr);
    if (std::find(args.begin(), args.end(), "--teach") != args.end())
        return RunTeach(args, std::cout, std::cerr);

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
    std::vector<std::string> lookProblems;
    const std::string look = UseChosenLook(options.look, true, lookProblems);
    for (const std::string& problem : lookProblems) {
        std::cerr << "zentaro: " << problem << '\n';
        DebugLog("%s", problem.c_str());
    }
    if (!look.empty()) DebugLog("reading the game with the look %s", look.c_str());

    std::unique_ptr<X11Desktop> desktop = X11Desktop::Open(error);
    if (!desktop) {
        std::cerr << error << '\n';
        return ExitFailed;
    }
    std::unique_ptr<TraceLog> trace;
    if (!options.traceFile.empty()) {
        trace = std::make_unique<TraceLog>(options.traceFile);
        if (!trace->IsOpen()) {
            std::cerr << "zentaro: cannot open the trace file " << options.traceFile << '\n';
            return ExitFailed;
        }
    }
    QtEventLoop loop;
    std::unique_ptr<TracingDesktop> traced;
    if (trace) traced = std::make_unique<TracingDesktop>(*desktop, loop, *trace);
    InstallPlatform(traced ? static_cast<Desktop*>(traced.get()) : desktop.get(), &loop);

    // The window is laid out in screen pixels and scales itself above 96 DPI.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication application(argc, argv);
    CBaseTemplateApp(options, trace.get()).InitInstance();
    return ExitDone;
}
