// Screen capture through the ScreenCast portal and PipeWire, at the size capture_bench reads
// through MIT-SHM (1280 × 800): what a tick pays once a new frame has come (LatestFrame into
// the last frame's pixel block, then the game window's rectangle copied out of it, as the
// window's snapshot is), and how long a change on the screen takes to reach LatestFrame.
// Needs a headless sway with XWayland, PipeWire and the portal, and runs as the session's user
// (scripts/bench.sh runs it inside scripts/with-sway.sh --portal --as-session-user). The bench
// shows an X11 window through XWayland and paints it a new colour before every frame it times.
// Besides the times: cpu_us, the processor time of one copy; crop_us, the real time of its crop
// alone (the rest is LatestFrame's copy of the whole monitor); receive_us, what our own PipeWire
// threads spend on a frame (its conversion to our pixels); portal_us, pipewire_us and sway_us,
// what the cast's other processes spend on a frame (sway's includes drawing the change); and
// latency_ms, the median time from the paint (X request sent) to LatestFrame having returned
// the new colour, a round trip through XWayland, sway, the portal's backend and PipeWire.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <systemd/sd-bus.h>
#include <time.h>

#include "platform/Bitmap.h"
#include "platform/wayland/ScreenCastSession.h"

namespace {
constexpr int Width = 1280;
constexpr int Height = 800;
constexpr std::size_t Bytes = std::size_t{Width} * Height * 4;
// The background sway paints where no window is.
constexpr std::uint32_t Background = 0x202020;
using Clock = std::chrono::steady_clock;

ScreenCastSession* gCast = nullptr;
Display* gDisplay = nullptr;
Window gWindow = 0;
GC gGc = nullptr;
int gLeft = 0, gTop = 0;  // the game window's rectangle on the cast monitor
pid_t gSway = 0, gPortal = 0, gPipeWire = 0;

std::int64_t ThreadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

std::int64_t TaskCpuNs(const std::string& task) {
    std::ifstream in(task + "/schedstat");
    std::int64_t ns = 0;
    return in >> ns ? ns : 0;
}

// Nanoseconds all threads of `pid` have run so far, leaving out thread `except`; 0 when they
// cannot be read.
std::int64_t ProcessCpuNs(pid_t pid, pid_t except = 0) {
    if (pid <= 0) return 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return 0;
    std::int64_t ns = 0;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.' || std::atoi(e->d_name) == except) continue;
        ns += TaskCpuNs(tasks + "/" + e->d_name);
    }
    closedir(dir);
    return ns;
}

// The process listening on the socket `path`.
pid_t ListenerOf(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || path.size() >= sizeof address.sun_path) {
        if (fd >= 0) close(fd);
        return 0;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ucred peer{};
    socklen_t size = sizeof peer;
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0;
    close(fd);
    return ok ? peer.pid : 0;
}

// The process that owns `name` on the session bus.
pid_t OwnerOnBus(const char* name) {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) return 0;
    sd_bus_message* reply = nullptr;
    std::uint32_t pid = 0;
    if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "GetConnectionUnixProcessID", nullptr, &reply, "s", name) >= 0) {
        sd_bus_message_read(reply, "u", &pid);
    }
    sd_bus_message_unref(reply);
    sd_bus_flush_close_unref(bus);
    return static_cast<pid_t>(pid);
}

// Each call a colour unlike the last one and unlike the background.
std::uint32_t NextColour() {
    static std::uint32_t state = 0x123456, last = 0;
    std::uint32_t colour = 0;
    do {
        state = state * 1664525u + 1013904223u;
        colour = (state >> 8) & 0xffffff;
    } while (colour == last || colour == Background);
    last = colour;
    return colour;
}

// The whole window in one colour, the request handled by XWayland when this returns.
void Paint(std::uint32_t colour) {
    XSetForeground(gDisplay, gGc, colour);
    XFillRectangle(gDisplay, gWindow, gGc, 0, 0, 8192, 8192);
    XSync(gDisplay, False);
}

// Waits for a frame after the `seen`th, polling as a tick would; false after `timeout`.
bool WaitForFrame(std::uint64_t seen, Clock::duration timeout) {
    const auto end = Clock::now() + timeout;
    while (gCast->FrameCount() <= seen) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

// The game window's snapshot out of the monitor's frame: its rows copied into the last
// snapshot's pixel block.
void CropInto(const Bitmap& frame, Bitmap& out) {
    out.SetSize(Width, Height);
    for (int y = 0; y < Height; ++y) {
        std::memcpy(out.Row(y), frame.Row(gTop + y) + gLeft, Width * sizeof(std::uint32_t));
    }
}

bool Shows(const Bitmap& snapshot, std::uint32_t colour) {
    return snapshot.At(0, 0) == colour && snapshot.At(Width / 2, Height / 2) == colour &&
           snapshot.At(Width - 1, Height - 1) == colour;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void BM_CastFrameToSnapshot(benchmark::State& state) {
    Bitmap frame, snapshot;
    std::vector<double> latencies;
    std::int64_t copyCpu = 0;
    double cropSeconds = 0;
    std::uint64_t seen = gCast->FrameCount(), stale = 0;
    const std::uint64_t firstFrame = seen;
    const pid_t self = getpid();
    const std::int64_t receive = ProcessCpuNs(self, self), portal = ProcessCpuNs(gPortal),
                       pipewire = ProcessCpuNs(gPipeWire), sway = ProcessCpuNs(gSway);
    for (auto _ : state) {
        const std::uint32_t colour = NextColour();
        const auto painted = Clock::now();
        Paint(colour);
        // Frames drawn before the paint may still come: only the one showing it is timed.
        bool shown = false;
        while (!shown) {
            if (!WaitForFrame(seen, std::chrono::seconds(5))) break;
            seen = gCast->FrameCount();
            const std::int64_t cpu = ThreadCpuNs();
            const auto start = Clock::now();
            gCast->LatestFrame(frame);
            const auto got = Clock::now();
            CropInto(frame, snapshot);
            const auto end = Clock::now();
            benchmark::DoNotOptimize(snapshot.pixels.data());
            benchmark::ClobberMemory();
            shown = Shows(snapshot, colour);
            if (!shown) {
                ++stale;
                continue;
            }
            copyCpu += ThreadCpuNs() - cpu;
            cropSeconds += std::chrono::duration<double>(end - got).count();
            state.SetIterationTime(std::chrono::duration<double>(end - start).count());
            latencies.push_back(std::chrono::duration<double, std::milli>(got - painted).count());
        }
        if (!shown) {
            state.SkipWithError("no frame showed the new colour within 5 s");
            break;
        }
    }
    const double frames = static_cast<double>(std::max<std::uint64_t>(1, gCast->FrameCount() - firstFrame));
    const auto perFrame = [&](std::int64_t startNs, std::int64_t nowNs) {
        return static_cast<double>(nowNs - startNs) / 1000.0 / frames;
    };
    state.counters["cpu_us"] = benchmark::Counter(copyCpu / 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["crop_us"] = benchmark::Counter(cropSeconds * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["receive_us"] = perFrame(receive, ProcessCpuNs(self, self));
    // A process not found has no figure rather than a nought.
    if (gPortal > 0) state.counters["portal_us"] = perFrame(portal, ProcessCpuNs(gPortal));
    if (gPipeWire > 0) state.counters["pipewire_us"] = perFrame(pipewire, ProcessCpuNs(gPipeWire));
    if (gSway > 0) state.counters["sway_us"] = perFrame(sway, ProcessCpuNs(gSway));
    state.counters["latency_ms"] = Median(latencies);
    state.counters["stale"] =
        benchmark::Counter(static_cast<double>(stale), benchmark::Counter::kAvgIterations);
    state.counters["monitor_w"] = frame.width;
    state.counters["monitor_h"] = frame.height;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Bytes));
}

BENCHMARK(BM_CastFrameToSnapshot)->Unit(benchmark::kMicrosecond)->UseManualTime();

// A window for the cast to show, mapped; sway tiles it over the monitor.
bool ShowWindow() {
    Display* d = gDisplay;
    gWindow = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, Width, Height, 0, 0, 0);
    XStoreName(d, gWindow, "cast bench");
    XMapWindow(d, gWindow);
    gGc = XCreateGC(d, gWindow, 0, nullptr);
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < end) {
        XWindowAttributes wa{};
        if (XGetWindowAttributes(d, gWindow, &wa) && wa.map_state == IsViewable) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Where the window lies on the monitor, once the cast shows it in `colour`: the snapshot's
// rectangle at its top left corner, which must show that colour all over.
bool PlaceSnapshot(std::uint32_t colour, std::string& reason) {
    Bitmap frame, snapshot;
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < end) {
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(gDisplay, gWindow, DefaultRootWindow(gDisplay), 0, 0, &x, &y, &child);
        if (gCast->LatestFrame(frame) && x >= 0 && y >= 0 && x + Width <= frame.width &&
            y + Height <= frame.height) {
            gLeft = x;
            gTop = y;
            CropInto(frame, snapshot);
            if (Shows(snapshot, colour)) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    reason = frame ? "the window's " + std::to_string(Width) + "x" + std::to_string(Height) +
                         " rectangle never showed its colour on the " + std::to_string(frame.width) + "x" +
                         std::to_string(frame.height) + " monitor"
                   : "the cast sent no frame";
    return false;
}
}  // namespace

int main(int argc, char** argv) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!runtime || !wayland) {
        std::fputs("cast_bench: run inside scripts/with-sway.sh --portal --as-session-user\n", stderr);
        return 1;
    }
    gDisplay = XOpenDisplay(nullptr);
    if (!gDisplay || !ShowWindow()) {
        std::fputs("cast_bench: no XWayland display, or the bench window did not appear\n", stderr);
        return 1;
    }
    ScreenCastSession cast;
    std::string reason;
    if (!cast.Start("", reason)) {
        std::fprintf(stderr, "cast_bench: the screen cast did not start: %s\n", reason.c_str());
        return 1;
    }
    gCast = &cast;
    const std::uint32_t first = NextColour();
    Paint(first);
    if (!PlaceSnapshot(first, reason)) {
        std::fprintf(stderr, "cast_bench: %s\n", reason.c_str());
        return 1;
    }
    gSway = ListenerOf(std::string(runtime) + "/" + wayland);
    gPipeWire = ListenerOf(std::string(runtime) + "/pipewire-0");
    gPortal = OwnerOnBus("org.freedesktop.impl.portal.desktop.wlr");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cast.Stop();
    XCloseDisplay(gDisplay);
    return 0;
}
