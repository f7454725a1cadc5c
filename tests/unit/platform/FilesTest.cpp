/*
 * Checks reading and replacing files and folders on a real file system, in a scratch folder made
 * anew for each test. The refusals matter as much as the successes: a call that fails must give
 * its reason and leave what was there as it was. Several tests look at the folder afterwards, so a
 * temporary file left behind would show.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/Files.h"

namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    std::string Slurp(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The name is the same for all tests of a process, so the removal in TearDown is what gives
    // the next test an empty folder.
    const fs::path dir = fs::temp_directory_path() / ("zen_files_" + std::to_string(::getpid()));
};

TEST_F(FilesTest, OnlyRegularFilesAreOpenedAndTheOthersAreNamed) {
    // Nothing writes to this FIFO. A plain open for reading would wait for a writer and hang the
    // test, so the kind has to be found out without waiting.
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);
    fs::create_directory(dir / "folder");
    const struct {
        std::string path;
        const char* why;
    } cases[] = {
        {Path("missing"), "no such file"},
        {Path("folder"), "is a directory"},
        {Path("fifo"), "is a FIFO, not a regular file"},
        {"/dev/null", "not a regular file"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(OpenRegularFile(c.path, why), -1) << c.path;
        EXPECT_EQ(why, c.why) << c.path;
        const FileRead read = ReadRegularFile(c.path, 100);
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(read.why, c.why);
    }
}

TEST_F(FilesTest, ReadsNoMoreThanAsked) {
    std::ofstream(dir / "ten", std::ios::binary) << "0123456789";
    // The size is that of the whole file, 10, even when only 4 bytes are read, which lets a caller
    // tell that there is more.
    const FileRead part = ReadRegularFile(Path("ten"), 4);
    EXPECT_TRUE(part.ok);
    EXPECT_EQ(part.bytes, "0123");
    EXPECT_EQ(part.size, 10u);
    EXPECT_EQ(ReadRegularFile(Path("ten"), 100).bytes, "0123456789");
}

TEST_F(FilesTest, ANewFileTakesTheUsualPermissionsAndAnOldOneKeepsItsOwn) {
    // The usual 0666 less the mask 027 gives 0640: read and write for the owner, read for the
    // group. The mask belongs to the whole process, so it is restored at once, and the check in
    // between is an EXPECT because a failed ASSERT would return before that.
    const mode_t saved = umask(027);
    std::string why;
    EXPECT_TRUE(ReplaceFileContents(Path("new"), "new", why)) << why;
    umask(saved);
    EXPECT_EQ(fs::status(dir / "new").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    std::ofstream(dir / "old") << "old";
    // 0604 is not what a new file would get under the common masks, so a replacement that made a
    // fresh file without copying the permissions would show.
    fs::permissions(dir / "old", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    EXPECT_TRUE(ReplaceFileContents(Path("old"), "replaced", why)) << why;
    EXPECT_EQ(Slurp("old"), "replaced");
    EXPECT_EQ(fs::status(dir / "old").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
}

TEST_F(FilesTest, WhatCannotBeReplacedStaysAsItIs) {
    fs::create_directory(dir / "folder");
    // The link names itself, so following it never ends.
    fs::create_symlink("loop", dir / "loop");
    const struct {
        std::string path;
        const char* why;
    } cases[] = {
        {Path("folder"), "is a directory"},
        {Path("loop"), "too many symbolic links"},
        {"/dev/null", "not a regular file"},
        {Path("no-such-folder/file"), "cannot create a file in "},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(ReplaceFileContents(c.path, "x", why)) << c.path;
        // Only the start is compared, since the last message goes on after "in ".
        EXPECT_EQ(why.rfind(c.why, 0), 0u) << c.path << ": " << why;
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_TRUE(fs::is_symlink(dir / "loop"));
    // Just the folder and the link: no temporary file remains and "no-such-folder" was not made.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST_F(FilesTest, AFolderThatCannotBeReplacedKeepsAllItHeld) {
    // The new folder holds a name the player's folder holds too: that entry cannot be carried
    // across, and those carried before it come back.
    const fs::path folder = dir / "look";
    fs::create_directories(folder / "sketches");
    std::ofstream(folder / "clash") << "the player's";
    // With eight notes beside the clashing name, some are likely to be carried across before the
    // clash is met, whatever order the folder is listed in, so that there is something to bring
    // back.
    for (int i = 0; i < 8; ++i) std::ofstream(folder / ("note" + std::to_string(i))) << i;
    std::ofstream(folder / "sketches" / "first") << "first";
    std::ofstream(folder / "own") << "old";
    std::string why;
    const std::string fresh = MakeFolderBeside(folder.string(), why);
    ASSERT_FALSE(fresh.empty()) << why;
    std::ofstream(fs::path(fresh) / "own") << "new";
    std::ofstream(fs::path(fresh) / "clash") << "new";

    // The function picks the names the new folder replaces, here "own". Other entries are carried
    // over from the old folder, and "clash" stops that because the new one has it already.
    EXPECT_FALSE(ReplaceFolder(
        fresh, folder.string(), [](const std::string& name) { return name == "own"; }, why));
    EXPECT_NE(why.find((folder / "clash").string() + ": File exists"), std::string::npos) << why;
    EXPECT_EQ(Slurp("look/clash"), "the player's");
    EXPECT_EQ(Slurp("look/own"), "old");
    EXPECT_EQ(Slurp("look/sketches/first"), "first");
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Slurp("look/note" + std::to_string(i)), std::to_string(i));
    // The new folder is removed after a failure too, so the caller has nothing to clear up.
    EXPECT_FALSE(fs::exists(fresh));
}

}  // namespace
