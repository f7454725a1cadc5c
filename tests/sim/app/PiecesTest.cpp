#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/DpiScaling.h"
#include "app/cycle/ClockText.h"
#include "app/cycle/Trace.h"
#include "platform/qt/StartupSound.h"

// The cases sit on both sides of each step: 120 still gives a height of 387, 121 to 144 give 396,
// and 145 gives 455. One dot more in dpiY alone, as in 120 × 121, does not reach the next step.
TEST(DpiScaling, OuterSizeFromTheDensity) {
    const struct {
        int dpiX, dpiY;
        std::optional<Size> outer;
    } cases[] = {
        {96, 96, std::nullopt},     {96, 97, std::nullopt},     {72, 72, std::nullopt},
        {120, 120, Size{233, 387}}, {120, 121, Size{233, 387}}, {121, 121, Size{233, 396}},
        {144, 144, Size{233, 396}}, {145, 145, Size{233, 455}}, {192, 192, Size{233, 455}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScaledOuterSize(ScreenDensity(c.dpiX, c.dpiY), Size{227, 328}), c.outer)
            << c.dpiX << "x" << c.dpiY;
    }
}

TEST(ClockText, ElapsedTimeOfDay) {
    // Both times pass through LocalTimeOf, so the zone's offset cancels out as long as it is the
    // same for both.
    const LocalDateTime start = LocalTimeOf(1'700'000'000);
    const struct {
        long seconds;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},
        {1, "00:00:01"},
        {59, "00:00:59"},
        {3661, "01:01:01"},
        {86399, "23:59:59"},
        {86400, "00:00:00"},
        {25 * 3600, "01:00:00"},
        // A clock set back: a day count below 0 keeps its time of day as a positive fraction.
        {-1, "00:00:01"},
        {-3661, "01:01:01"},
        {-30 * 3600, "06:00:00"},
    };
    // Whole days drop out, so 25 hours read 01:00:00. Going back 30 hours is -1.25 days, whose
    // fraction, taken as positive, is 0.25 of a day or 06:00:00.
    for (const auto& c : cases) {
        EXPECT_EQ(ElapsedClockText(start, LocalTimeOf(1'700'000'000 + c.seconds)), c.text) << c.seconds;
    }
    EXPECT_EQ(ElapsedClockText(LocalDateTime{0.0, false}, start), "");
}

TEST(CommandLine, Options) {
    const struct {
        std::vector<std::string> args;
        bool ok;
        bool help, autoPlay;
        std::string trace;
        // The default lets rows that do not ask for the version leave this out.
        bool version = false;
    } cases[] = {
        {{}, true, false, false, ""},
        {{"--version"}, true, false, false, "", true},
        {{"--autoplay"}, true, false, true, ""},
        {{"--trace", "t.jsonl", "--autoplay"}, true, false, true, "t.jsonl"},
        {{"--help"}, true, true, false, ""},
        {{"--trace"}, false, false, false, ""},
        {{"--trace", ""}, false, false, false, ""},
        {{"--fast"}, false, false, false, ""},
        {{"autoplay"}, false, false, false, ""},
        {{"--analyse", "x.png"}, false, false, false, ""},
    };
    for (const auto& c : cases) {
        // A fresh object for each row keeps options from an earlier row out of the result.
        CommandLine line;
        std::string error;
        ASSERT_EQ(ParseCommandLine(c.args, line, error), c.ok) << (c.args.empty() ? "" : c.args[0]);
        // A refused line must come with a message; its parsed fields are not looked at.
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(line.help, c.help);
        EXPECT_EQ(line.autoPlay, c.autoPlay);
        EXPECT_EQ(line.traceFile, c.trace);
        EXPECT_EQ(line.version, c.version);
    }
}

TEST(Trace, OneJsonObjectPerLine) {
    TickRecord monitor;
    monitor.timerId = 104;
    // A signature or action list that was not set is written as null.
    EXPECT_EQ(
        TickJson(7, monitor, "Game Not Found"),
        R"({"kind":"tick","tick":7,"timer":104,"status":"Game Not Found","signature":null,"actions":null,"scale":1})");
    TickRecord play;
    play.timerId = 105;
    play.signature = ".........X....";
    play.actions = std::vector<std::int32_t>{9, 13};
    play.scale = 1.25;
    // The tick is the largest 32-bit unsigned value and must not come out negative. The quotes and
    // the newline in the status are escaped, which keeps the record on one line.
    EXPECT_EQ(TickJson(4294967295u, play, "Say \"hi\"\n"),
              R"({"kind":"tick","tick":4294967295,"timer":105,"status":"Say \"hi\"\u000a",)"
              R"("signature":".........X....","actions":[9,13],"scale":1.25})");
    // A list that is set but empty is written as [], distinct from null.
    play.actions = std::vector<std::int32_t>{};
    EXPECT_NE(TickJson(1, play, "").find(R"("actions":[])"), std::string::npos);
    EXPECT_EQ(ClickJson(12, Point{-3, 40}, MouseButton::Right),
              R"({"kind":"click","tick":12,"x":-3,"y":40,"button":"right"})");
    EXPECT_EQ(
        GameJson(30, GameRead{false, 1450, 12, 3, 1600}),
        R"({"kind":"game","tick":30,"counted":false,"score":1450,"tokens":12,"games":3,"hiscore":1600})");
}

TEST(Trace, AppendsToTheFile) {
    const auto path = std::filesystem::temp_directory_path() / "zen_app_trace_append.jsonl";
    // This temporary stream closes at the end of the statement, so the line is on disk before the
    // log opens the file.
    std::ofstream(path) << "{\"earlier\":1}\n";
    {
        // The block closes the log before the file is read back.
        TraceLog log(path.string());
        ASSERT_TRUE(log.IsOpen());
        log.Click(1, Point{2, 3}, MouseButton::Left);
    }
    std::ifstream in(path);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(first, "{\"earlier\":1}");
    EXPECT_EQ(second, R"({"kind":"click","tick":1,"x":2,"y":3,"button":"left"})");
    std::filesystem::remove(path);
    EXPECT_FALSE(TraceLog("/nonexistent-folder/trace.jsonl").IsOpen());
}

TEST(StartupSound, PlaysOnlyAReadableFile) {
    StartupSound sound;
    EXPECT_FALSE(sound.Play(""));
    EXPECT_FALSE(sound.Play("/nonexistent-folder/Marlozo.wav"));
    // A folder exists but is not a file that can be played.
    EXPECT_FALSE(sound.Play(std::filesystem::temp_directory_path().string()));

    // A tenth of a second of silence, 8 kHz mono 8-bit PCM.
    const auto path = std::filesystem::temp_directory_path() / "zen_app_startup.wav";
    {
        // Binary mode keeps the bytes unchanged, and the block closes the file before it is
        // played.
        std::ofstream wav(path, std::ios::binary);
        const auto u32 = [&wav](std::uint32_t v) { wav.write(reinterpret_cast<const char*>(&v), 4); };
        const auto u16 = [&wav](std::uint16_t v) { wav.write(reinterpret_cast<const char*>(&v), 2); };
        wav << "RIFF";
        // This size counts what follows it: 4 bytes for WAVE, 24 for the format chunk, 8 for the
        // data header and 800 samples.
        u32(36 + 800);
        wav << "WAVEfmt ";
        u32(16);
        u16(1);
        u16(1);
        u32(8000);
        u32(8000);
        u16(1);
        u16(8);
        wav << "data";
        u32(800);
        // Unsigned 8-bit samples rest at 0x80, and 800 of them at 8000 a second last a tenth of a
        // second.
        wav << std::string(800, '\x80');
    }
    EXPECT_TRUE(sound.Play(path.string()));
    std::filesystem::remove(path);
}
