/*
 * Checks the debug log through the file it leaves: each test chooses the log's place, writes with
 * DebugLog and reads the bytes back. The place and the program path are settings that outlive a
 * test, so the fixture puts them back afterwards.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/DebugLog.h"
#include "platform/ProgramPath.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DebugLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) / ("zen_debuglog_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        file = dir / "DebugLog.txt";
    }
    void TearDown() override {
        // Done before the folder goes, so that neither setting still points into it.
        SetDebugLogPath("");
        OverrideProgramPath("");
        fs::remove_all(dir);
    }
    fs::path dir;
    fs::path file;
};

TEST_F(DebugLogTest, FirstCallEmptiesTheFileThenLinesAreAppended) {
    std::ofstream(file) << "left from an earlier run\n";
    SetDebugLogPath(file.string());
    DebugLog("glyph %d at (%d,%d)", 7, 12, 34);
    DebugLog("%s", "second");
    EXPECT_EQ(ReadAll(file), "glyph 7 at (12,34)\nsecond\n");
}

TEST_F(DebugLogTest, OverlongLineIsCut) {
    SetDebugLogPath(file.string());
    // Of the 100000 characters 65535 are kept. The line end is still added, so the next line
    // starts on its own.
    const std::string huge(100000, 'x');
    DebugLog("%s", huge.c_str());
    DebugLog("after");
    EXPECT_EQ(ReadAll(file), std::string(65535, 'x') + "\nafter\n");
}

TEST_F(DebugLogTest, LivesBesideTheProgramUnlessSetElsewhere) {
    // No program file is made at this path; only its folder counts.
    OverrideProgramPath((dir / "zentaro").string());
    SetDebugLogPath("");
    EXPECT_EQ(DebugLogPath(), (dir / "DebugLog.txt").string());
    DebugLog("beside");
    EXPECT_EQ(ReadAll(file), "beside\n");
}

TEST_F(DebugLogTest, UnwritablePlaceIsIgnored) {
    SetDebugLogPath((dir / "missing" / "DebugLog.txt").string());
    DebugLog("lost %d", 1);
    // The log may not create the missing folder, and the call has to return as usual.
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

}  // namespace
