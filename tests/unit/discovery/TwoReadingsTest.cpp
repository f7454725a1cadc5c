// Two readings side by side in one process: each over a desktop of its own, with a sight and a
// locator of its own, reads exactly what it reads alone, and one dropped leaves the other as it was.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "discovery/GameLocation.h"
#include "fixtures/GameScreens.h"
#include "fixtures/ValuePrinters.h"
#include "imaging/Search.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimEventLoop.h"

namespace {

// What one call of FindGame found, and the pixels it read.
struct Found {
    bool located = false;
    WindowId window = NoWindow;
    Point origin{};
    ScreenKind kind = ScreenKind::NotFound;
    PixelBlock pixels;
    friend bool operator==(const Found&, const Found&) = default;
};

// One reading of one simulated desktop showing one screen.
struct Reading {
    explicit Reading(const GameScreenSpec& spec) { AddGameWindow(desktop, ComposeGameScreen(spec)); }

    Found Locate() {
        Found found;
        found.located = FindGame(locator, window, origin, {});
        found.window = window;
        found.origin = origin;
        found.kind = locator.screenKind;
        found.pixels = sight.Snapshot().pixels;
        return found;
    }

    SimEventLoop loop;
    SimDesktop desktop{loop};
    Sight sight{desktop};
    GameLocator locator{sight, loop};
    WindowId window = NoWindow;
    Point origin{};
};

GameScreenSpec Board() {
    GameScreenSpec spec;
    spec.kind = ScreenKind::Board;
    spec.origin = {300, 300};
    spec.layoutNumber = 3;
    return spec;
}

GameScreenSpec EndOfGame() {
    GameScreenSpec spec;
    spec.kind = ScreenKind::EndOfGame;
    spec.origin = {620, 420};
    spec.score = 950;
    return spec;
}

// Seven calls: the six sweep phases, then one around the anchor found.
constexpr int Calls = 7;

std::vector<Found> Alone(const GameScreenSpec& spec) {
    Reading reading(spec);
    std::vector<Found> calls;
    for (int i = 0; i < Calls; ++i) calls.push_back(reading.Locate());
    return calls;
}

TEST(TwoReadings, EachReadsWhatItReadsAlone) {
    const std::vector<Found> board = Alone(Board());
    const std::vector<Found> end = Alone(EndOfGame());
    ASSERT_TRUE(board.back().located);
    ASSERT_TRUE(end.back().located);
    EXPECT_EQ(board.back().kind, ScreenKind::Board);
    EXPECT_EQ(board.back().origin, (Point{300, 300}));
    EXPECT_EQ(end.back().kind, ScreenKind::EndOfGame);
    EXPECT_EQ(end.back().origin, (Point{620, 420}));

    Reading first(Board()), second(EndOfGame());
    for (int i = 0; i < Calls; ++i) {
        EXPECT_EQ(first.Locate(), board[static_cast<std::size_t>(i)]) << "call " << i + 1;
        EXPECT_EQ(second.Locate(), end[static_cast<std::size_t>(i)]) << "call " << i + 1;
    }
}

TEST(TwoReadings, DroppingOneLeavesTheOtherUntouched) {
    auto first = std::make_unique<Reading>(Board());
    Reading second(EndOfGame());
    Found located;
    for (int i = 0; i < Calls; ++i) {
        first->Locate();
        located = second.Locate();
    }
    ASSERT_TRUE(located.located);
    const std::uint64_t version = second.sight.SnapshotVersion();
    const FindGameState state = second.locator.state;

    // Mid-reading: the first one goes with its anchor search half done.
    first->Locate();
    first.reset();

    EXPECT_EQ(second.sight.SnapshotVersion(), version);
    EXPECT_EQ(second.locator.state.LastAnchor, state.LastAnchor);
    EXPECT_EQ(second.locator.state.SearchPhase, state.SearchPhase);
    EXPECT_EQ(second.locator.screenKind, ScreenKind::EndOfGame);
    // The same pixels: the last anchor search holds and is taken again.
    EXPECT_EQ(second.Locate(), located);
    EXPECT_EQ(second.sight.SnapshotVersion(), version);
}

}  // namespace
