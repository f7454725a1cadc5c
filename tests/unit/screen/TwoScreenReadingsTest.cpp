// Two whole readings side by side in one process, each a screen model and an engine over a
// desktop of its own, each with a look of its own: tick by tick each reads and decides exactly
// what it does alone, and one dropped leaves the other reading on as before.
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/GameScreens.h"
#include "game/Engine.h"
#include "game/GameReading.h"
#include "game/GameScreen.h"
#include "game/Look.h"
#include "game/LookInUse.h"
#include "imaging/Search.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimEventLoop.h"

namespace {

struct Reading {
    explicit Reading(const GameScreenSpec& spec, const Look& look = {})
        : reading(desktop, loop, MakeLookInUse(look)) {
        desktop.TrackDrawing(true);
        window = AddGameWindow(desktop, ComposeGameScreen(spec));
        desktop.Activate(window);
    }

    // One tick: what was read and decided, in words.
    std::string Tick() {
        const ScreenSignature signature = screen.BuildSignature();
        ActionList actions = engine.Decide(signature, screen.state.currentReading);
        while (engine.Busy()) std::this_thread::yield();
        if (actions.empty() && TargetValid(engine.TargetPoint.Load())) actions = {PressTargetCode};
        std::string out = signature + " kind " + std::to_string(ToNumber(screen.Kind())) + " origin " +
                          std::to_string(screen.origin.x) + "," + std::to_string(screen.origin.y);
        for (const Rect& r : screen.elementRects)
            out += " " + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                   std::to_string(r.right) + "," + std::to_string(r.bottom);
        for (const mainType& r : screen.state.currentReading) {
            out += " layout " + std::to_string(r.layoutNumber) + " choice " + std::to_string(r.choiceNumber);
            for (const Point& p : r.markerPoints)
                out += " marker " + std::to_string(p.x) + "," + std::to_string(p.y);
        }
        out += " actions";
        for (const std::int32_t a : actions) out += " " + std::to_string(a);
        const Point target = engine.TargetPoint.Load();
        out += " target " + std::to_string(target.x) + "," + std::to_string(target.y);
        out += " board " + std::to_string(screen.state.boardPicture.width) + "x" +
               std::to_string(screen.state.boardPicture.height);
        loop.Advance(500);
        return out;
    }

    SimEventLoop loop;
    SimDesktop desktop{loop};
    GameReading reading;
    GameScreen& screen = reading.screen;
    Engine& engine = reading.engine;
    WindowId window = NoWindow;
};

GameScreenSpec Board() {
    GameScreenSpec spec;
    spec.kind = ScreenKind::Board;
    spec.origin = {300, 300};
    spec.layoutNumber = 3;
    spec.choiceNumber = 2;
    return spec;
}

// A board whose anchor shows in a shade of its own, which only a look taught from it finds.
GameScreenSpec OtherLookBoardWithMarker() {
    GameScreenSpec spec;
    spec.kind = ScreenKind::Board;
    spec.origin = {420, 260};
    spec.layoutNumber = 4;
    spec.choiceNumber = 1;
    spec.markers = {{420 + 200, 260 + 150}};
    spec.anchorChange.shade = 90;
    return spec;
}

// The look taught from that board: its anchor (168, 17 x 17 about the origin) as it shows there.
Look OtherLook() {
    const Bitmap screen = ComposeGameScreen(OtherLookBoardWithMarker());
    Look look;
    look.pictures[168] = CopyBitmapRegion(screen, 420 - 8, 260 - 8, 420 + 8, 260 + 8);
    return look;
}

constexpr int Ticks = 10;

std::vector<std::string> Alone(const GameScreenSpec& spec, const Look& look = {}) {
    Reading reading(spec, look);
    std::vector<std::string> ticks;
    for (int i = 0; i < Ticks; ++i) ticks.push_back(reading.Tick());
    return ticks;
}

TEST(TwoScreenReadings, EachReadsAndDecidesWhatItDoesAlone) {
    const std::vector<std::string> first = Alone(Board());
    const std::vector<std::string> second = Alone(OtherLookBoardWithMarker(), OtherLook());
    ASSERT_NE(first.back(), second.back());
    ASSERT_NE(first.back().find("layout 3 choice 2"), std::string::npos) << first.back();
    ASSERT_NE(second.back().find("kind 1 origin 420,260"), std::string::npos) << second.back();
    ASSERT_NE(second.back().find("marker 620,410"), std::string::npos) << second.back();
    ASSERT_NE(Alone(OtherLookBoardWithMarker()).back().find("kind 0 "), std::string::npos)
        << "Zentaro's own look does not find the other board";

    Reading one(Board()), two(OtherLookBoardWithMarker(), OtherLook());
    for (int i = 0; i < Ticks; ++i) {
        EXPECT_EQ(one.Tick(), first[static_cast<std::size_t>(i)]) << "tick " << i + 1;
        EXPECT_EQ(two.Tick(), second[static_cast<std::size_t>(i)]) << "tick " << i + 1;
    }
}

TEST(TwoScreenReadings, DroppingOneMidReadingLeavesTheOtherAsItWas) {
    // The one that stays keeps its solver's point from tick to tick; the one dropped has a marker.
    const std::vector<std::string> second = Alone(Board());
    auto one = std::make_unique<Reading>(OtherLookBoardWithMarker(), OtherLook());
    Reading two(Board());
    for (int i = 0; i < Ticks; ++i) {
        if (i == Ticks / 2) one.reset();
        if (one) one->Tick();
        EXPECT_EQ(two.Tick(), second[static_cast<std::size_t>(i)]) << "tick " << i + 1;
    }
}

}  // namespace
