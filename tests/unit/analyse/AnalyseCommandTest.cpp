#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Analyse.h"
#include "app/AnalyseImage.h"
#include "imaging/Search.h"
#include "support/GameScreens.h"

namespace {

struct CommandRun {
    int code;
    std::string out;
    std::string err;
};

CommandRun Analyse(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = RunAnalyse(args, out, err);
    return {code, out.str(), err.str()};
}

std::string TempPath(const std::string& name) { return ::testing::TempDir() + "zen_analyse_" + name; }

Bitmap BoardPicture() {
    GameScreenSpec spec;
    spec.kind = 1;
    spec.origin = Point{300, 300};
    spec.layoutNumber = 3;
    spec.choiceNumber = 2;
    spec.markers = {{500, 380}};
    return ComposeGameScreen(spec);
}

TEST(AnalyseCommand, PrintsTheReadingAndDrawsIt) {
    const Bitmap picture = BoardPicture();
    const std::string input = TempPath("board.bmp");
    const std::string annotated = TempPath("board_annotated.png");
    ASSERT_TRUE(SaveBitmapFile(picture, input));

    const CommandRun run = Analyse({"--analyse", input, "--annotate", annotated});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, AnalyseJson(AnalysePicture(picture)) + "\n");
    EXPECT_NE(run.out.find("\"target\": [500, 380]"), std::string::npos) << run.out;

    Bitmap drawn;
    std::string why;
    ASSERT_TRUE(LoadPicture(annotated, drawn, why)) << why;
    ASSERT_EQ(drawn.width, picture.width);
    ASSERT_EQ(drawn.height, picture.height);
    EXPECT_NE(drawn.At(500, 380 - 12), picture.At(500, 380 - 12));  // the target's cross
}

TEST(AnalyseCommand, UnreadablePictureExitsTwo) {
    const std::string text = TempPath("not_a_picture.png");
    std::ofstream(text) << "not a picture";
    for (const std::string& path : {TempPath("missing.png"), text}) {
        const CommandRun run = Analyse({"--analyse", path});
        EXPECT_EQ(run.code, 2) << path;
        EXPECT_TRUE(run.out.empty());
        EXPECT_NE(run.err.find("cannot read picture " + path), std::string::npos) << run.err;
    }
}

TEST(AnalyseCommand, UsageErrorsExitTwo) {
    const std::vector<std::vector<std::string>> wrong = {
        {"--analyse"},
        {"--analyse", ""},
        {"--analyse", "a.png", "--annotate"},
        {"--analyse", "a.png", "--annotate", ""},
        {"--analyse", "a.png", "--draw", "b.png"},
        {"--analyse", "a.png", "b.png"},
        {"--analyse", "a.png", "--annotate", "b.png", "c"},
    };
    for (const auto& args : wrong) {
        const CommandRun run = Analyse(args);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.err.rfind("usage: zentaro --analyse FILE [--annotate OUT.png]", 0), 0u) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
}

TEST(AnalyseJson, WritesEveryFieldInOrder) {
    AnalyseResult r;
    r.located = true;
    r.screenKind = 1;
    r.origin = {300, 300};
    r.signature = "....X.........";
    r.reading = AnalyseReading{3, 2, {{500, 380}}, {{1, 2}, {3, 4}}};
    r.tokens = std::nullopt;
    r.score = 7;
    r.actions = {4};
    r.elementRects = {{4, Rect{611, 686, 714, 717}}};
    EXPECT_EQ(
        AnalyseJson(r),
        "{\"located\": true, \"screenKind\": 1, \"origin\": [300, 300], \"signature\": \"....X.........\", "
        "\"noGameCount\": false, \"reading\": {\"layoutNumber\": 3, \"choiceNumber\": 2, \"markerPoints\": "
        "[[500, 380]], \"clickPoints\": [[1, 2], [3, 4]]}, \"tokens\": null, \"score\": 7, \"actions\": [4], "
        "\"target\": null, \"elementRects\": {\"4\": [611, 686, 714, 717]}}");
    EXPECT_EQ(
        AnalyseJson(AnalyseResult{}),
        "{\"located\": false, \"screenKind\": 0, \"origin\": [0, 0], \"signature\": \"\", \"noGameCount\": "
        "false, \"reading\": null, \"tokens\": null, \"score\": null, \"actions\": [], \"target\": null, "
        "\"elementRects\": {}}");
}

}  // namespace
