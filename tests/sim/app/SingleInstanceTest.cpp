#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <QLockFile>

#include <gtest/gtest.h>

#include "app/SingleInstance.h"

namespace {

struct NameCase {
    const char* display;
    const char* name;
};

class SessionNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(SessionNames, AreTheDisplayWithoutItsScreen) {
    EXPECT_EQ(SingleInstance::SessionName(GetParam().display), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Displays, SessionNames,
                         ::testing::Values(NameCase{":0", "_0"}, NameCase{":0.0", "_0"},
                                           NameCase{":1.1", "_1"}, NameCase{":12", "_12"},
                                           NameCase{"localhost:10.0", "localhost_10"},
                                           NameCase{"host.example.org:3", "host.example.org_3"},
                                           NameCase{"/tmp/launch-x/org.x:0", "_tmp_launch-x_org.x_0"},
                                           NameCase{"", "_"}));

// The lock and socket live in the user's runtime folder: here one of the test's own.
class Sessions : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) oldRuntime_ = old;
        folder_ = std::filesystem::temp_directory_path() / ("zen_single_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    }
    void TearDown() override {
        if (oldRuntime_.empty()) {
            unsetenv("XDG_RUNTIME_DIR");
        } else {
            setenv("XDG_RUNTIME_DIR", oldRuntime_.c_str(), 1);
        }
        std::filesystem::remove_all(folder_);
    }
    std::filesystem::path folder_;

private:
    std::string oldRuntime_;
};

TEST_F(Sessions, OneClaimPerDisplay) {
    SingleInstance first(":91"), sameScreenNamedOtherwise(":91.0"), otherDisplay(":92");
    EXPECT_TRUE(first.Claim());
    EXPECT_FALSE(sameScreenNamedOtherwise.Claim()) << "one display, one Zentaro";
    EXPECT_TRUE(otherDisplay.Claim()) << "another display is another session";
    EXPECT_EQ(first.LockPath(), (folder_ / "zentaro-_91.lock").string());
}

TEST_F(Sessions, NoAnswerWhereNothingListens) {
    SingleInstance caller(":93");
    EXPECT_FALSE(caller.CallRunning(std::chrono::milliseconds(300)));
}

// A lock left by a killed Zentaro whose process number now belongs to a running process of the
// same name (here this test's own) looks held; when nothing answers for it, it is taken over.
TEST_F(Sessions, ALockWhoseHolderNeverAnswersIsTakenOver) {
    const std::filesystem::path lock = folder_ / "zentaro-_94.lock";
    {
        QLockFile leftBehind(QString::fromStdString(lock.string()));
        ASSERT_TRUE(leftBehind.tryLock(0));
        // Left as a killed process leaves it: the file stays, with this process's number in it.
        std::filesystem::copy_file(lock, folder_ / "kept.lock");
    }
    std::filesystem::rename(folder_ / "kept.lock", lock);

    SingleInstance later(":94");
    ASSERT_FALSE(later.Claim()) << "the lock's process number runs a process of the same name";
    EXPECT_FALSE(later.CallRunning(std::chrono::milliseconds(300)));
    EXPECT_TRUE(later.TakeOver());
    SingleInstance third(":94");
    EXPECT_FALSE(third.Claim()) << "taken over, the lock is held again";
}

}  // namespace
