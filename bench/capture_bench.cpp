// Screen capture of a 1280 × 800 window through MIT-SHM and through XGetImage,
// against the floor of any capture through the X server (one bare XShmGetImage of
// the same rectangle into a segment made once) and a plain memcpy of the same
// number of bytes. Needs an X display (scripts/bench.sh runs it under Xvfb); the
// goal is a capture within 1.2× of the floor.
// Besides the times, each reports cpu_us: the processor time one call costs, the
// X server's part (server_us) included, which a busy machine does not inflate as
// it does the real time of two processes that wait for each other.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include "platform/x11/X11Desktop.h"

namespace {
constexpr int Width = 1280;
constexpr int Height = 800;
constexpr std::size_t Bytes = std::size_t{Width} * Height * 4;

X11Desktop* gDesktop = nullptr;
Display* gClientDisplay = nullptr;
Rect gClient;
pid_t gServer = 0;

std::int64_t OwnCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

// Nanoseconds the X server has run so far; 0 when it cannot be read.
std::int64_t ServerCpuNs() {
    std::ifstream in("/proc/" + std::to_string(gServer) + "/schedstat");
    std::int64_t ns = 0;
    return gServer > 0 && in >> ns ? ns : 0;
}

// The X server at the other end of the connection.
pid_t ServerOf(Display* d) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(ConnectionNumber(d), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 ? peer.pid : 0;
}

// Processor time per iteration, ours and the server's together and the server's alone,
// from the marks taken around the loop.
void ReportCpu(benchmark::State& state, std::int64_t ownStart, std::int64_t serverStart) {
    const double server = static_cast<double>(ServerCpuNs() - serverStart);
    const double own = static_cast<double>(OwnCpuNs() - ownStart);
    state.counters["cpu_us"] =
        benchmark::Counter((own + server) / 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["server_us"] = benchmark::Counter(server / 1000.0, benchmark::Counter::kAvgIterations);
}

// A mapped window showing a gradient, so that the capture copies real pixels.
bool ShowWindow(Display* d) {
    const int screen = DefaultScreen(d);
    Pixmap pixmap = XCreatePixmap(d, RootWindow(d, screen), Width, Height, DefaultDepth(d, screen));
    GC gc = XCreateGC(d, pixmap, 0, nullptr);
    for (int y = 0; y < Height; y += 8) {
        XSetForeground(d, gc, (static_cast<unsigned long>(y & 0xff) << 8) | 0x400080);
        XFillRectangle(d, pixmap, gc, 0, y, Width, 8);
    }
    XFreeGC(d, gc);
    XSetWindowAttributes a{};
    a.background_pixmap = pixmap;
    Window w = XCreateWindow(d, RootWindow(d, screen), 100, 100, Width, Height, 0, CopyFromParent,
                             InputOutput, CopyFromParent, CWBackPixmap, &a);
    XFreePixmap(d, pixmap);
    XStoreName(d, w, "capture bench");
    XMapWindow(d, w);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        XWindowAttributes wa{};
        if (XGetWindowAttributes(d, w, &wa) && wa.map_state == IsViewable) {
            int x = 0, y = 0;
            Window child = 0;
            XTranslateCoordinates(d, w, RootWindow(d, screen), 0, 0, &x, &y, &child);
            gClient = {x, y, x + Width, y + Height};
            return true;
        }
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, 20);
        XEventsQueued(d, QueuedAfterReading);
    }
    return false;
}

void Capture(benchmark::State& state, bool shm) {
    gDesktop->UseSharedMemory(shm);
    if (gDesktop->SharedMemoryInUse() != shm) {
        state.SkipWithError("MIT-SHM is not available");
        return;
    }
    // As each tick's window snapshot is taken: into the last one's pixel block.
    Bitmap b;
    const std::int64_t own = OwnCpuNs(), server = ServerCpuNs();
    for (auto _ : state) {
        gDesktop->SnapshotInto(b, gClient.left, gClient.top, Width, Height);
        benchmark::DoNotOptimize(b.pixels.data());
        benchmark::ClobberMemory();
    }
    ReportCpu(state, own, server);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Bytes));
}

void BM_CaptureShm(benchmark::State& state) { Capture(state, true); }
void BM_CaptureGetImage(benchmark::State& state) { Capture(state, false); }

// The same rectangle of the root with nothing around the request: a segment made and
// attached once, on a connection of its own, and one XShmGetImage a capture.
void BM_ShmGetImageFloor(benchmark::State& state) {
    Display* d = gClientDisplay;
    const int screen = DefaultScreen(d);
    XShmSegmentInfo segment{};
    XImage* image =
        XShmCreateImage(d, DefaultVisual(d, screen), static_cast<unsigned>(DefaultDepth(d, screen)), ZPixmap,
                        nullptr, &segment, Width, Height);
    if (!image || !XShmQueryExtension(d)) {
        state.SkipWithError("MIT-SHM is not available");
        return;
    }
    segment.shmid =
        shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * Height, IPC_CREAT | 0600);
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = False;
    XShmAttach(d, &segment);
    XSync(d, False);
    shmctl(segment.shmid, IPC_RMID, nullptr);
    const std::int64_t own = OwnCpuNs(), server = ServerCpuNs();
    for (auto _ : state) {
        XShmGetImage(d, RootWindow(d, screen), image, gClient.left, gClient.top, AllPlanes);
        benchmark::DoNotOptimize(image->data);
        benchmark::ClobberMemory();
    }
    ReportCpu(state, own, server);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Bytes));
    XShmDetach(d, &segment);
    XSync(d, False);
    XDestroyImage(image);
    shmdt(segment.shmaddr);
}

void BM_Memcpy(benchmark::State& state) {
    std::vector<std::uint32_t> from(Bytes / 4, 0x123456), to(Bytes / 4);
    const std::int64_t own = OwnCpuNs();
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), Bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    ReportCpu(state, own, ServerCpuNs());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Bytes));
}

BENCHMARK(BM_CaptureShm)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CaptureGetImage)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ShmGetImageFloor)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond)->UseRealTime();
}  // namespace

int main(int argc, char** argv) {
    std::string error;
    std::unique_ptr<X11Desktop> desktop = X11Desktop::Open(error);
    if (!desktop) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    Display* client = XOpenDisplay(nullptr);
    if (!client || !ShowWindow(client)) {
        std::fputs("capture_bench: the bench window did not appear\n", stderr);
        return 1;
    }
    gDesktop = desktop.get();
    gClientDisplay = client;
    gServer = ServerOf(client);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    XCloseDisplay(client);
    return 0;
}
