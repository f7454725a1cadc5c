// How long locating and reading the game takes on a full-HD window of the
// simulated desktop: one located tick (FindGame + BuildSignature + Decide) on
// the board screen, the screen copy that each of them includes, and one sweep
// call over a quarter of a window without a game.
#include <cstdint>

#include <benchmark/benchmark.h>

#include "discovery/GameLocation.h"
#include "discovery/GameWindow.h"
#include "fixtures/GameScreens.h"
#include "game/Engine.h"
#include "game/GameScreen.h"
#include "imaging/Search.h"
#include "platform/Platform.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimEventLoop.h"

namespace {

constexpr Size FullHd{1920, 1080};

void WaitForSolver(const Engine& engine) {
    while (engine.Busy()) {
    }
}

Bitmap BoardScreen() {
    GameScreenSpec spec;
    spec.kind = ScreenKind::Board;
    spec.origin = Point{700, 350};
    spec.window = FullHd;
    spec.layoutNumber = 3;
    spec.choiceNumber = 2;
    spec.markers = {Point{900, 500}, Point{1100, 600}};
    return ComposeGameScreen(spec);
}

// Coloured noise: no template matches it and no search can stop early on a flat area.
Bitmap NoiseScreen() {
    Bitmap screen(FullHd.width, FullHd.height);
    std::uint32_t state = 12345;
    for (auto& pixel : screen.pixels) {
        state = state * 1664525u + 1013904223u;
        pixel = state >> 8;
    }
    return screen;
}

void StartAfresh(GameScreen& screen) { screen.locator.Reset(); }

void LocatedTick(benchmark::State& state) {
    SimEventLoop loop;
    SimDesktop desktop(loop, FullHd);
    InstallPlatform(&desktop, &loop);
    GameWindowSpec windowSpec;
    windowSpec.topLeft = Point{0, 0};
    desktop.Activate(AddGameWindow(desktop, BoardScreen(), windowSpec));
    {
        GameScreen screen(desktop, loop);
        Engine engine;
        for (int call = 0; call < 7 && !screen.FindGame(); ++call) {
        }
        if (!screen.IsLocated()) state.SkipWithError("the board screen was not located");
        for (auto _ : state) {
            const ScreenSignature signature = screen.BuildSignature();
            benchmark::DoNotOptimize(engine.Decide(signature, screen.state.currentReading));
        }
        WaitForSolver(engine);
    }
    InstallPlatform(nullptr, nullptr);
}
BENCHMARK(LocatedTick)->Unit(benchmark::kMillisecond);

// The simulated screen copy alone, which every FindGame takes once: the part of
// a tick that the real backend does with a shared-memory copy instead.
void WindowSnapshotOnly(benchmark::State& state) {
    SimEventLoop loop;
    SimDesktop desktop(loop, FullHd);
    InstallPlatform(&desktop, &loop);
    GameWindowSpec windowSpec;
    windowSpec.topLeft = Point{0, 0};
    const WindowId window = AddGameWindow(desktop, BoardScreen(), windowSpec);
    Sight sight(desktop);
    for (auto _ : state) {
        sight.Take(window);
        benchmark::DoNotOptimize(sight.Snapshot().pixels.data());
    }
    InstallPlatform(nullptr, nullptr);
}
BENCHMARK(WindowSnapshotOnly)->Unit(benchmark::kMillisecond);

// Phase 1, the top-left quarter, is the largest region a sweep call searches.
void SweepCallFindingNothing(benchmark::State& state) {
    SimEventLoop loop;
    SimDesktop desktop(loop, FullHd);
    InstallPlatform(&desktop, &loop);
    GameWindowSpec windowSpec;
    windowSpec.topLeft = Point{0, 0};
    desktop.Activate(AddGameWindow(desktop, NoiseScreen(), windowSpec));
    {
        GameScreen screen(desktop, loop);
        for (auto _ : state) {
            StartAfresh(screen);
            benchmark::DoNotOptimize(screen.FindGame());
        }
    }
    InstallPlatform(nullptr, nullptr);
}
BENCHMARK(SweepCallFindingNothing)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
