// The monitor tick's look for the bug-report window among 60 other top-level windows:
// FindTopLevel, which reads each window's class once, against reading every window's
// class on every call. Needs an X display with a window manager (scripts/bench.sh).
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>

#include "platform/x11/X11Desktop.h"

namespace {
constexpr int OtherWindows = 60;

X11Desktop* gDesktop = nullptr;

void ShowWindows(Display* d) {
    for (int i = 0; i < OtherWindows; ++i) {
        const Window w =
            XCreateSimpleWindow(d, DefaultRootWindow(d), 10 + i, 10 + i, 200, 100, 0, 0, 0xffffff);
        std::string name = "bench" + std::to_string(i);
        std::string cls = "BenchWindow";
        XClassHint hint{name.data(), cls.data()};
        XSetClassHint(d, w, &hint);
        XStoreName(d, w, name.c_str());
        XMapWindow(d, w);
    }
    XSync(d, False);
}

void FindTopLevelReadingClassesOnce(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(gDesktop->FindTopLevel("libBRDlg", "Send Bug Report"));
    state.counters["windows"] = static_cast<double>(gDesktop->TopLevelWindows().size());
}
BENCHMARK(FindTopLevelReadingClassesOnce)->Unit(benchmark::kMicrosecond);

// What the look cost before: every window's class read on every call.
void ReadingEveryClassEachTime(benchmark::State& state) {
    for (auto _ : state) {
        WindowId found = NoWindow;
        for (WindowId w : gDesktop->TopLevelWindows())
            if (gDesktop->ClassName(w) == "libBRDlg" && gDesktop->Title(w) == "Send Bug Report") found = w;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(ReadingEveryClassEachTime)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv) {
    Display* d = XOpenDisplay(nullptr);
    std::string error;
    std::unique_ptr<X11Desktop> desktop = X11Desktop::Open(error);
    if (!d || !desktop) {
        std::fprintf(stderr, "find_window_bench: %s\n", d ? error.c_str() : "no X display");
        return 1;
    }
    gDesktop = desktop.get();
    ShowWindows(d);
    // The window manager lists the windows once it has taken them in.
    for (int i = 0; i < 200 && gDesktop->TopLevelWindows().size() < OtherWindows; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    XCloseDisplay(d);
    return 0;
}
