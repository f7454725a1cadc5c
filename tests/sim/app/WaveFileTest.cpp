/*
 * Builds small RIFF files byte by byte, with sizes that are true or deliberately wrong, and checks
 * whether WaveFileFits accepts them. A refused file must give the exact reason, and StartupSound
 * must then decline to play it and put the same reason in the debug log. Files and log share one
 * temporary folder, made before a test and removed after it.
 */
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/DebugLog.h"
#include "platform/WaveFile.h"
#include "platform/qt/StartupSound.h"

namespace {

namespace fs = std::filesystem;

// Lowest byte first, as RIFF stores numbers: U32(16) is the bytes 16, 0, 0, 0. The braces build
// the string from a list of characters, so zero bytes are kept and the length stays four.
std::string U32(std::uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}
std::string U16(std::uint16_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }

// The declared size is written as given and not checked against the data, so a case can lie about
// it. No pad byte is added after odd data; the caller appends it.
std::string Chunk(const std::string& id, std::uint32_t declared, const std::string& data) {
    return id + U32(declared) + data;
}

// 8 kHz mono 8-bit PCM.
const std::string Format = Chunk("fmt ", 16, U16(1) + U16(1) + U32(8000) + U32(8000) + U16(1) + U16(8));

std::string Riff(std::uint32_t declared, const std::string& chunks) {
    return "RIFF" + U32(declared) + "WAVE" + chunks;
}
// The RIFF size leaves out the eight bytes of "RIFF" and the size itself. Format is 24 bytes, so
// Riff(Format) declares 28 and is 36 bytes long.
std::string Riff(const std::string& chunks) {
    return Riff(static_cast<std::uint32_t>(4 + chunks.size()), chunks);
}

// A file that cannot be opened reads as empty text, so a log that was not written fails the search
// in the test instead of stopping it.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class WaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir);
        SetDebugLogPath((dir / "DebugLog.txt").string());
    }
    void TearDown() override {
        SetDebugLogPath("");
        fs::remove_all(dir);
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        const fs::path path = dir / name;
        // The unnamed stream closes at the end of this statement, so the bytes are on disk before
        // the path is handed out.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // The process id keeps test processes running side by side out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("zen_wave_" + std::to_string(::getpid()));
};

TEST_F(WaveFileTest, AWaveWhoseHeaderDisagreesWithItsSizeIsNotPlayed) {
    const std::string samples(800, '\x80');
    // In riff_past_end.wav the true RIFF size is 4 + 24 + 8 + 800 = 836. The case declares 837,
    // which with the eight leading bytes makes the 845 of the message against 844 real bytes.
    const struct {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        // 46 bytes that claim two gigabytes of samples.
        {"huge_data.wav", Riff(Format + Chunk("data", 0x7FFFFFF0u, "\x80\x80")),
         "its \"data\" chunk declares 2147483632 bytes, past the end of the file"},
        {"riff_past_end.wav", Riff(36 + 801, Format + Chunk("data", 800, samples)),
         "its header declares 845 bytes, the file holds 844 bytes"},
        {"format_past_end.wav", Riff(Chunk("fmt ", 40, std::string(16, '\0'))),
         "its \"fmt \" chunk declares 40 bytes, past the end of the file"},
        {"no_data.wav", Riff(Format), "it has no \"data\" chunk"},
        {"short_format.wav", Riff(Chunk("fmt ", 14, std::string(14, '\0')) + Chunk("data", 0, "")),
         "it has no usable \"fmt \" chunk"},
        {"not_riff.wav", "RIFX" + U32(4) + "WAVE", "not a RIFF WAVE file"},
        {"short.wav", "RIFF", "not a RIFF WAVE file"},
    };
    StartupSound sound;
    for (const auto& c : cases) {
        const std::string path = Write(c.name, c.bytes);
        std::string why;
        EXPECT_FALSE(WaveFileFits(path, why)) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
        EXPECT_FALSE(sound.Play(path)) << c.name;
        // The log gathers lines from all the cases, so the search includes the path to find this
        // case's own line.
        EXPECT_NE(Slurp(dir / "DebugLog.txt").find("Sound " + path + " skipped: " + c.why), std::string::npos)
            << c.name;
    }
}

TEST_F(WaveFileTest, WholeWavesPass) {
    const std::string samples(801, '\x80');
    // The "ID3 tag" is added outside Riff and so is not in the declared size: bytes beyond the
    // declared end are accepted, while missing ones are refused.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"plain.wav", Riff(Format + Chunk("data", 800, samples.substr(1)))},
        // An odd chunk is followed by a pad byte; the samples' own pad may be missing at the end.
        {"list_first.wav",
         Riff(Chunk("LIST", 5, "INFOx") + std::string(1, '\0') + Format + Chunk("data", 801, samples))},
        {"trailing_bytes.wav", Riff(Format + Chunk("data", 800, samples.substr(1))) + "ID3 tag"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_TRUE(WaveFileFits(Write(c.name, c.bytes), why)) << c.name << ": " << why;
    }
}

}  // namespace
