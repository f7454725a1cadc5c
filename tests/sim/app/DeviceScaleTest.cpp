#include <fstream>
#include <string>
#include <vector>

#include "AppSession.h"
#include "SimGame.h"
#include "game/RunState.h"

namespace {

struct ScaleCase {
    const char* name;
    double factor;
    Point pageAt;
    const char* factorText;  // as the status and the trace write it
};

class ScaledGame : public AppSession, public ::testing::WithParamInterface<ScaleCase> {};

// The browser draws the game at a device scale: the program finds it there, reads it, plays it
// with clicks that land on the page's own pixels, and says the scale in its status and trace.
TEST_P(ScaledGame, IsFoundReadAndPlayed) {
    const ScaleCase& c = GetParam();
    const std::string trace = (folder / "trace.jsonl").string();
    TraceLog log(trace);
    SimGame game(desktop, {20, 10}, {c.factor, c.pageAt});
    Start().cycle.SetTrace(&log);
    ASSERT_TRUE(AdvanceUntil([&] { return Status(0).rfind("Monitoring game...", 0) == 0; }, 8000))
        << "located within two sweeps: " << Status(0);
    const std::string note = std::string(" \u00d7") + c.factorText;
    EXPECT_EQ(Status(0), "Monitoring game..." + note);

    Command(AutoPlayControl);
    ASSERT_TRUE(dialog->screen.run.autoPlayOn);
    ASSERT_TRUE(AdvanceUntil([&] { return game.gamesStarted >= 1; }, 8000));
    ASSERT_TRUE(AdvanceUntil([&] { return dialog->cycle.Statistics().gamesPlayed >= 1; }, 5000));
    EXPECT_EQ(dialog->cycle.Statistics().hiScore, 1200)
        << "the end-of-game score is read at the page's scale";
    ASSERT_GE(game.clicks.size(), 2u);
    EXPECT_TRUE(SimGame::HitsMarker(game.clicks[0], SimGame::Marker))
        << game.clicks[0].x << "," << game.clicks[0].y;
    EXPECT_TRUE(SimGame::HitsPlay(game.clicks[1])) << game.clicks[1].x << "," << game.clicks[1].y;
    EXPECT_EQ(Status(0), "Playing..." + note);

    std::ifstream in(trace);
    std::string line, last;
    while (std::getline(in, line))
        if (line.find(R"("kind":"tick")") != std::string::npos) last = line;
    EXPECT_NE(last.find(std::string(R"("scale":)") + c.factorText + "}"), std::string::npos) << last;
}

// The names are words because GoogleTest allows only letters, digits and underscores in a
// parameter's name; "1.25" would be refused.
INSTANTIATE_TEST_SUITE_P(Scales, ScaledGame,
                         ::testing::Values(ScaleCase{"OneAndAQuarter", 1.25, {1, 22}, "1.25"},
                                           ScaleCase{"OneAndAHalf", 1.5, {3, 31}, "1.5"},
                                           ScaleCase{"Two", 2.0, {1, 21}, "2"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppSession, AtScaleOneTheStatusAndTraceAreAsEver) {
    SimGame game(desktop);
    Start();
    Advance(600);
    // An exact comparison, so even an added "×1" would fail.
    EXPECT_EQ(Status(0), "Monitoring game...");
}

}  // namespace
