// Where the program's folder is, and where the settings file goes when that folder is read-only.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "config/Settings.h"
#include "platform/ProgramPath.h"

namespace fs = std::filesystem;

namespace {
// Serves as both group and user id. The test's folders belong to whoever started it, so to this
// user their permission bits for others apply.
constexpr uid_t Nobody = 65534;

// Gives each test a new folder of its own under /tmp. The program path override is process-wide,
// so TearDown clears it before the next test runs.
class ProgramPlace : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/zen-place-XXXXXX";
        // mkdtemp writes the final name into its argument, so the template has to be a writable
        // array. The folder it makes is open to its owner alone, hence the chmod that follows.
        root_ = mkdtemp(tmpl);
        // Another user must be able to reach the folders below.
        chmod(root_.c_str(), 0755);
    }
    void TearDown() override {
        OverrideProgramPath("");
        // A folder left at 0555 by a test refuses the removal of its entries unless root asks, so
        // every folder is made writable again before remove_all.
        for (const auto& entry : fs::recursive_directory_iterator(root_))
            if (entry.is_directory()) chmod(entry.path().c_str(), 0755);
        fs::remove_all(root_);
    }
    std::string root_;
};

// Runs as a user who may not write into folders owned by someone else (root can write anywhere).
void BecomeOrdinaryUser() {
    // An ordinary user is already bound by the permission bits. For root the group has to change
    // first, because after setuid the process no longer has the right to call setgid.
    if (getuid() != 0) return;
    if (setgid(Nobody) != 0 || setuid(Nobody) != 0) std::_Exit(3);
}
}  // namespace

TEST(ProgramDirectory, IsTheFolderOfTheProgramAndTheRootForAProgramInIt) {
    const struct {
        const char* program;
        const char* folder;
    } cases[] = {{"/opt/zentaro/bin/zentaro", "/opt/zentaro/bin"}, {"/zentaro", "/"}, {"/a/zentaro", "/a"}};
    // Both functions must give the same folder. Cutting "/zentaro" at its last slash would leave
    // nothing, so the folder in that row has to come out as "/".
    for (const auto& c : cases) {
        OverrideProgramPath(c.program);
        EXPECT_EQ(ProgramDirectory(), c.folder) << c.program;
        EXPECT_EQ(GetProgramDirectory(), c.folder) << c.program;
    }
    OverrideProgramPath("/zentaro");
    EXPECT_EQ(ResolvePath(GetProgramDirectory(), "go.wav"), "/go.wav") << "never the working directory";
    OverrideProgramPath("");
}

TEST(ProgramDirectory, NamesInAFolderTakeOneSlash) {
    EXPECT_EQ(PathInFolder("/", "Marlozo.ini"), "/Marlozo.ini");
    EXPECT_EQ(PathInFolder("/opt/z", "Marlozo.ini"), "/opt/z/Marlozo.ini");
    EXPECT_EQ(PathInFolder("/opt/z/", "Marlozo.ini"), "/opt/z/Marlozo.ini");
}

TEST(UserFolders, FollowTheXdgVariablesAndFallBackToHome) {
    // Copied into strings because setenv may invalidate what getenv returned. The environment is
    // shared with the tests that follow, so the old values are put back at the end.
    const std::string config = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    const std::string data = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", "/home/ann", 1);
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(UserConfigDirectory(), "/cfg/zentaro");
    EXPECT_EQ(UserDataDirectory(), "/home/ann/.local/share/zentaro") << "a relative XDG path is ignored";
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(UserConfigDirectory(), "/home/ann/.config/zentaro");
    config.empty() ? unsetenv("XDG_CONFIG_HOME") : setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    data.empty() ? unsetenv("XDG_DATA_HOME") : setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
}

TEST_F(ProgramPlace, SettingsStayBesideAProgramWhoseFolderCanBeWritten) {
    fs::create_directories(root_ + "/bin");
    OverrideProgramPath(root_ + "/bin/zentaro");
    EXPECT_EQ(SettingsFilePath(), root_ + "/bin/Marlozo.ini");
    EXPECT_EQ(CConfig().SettingsPath, root_ + "/bin/Marlozo.ini");
}

TEST_F(ProgramPlace, AnInstalledProgramKeepsTheSettingsInTheUsersConfigurationFolder) {
    fs::create_directories(root_ + "/usr/bin");
    // The share folder beside bin sets this layout apart from the previous test. The program's
    // folder can still be written, so the choice of the user's folder does not come from a failed
    // write.
    fs::create_directories(root_ + "/usr/share/zentaro");
    fs::create_directories(root_ + "/home");
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", (root_ + "/home").c_str(), 1);
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string config = xdg ? xdg : "";
    unsetenv("XDG_CONFIG_HOME");
    OverrideProgramPath(root_ + "/usr/bin/zentaro");
    // The paths are compared as text, so the ".." has to stay in the result unresolved.
    EXPECT_EQ(ProgramShareDirectory(), root_ + "/usr/bin/../share/zentaro");
    EXPECT_EQ(SettingsFilePath(), root_ + "/home/.config/zentaro/Marlozo.ini") << "even where it could write";
    // Only root_/home was made above, so the folders below it were created while the settings path
    // was worked out.
    EXPECT_TRUE(fs::is_directory(root_ + "/home/.config/zentaro"));
    setenv("HOME", home.c_str(), 1);
    if (!config.empty()) setenv("XDG_CONFIG_HOME", config.c_str(), 1);
}

TEST_F(ProgramPlace, AReadOnlyProgramFolderKeepsTheSettingsInTheUsersConfigurationFolder) {
    fs::create_directories(root_ + "/bin");
    fs::create_directories(root_ + "/home");
    chmod((root_ + "/home").c_str(), 0777);
    // 0555 denies writing to the owner too, so the test also holds when it is not started by root.
    chmod((root_ + "/bin").c_str(), 0555);
    const std::string expected = root_ + "/home/.config/zentaro/Marlozo.ini";
    // The block runs in a child process, so the changed user, environment and program path never
    // reach the other tests. The exit code tells what failed: 3 the change of user, 4 the path, 5
    // the value read back or the missing file. The user has to change first, since root would find
    // the program's folder writable.
    EXPECT_EXIT(
        {
            BecomeOrdinaryUser();
            setenv("HOME", (root_ + "/home").c_str(), 1);
            unsetenv("XDG_CONFIG_HOME");
            OverrideProgramPath(root_ + "/bin/zentaro");
            if (SettingsFilePath() != expected) std::_Exit(4);
            // Saved and read back: the user's choice survives.
            CConfig().WriteInt("SPEED", "PlaySpeed:", 9);
            LoadSettings();
            std::_Exit(RunSettings.PlaySpeed == 9 && fs::exists(expected) ? 0 : 5);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(fs::exists(root_ + "/bin/Marlozo.ini"));
}
