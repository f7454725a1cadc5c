#include "app/analyse/Analyse.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "discovery/GameLocation.h"
#include "discovery/GameWindow.h"
#include "game/Board.h"
#include "game/Engine.h"
#include "game/GameReading.h"
#include "game/GameScreen.h"
#include "game/ScreenSignature.h"
#include "game/ScreenState.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimEventLoop.h"

namespace {

// Six calls sweep the six parts of the window; one more covers a search that
// starts around an anchor remembered from before.
constexpr int FullSweepCalls = 7;
// The AutoPlay step polls the solver every 20 ms; 500 polls is 10 s of virtual time.
constexpr std::uint32_t SolverPollMs = 20;
constexpr int MaxSolverPolls = 500;
// Smallest window that counts as a browser showing the game (more than 450 × 400).
constexpr std::int32_t MinWindowWidth = 451;
constexpr std::int32_t MinWindowHeight = 401;
constexpr Size SimScreen{1920, 1080};

// A picture too small to count as a browser window is padded on the right and
// at the bottom, which leaves every window coordinate where it was. Each side
// grows only up to the smallest window's, so padding adds at most 450 columns
// and 400 rows, whatever the other side is.
Size WindowSize(const Bitmap& picture) {
    return {std::max(picture.width, MinWindowWidth), std::max(picture.height, MinWindowHeight)};
}

Bitmap WindowContents(const Bitmap& picture, Size window) {
    if (window.width == picture.width && window.height == picture.height) return picture;
    Bitmap padded(window.width, window.height);
    for (std::int32_t y = 0; y < picture.height; ++y)
        std::copy_n(picture.Row(y), picture.width, padded.Row(y));
    return padded;
}

ActionList WaitForSolver(SimEventLoop& loop, const Engine& engine, const ActionList& decided) {
    int polls = 0;
    while (engine.Busy() && polls < MaxSolverPolls) {
        loop.Advance(SolverPollMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++polls;
    }
    if (engine.Busy()) return decided;
    // Whether the solver handed back before Decide answered or during the wait,
    // the cycle ends up pressing the published point, if there is one.
    if (decided.empty() || decided == ActionList{PressTargetCode}) {
        return TargetValid(engine.TargetPoint.Load()) ? ActionList{PressTargetCode} : ActionList{};
    }
    return decided;
}

void ReadFound(GameScreen& screen, const ScreenSignature& signature, AnalyseResult& result) {
    for (std::size_t i = 0; i < signature.size() && i < screen.elementRects.size(); ++i) {
        if (signature[i] == ElementFound) {
            result.elementRects.emplace_back(ElementAt(i), screen.elementRects[i]);
        }
    }
    if (!screen.state.currentReading.empty()) {
        const mainType& record = screen.state.currentReading.front();
        result.reading =
            AnalyseReading{record.layoutNumber, record.choiceNumber, record.markerPoints, record.clickPoints};
    }
    if (screen.Kind() == ScreenKind::EndOfGame) {
        result.tokens = screen.ReadTokens();
        result.score = screen.ReadScore();
    }
}

}  // namespace

bool PictureSizeAllowed(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= MaxPictureSide && height <= MaxPictureSide &&
           width * height <= MaxPicturePixels;
}

std::string PictureTooLarge(std::int64_t width, std::int64_t height) {
    return std::to_string(width) + " × " + std::to_string(height) +
           " pixels is more than a screen can be (at most " + std::to_string(MaxPictureSide) +
           " pixels a side and " + std::to_string(MaxPicturePixels) + " pixels in all)";
}

AnalyseResult AnalysePicture(const Bitmap& picture, SharedLook look) {
    AnalyseResult result;
    result.signature = BlankSignature;
    if (picture.IsNull() || !PictureSizeAllowed(picture.width, picture.height)) return result;

    const Size window = WindowSize(picture);
    SimEventLoop loop;
    SimDesktop desktop(
        loop, Size{std::max(SimScreen.width, window.width), std::max(SimScreen.height, window.height)});
    SimDesktop::WindowSpec spec;
    spec.title = "Game - Chromium";
    spec.className = "Chromium";
    spec.instanceName = "chromium";
    spec.outer = Rect{0, 0, window.width, window.height};
    const WindowId id = desktop.AddWindow(spec);
    desktop.SetContents(id, WindowContents(picture, window));
    desktop.Activate(id);

    GameReading reading(desktop, loop, std::move(look));
    GameScreen& screen = reading.screen;
    Engine& engine = reading.engine;
    bool found = false;
    for (int call = 0; call < FullSweepCalls && !found; ++call) found = screen.FindGame();
    if (found) {
        const ScreenSignature signature = screen.BuildSignature();
        result.located = screen.IsLocated();
        result.screenKind = screen.Kind();
        result.origin = screen.origin;
        result.signature = signature;
        result.noGameCount = screen.locator.noGameCount;
        if (result.located) {
            ReadFound(screen, signature, result);
            result.actions =
                WaitForSolver(loop, engine, engine.Decide(signature, screen.state.currentReading));
            const Point target = engine.TargetPoint.Load();
            if (TargetValid(target)) result.target = target;
        }
    }
    return result;
}
