#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "EndToEnd.h"
#include "GameWindow.h"
#include "ZentaroProcess.h"

namespace {

// Where the user left the pointer; starting AutoPlay lifts it 25 pixels.
constexpr Point UserPointer{1700, 900};
constexpr Point LiftedPointer{1700, 875};

bool Inside(Point p, const Rect& r) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

TEST(ZentaroEndToEnd, AutoPlayFindsTheGameWindowAndClicksTheDecidedTargets) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (scripts/with-x.sh)";
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zen_app_e2e_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path tracePath = folder / "trace.jsonl";

    const PlayedGame played = TestGame();
    const Rect playArea = PlayButtonClickArea(played.end);
    GameWindow game(played);
    Probe probe;
    ASSERT_NE(probe.display(), nullptr);
    ASSERT_TRUE(Eventually([&] { return probe.Viewable(game.id()); }));
    probe.Warp(UserPointer);

    ZentaroProcess zentaro(folder, {"--autoplay", "--trace", tracePath.string()});
    // Keep the program's own window off the game.
    Window own = 0;
    ASSERT_TRUE(Eventually([&] { return (own = probe.ClientTitled(ZentaroCaption)) != 0; }))
        << zentaro.Output();
    probe.Move(own, {1600, 60});

    EXPECT_TRUE(Eventually([&] {
        return Trace(tracePath).HasTick(R"("timer":104)", R"("Monitoring game...")");
    })) << zentaro.Output();
    EXPECT_TRUE(Eventually([&] { return Trace(tracePath).HasTick(R"("status":"Playing...")"); }));
    ASSERT_TRUE(Eventually([&] { return game.GamesStarted() >= 1; })) << "the marker, then Play";

    // The tick that pressed Play writes its line once its clicks are done.
    EXPECT_TRUE(Eventually([&] { return Trace(tracePath).HasTick(R"("timer":105)", R"("actions":[9])"); }));

    // AutoPlay plays on while the test looks: the first two clicks are the ones of
    // the first game, however many have come since.
    const Point client = probe.ClientOrigin(game.id());
    const std::vector<GameWindow::Click> received = game.Clicks();
    const Trace trace(tracePath);
    ASSERT_GE(received.size(), 2u);
    EXPECT_EQ(received[0].at, played.marker) << "the target decided on the board";
    EXPECT_EQ(received[0].button, static_cast<unsigned>(Button1));
    EXPECT_TRUE(Inside(received[1].at, playArea))
        << "the Play button decided on the end-of-game screen: " << received[1].at.x << ", "
        << received[1].at.y;
    EXPECT_EQ(received[1].button, static_cast<unsigned>(Button1));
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
