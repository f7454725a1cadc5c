#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "GameWindow.h"
#include "ZentaroProcess.h"
#include "support/GameScreens.h"

namespace {

constexpr Point Origin{400, 300};
constexpr Size WindowSize{1200, 860};
constexpr Point Marker{620, 520};
// Element 9's rectangle around the origin, where a press of the Play button lands.
constexpr Rect PlayArea{Origin.x - 18, Origin.y - 15, Origin.x + 97, Origin.y + 16};
// Where the user left the pointer; starting AutoPlay lifts it 25 pixels.
constexpr Point UserPointer{1700, 900};
constexpr Point LiftedPointer{1700, 875};
constexpr auto Patience = std::chrono::seconds(60);

GameScreenSpec ScreenOfKind(int kind) {
    GameScreenSpec spec;
    spec.kind = kind;
    spec.origin = Origin;
    spec.window = WindowSize;
    return spec;
}

// Polls until `done` holds or the limit passes.
bool Eventually(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + Patience;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

std::optional<int> NumberAfter(const std::string& line, const std::string& key) {
    const auto at = line.find("\"" + key + "\":");
    if (at == std::string::npos) return std::nullopt;
    return std::atoi(line.c_str() + at + key.size() + 3);
}

struct TracedClick {
    Point screen;
    std::string button;
};

// The complete lines of the trace, split into ticks and clicks.
struct Trace {
    std::vector<std::string> ticks;
    std::vector<TracedClick> clicks;

    explicit Trace(const std::filesystem::path& path) {
        for (const std::string& line : ReadLines(path)) {
            if (line.empty() || line.back() != '}') continue;
            if (line.find(R"("kind":"click")") != std::string::npos) {
                const bool left = line.find(R"("button":"left")") != std::string::npos;
                clicks.push_back({{NumberAfter(line, "x").value_or(-1), NumberAfter(line, "y").value_or(-1)},
                                  left ? "left" : "right"});
            } else {
                ticks.push_back(line);
            }
        }
    }
    bool HasTick(const std::string& a, const std::string& b = "") const {
        for (const std::string& t : ticks) {
            if (t.find(a) != std::string::npos && t.find(b) != std::string::npos) return true;
        }
        return false;
    }
};

// The test's own view of the display.
class Probe {
public:
    Probe() : display_(XOpenDisplay(nullptr)) {}
    ~Probe() {
        if (display_) XCloseDisplay(display_);
    }
    Display* display() const { return display_; }
    Window root() const { return DefaultRootWindow(display_); }

    Point ClientOrigin(Window w) {
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(display_, w, root(), 0, 0, &x, &y, &child);
        return {x, y};
    }
    Point Pointer() {
        Window r, c;
        int x = 0, y = 0, wx, wy;
        unsigned mask;
        XQueryPointer(display_, root(), &r, &c, &x, &y, &wx, &wy, &mask);
        return {x, y};
    }
    void Warp(Point p) {
        XWarpPointer(display_, None, root(), 0, 0, 0, 0, p.x, p.y);
        XSync(display_, False);
    }
    bool Viewable(Window w) {
        XWindowAttributes a;
        return XGetWindowAttributes(display_, w, &a) && a.map_state == IsViewable;
    }
    // The managed client window with this title, or 0.
    Window ClientTitled(const std::string& title) {
        Atom type;
        int format;
        unsigned long count = 0, after;
        unsigned char* data = nullptr;
        const Atom list = XInternAtom(display_, "_NET_CLIENT_LIST", False);
        if (XGetWindowProperty(display_, root(), list, 0, 1024, False, XA_WINDOW, &type, &format, &count,
                               &after, &data) != Success ||
            !data) {
            return 0;
        }
        Window found = 0;
        const auto* windows = reinterpret_cast<const Window*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            if (XFetchName(display_, windows[i], &name) && name) {
                if (title == name) found = windows[i];
                XFree(name);
            }
        }
        XFree(data);
        return found;
    }
    void Move(Window w, Point p) {
        XMoveWindow(display_, w, p.x, p.y);
        XSync(display_, False);
    }

private:
    Display* display_;
};

}  // namespace

TEST(ZentaroEndToEnd, AutoPlayFindsTheGameWindowAndClicksTheDecidedTargets) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (scripts/with-x.sh)";
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zen_app_e2e_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path tracePath = folder / "trace.jsonl";

    GameScreenSpec board = ScreenOfKind(1);
    board.layoutNumber = 2;
    board.markers = {Marker};
    GameScreenSpec end = ScreenOfKind(4);
    end.score = 1500;
    end.tokens = 20;
    GameWindow game(ComposeGameScreen(board), ComposeGameScreen(end), Marker, PlayArea);
    Probe probe;
    ASSERT_NE(probe.display(), nullptr);
    ASSERT_TRUE(Eventually([&] { return probe.Viewable(game.id()); }));
    probe.Warp(UserPointer);

    ZentaroProcess zentaro(folder, {"--autoplay", "--trace", tracePath.string()});
    // Keep the program's own window off the game.
    Window own = 0;
    ASSERT_TRUE(Eventually([&] { return (own = probe.ClientTitled("Zentaro 1.3 - Pogo version")) != 0; }))
        << zentaro.Output();
    probe.Move(own, {1600, 60});

    EXPECT_TRUE(Eventually([&] {
        return Trace(tracePath).HasTick(R"("timer":104)", R"("Monitoring game...")");
    })) << zentaro.Output();
    EXPECT_TRUE(Eventually([&] { return Trace(tracePath).HasTick(R"("status":"Playing...")"); }));
    ASSERT_TRUE(Eventually([&] { return game.GamesStarted() >= 1; })) << "the marker, then Play";

    // The tick that pressed Play writes its line once its clicks are done.
    EXPECT_TRUE(Eventually([&] { return Trace(tracePath).HasTick(R"("timer":105)", R"("actions":[9])"); }));

    const Point client = probe.ClientOrigin(game.id());
    const std::vector<GameWindow::Click> received = game.Clicks();
    const Trace trace(tracePath);
    ASSERT_GE(received.size(), 2u);
    EXPECT_EQ(received[0].at, Marker) << "the target decided on the board";
    EXPECT_EQ(received[0].button, static_cast<unsigned>(Button1));
    const Point play = received.back().at;
    EXPECT_TRUE(play.x >= PlayArea.left && play.x < PlayArea.right && play.y >= PlayArea.top &&
                play.y < PlayArea.bottom)
        << "the Play button decided on the end-of-game screen";
    EXPECT_TRUE(trace.HasTick(R"("timer":105)", R"("actions":[13])"));

    // Every click the program made arrived in the game window where it was aimed.
    ASSERT_GE(trace.clicks.size(), received.size());
    for (std::size_t i = 0; i < received.size(); ++i) {
        EXPECT_EQ(trace.clicks[i].screen, (Point{client.x + received[i].at.x, client.y + received[i].at.y}))
            << i;
        EXPECT_EQ(trace.clicks[i].button, "left");
    }
    EXPECT_TRUE(Eventually([&] { return probe.Pointer() == LiftedPointer; })) << "the cursor is put back";
    EXPECT_TRUE(zentaro.Running()) << zentaro.Output();
    std::filesystem::remove_all(folder);
}
