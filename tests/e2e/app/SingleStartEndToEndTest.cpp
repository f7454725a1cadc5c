// One Zentaro per desktop session: a second start of the real program on the test run's X
// server (with openbox) brings the first one's window to the front and ends.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "EndToEnd.h"
#include "ZentaroProcess.h"
#include "e2e/TrayHost.h"

namespace {

constexpr auto Moment = std::chrono::seconds(15);
constexpr const char* AlreadyRunning =
    "Zentaro is already running on this desktop: its window is brought to the front.";

// Sets an environment variable for the programs started while it lasts.
class Setting {
public:
    Setting(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~Setting() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    Setting(const Setting&) = delete;
    Setting& operator=(const Setting&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

class SingleStart : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (scripts/with-x.sh)";
        ASSERT_NE(probe.display(), nullptr);
        const std::string stem = std::filesystem::temp_directory_path() /
                                 ("zen_single_e2e_" + std::to_string(::getpid()) + "_" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        for (const char* name : {"first", "second"}) {
            folders.push_back(stem + "_" + name);
            std::filesystem::remove_all(folders.back());
            std::filesystem::create_directories(folders.back());
        }
    }
    void TearDown() override {
        first.reset();
        for (const auto& folder : folders) std::filesystem::remove_all(folder);
    }

    // Starts the first Zentaro with these settings and waits for its window.
    void StartFirst(const std::string& settings) {
        std::ofstream(folders[0] / "Marlozo.ini") << settings;
        first = std::make_unique<ZentaroProcess>(folders[0], std::vector<std::string>{});
        ASSERT_TRUE(Eventually([&] { return (own = probe.ClientTitled(ZentaroCaption)) != 0; }, Moment))
            << first->Output();
        ASSERT_TRUE(Eventually([&] { return probe.Viewable(own); }, Moment));
    }
    // Starts Zentaro again, from another folder, and waits for it to end (one that found no answer
    // would take the lock over and stay). How long that takes is no concern of a test.
    void StartSecond(ZentaroProcess*& second) {
        seconds.push_back(
            std::make_unique<ZentaroProcess>(folders[1], std::vector<std::string>{"--autoplay"}));
        second = seconds.back().get();
        Eventually([&] { return !second->Running(); }, Moment);
    }
    bool InFront() { return probe.ActiveWindow() == own && probe.StackedAbove(own, notes); }

    Probe probe;
    std::vector<std::filesystem::path> folders;
    std::unique_ptr<ZentaroProcess> first;
    std::vector<std::unique_ptr<ZentaroProcess>> seconds;
    Window own = 0;
    Window notes = 0;
};

}  // namespace

TEST_F(SingleStart, ASecondStartBringsTheFirstToTheFrontAndEndsAndAKilledOneBlocksNothing) {
    ASSERT_NO_FATAL_FAILURE(StartFirst("[GENERAL]\nAlwaysOnTop:=0\n"));
    // Another program's window over Zentaro's, active.
    const Rect frame = probe.FrameRect(own);
    notes = probe.OpenWindow("Notes", {frame.left - 40, frame.top + 30, frame.right + 40, frame.bottom + 30});
    probe.Activate(notes);
    ASSERT_TRUE(
        Eventually([&] { return probe.ActiveWindow() == notes && probe.StackedAbove(notes, own); }, Moment));

    ZentaroProcess* second = nullptr;
    StartSecond(second);
    EXPECT_EQ(second->ExitStatus(), 0) << second->Output();
    EXPECT_NE(second->Output().find(AlreadyRunning), std::string::npos) << second->Output();
    EXPECT_TRUE(Eventually([&] { return InFront(); }, Moment)) << "the first one's window comes to the front";
    EXPECT_TRUE(first->Running());

    // The same display named by the local server's socket and with its screen is the same desktop.
    const std::string display = std::getenv("DISPLAY");
    if (display.rfind(':', 0) == 0) {
        const Setting sameDisplay("DISPLAY", "unix" + display + ".0");
        StartSecond(second);
        EXPECT_EQ(second->ExitStatus(), 0) << second->Output();
        EXPECT_NE(second->Output().find(AlreadyRunning), std::string::npos) << second->Output();
    }

    // The commands that open no window answer beside it as ever (--analyse without its file, its usage).
    const struct {
        const char* command;
        int status;
        const char* says;
    } beside[] = {{"--help", 0, "usage: zentaro [--autoplay]"},
                  {"--version", 0, ZentaroCaption},
                  {"--analyse", 2, "usage: zentaro --analyse FILE"}};
    for (const auto& b : beside) {
        ZentaroProcess answer(folders[1], {b.command});
        ASSERT_TRUE(Eventually([&] { return !answer.Running(); }, Moment)) << b.command;
        EXPECT_EQ(answer.ExitStatus(), b.status) << b.command << ": " << answer.Output();
        EXPECT_NE(answer.Output().find(b.says), std::string::npos) << b.command << ": " << answer.Output();
    }

    // Killed, the first leaves its lock behind; the next start runs all the same.
    first->KillAbruptly();
    ASSERT_TRUE(Eventually([&] { return probe.ClientTitled(ZentaroCaption) == 0; }, Moment));
    seconds.push_back(std::make_unique<ZentaroProcess>(folders[1], std::vector<std::string>{}));
    ZentaroProcess& next = *seconds.back();
    EXPECT_TRUE(Eventually([&] { return probe.ClientTitled(ZentaroCaption) != 0; }, Moment)) << next.Output();
    EXPECT_TRUE(next.Running()) << next.Output();
    EXPECT_EQ(next.Output().find(AlreadyRunning), std::string::npos) << next.Output();
}

TEST_F(SingleStart, TheFirstComesOutOfTheTray) {
    TrayHost tray;
    ASSERT_TRUE(tray.Started()) << "trayer is installed by scripts/setup.sh";
    ASSERT_TRUE(Eventually([&] { return probe.SelectionOwned("_NET_SYSTEM_TRAY_S0"); }, Moment));
    ASSERT_NO_FATAL_FAILURE(StartFirst("[GENERAL]\nAlwaysOnTop:=0\nMinimizeToTray:=1\n"));
    notes = probe.OpenWindow("Notes", {200, 200, 600, 500});
    probe.Minimise(own);
    ASSERT_TRUE(Eventually([&] { return probe.ClientTitled(ZentaroCaption) == 0; }, Moment))
        << "in the tray, the window is no longer one the window manager shows";

    ZentaroProcess* second = nullptr;
    StartSecond(second);
    EXPECT_EQ(second->ExitStatus(), 0) << second->Output();
    EXPECT_TRUE(
        Eventually([&] { return probe.ClientTitled(ZentaroCaption) == own && probe.Viewable(own); }, Moment))
        << "shown again";
    EXPECT_TRUE(Eventually([&] { return InFront(); }, Moment)) << "and in front";
}

// Told to end by a signal, as at a logout, Zentaro ends as its Exit does: with its own exit status,
// not killed by the signal, and the next start is the first again.
TEST_F(SingleStart, ASignalToEndEndsItAsItsExitDoes) {
    ASSERT_NO_FATAL_FAILURE(StartFirst("[GENERAL]\nAlwaysOnTop:=0\n"));
    first->Terminate();
    ASSERT_TRUE(Eventually([&] { return !first->Running(); }, Moment)) << first->Output();
    EXPECT_EQ(first->ExitStatus(), 0) << "ended by the signal itself\n" << first->Output();
    ASSERT_NO_FATAL_FAILURE(StartFirst("[GENERAL]\nAlwaysOnTop:=0\n"));
    EXPECT_TRUE(first->Running());
}

// Where no folder of the user's can hold the lock (XDG_RUNTIME_DIR is a file, and something
// else has the name of the user's own folder in the temporary folder), each is named on the
// terminal and in the log, and Zentaro runs without the guard.
TEST_F(SingleStart, FoldersThatCannotHoldTheLockAreNamedAndTheStartGoesOn) {
    const std::filesystem::path runtime = folders[1] / "runtime", temp = folders[1] / "temp";
    const std::filesystem::path own = temp / ("zentaro-" + std::to_string(::geteuid()));
    std::ofstream(runtime) << "not a folder";
    std::filesystem::create_directories(temp);
    std::ofstream(own) << "not a folder";
    {
        const Setting runtimeFolder("XDG_RUNTIME_DIR", runtime.string()), tempFolder("TMPDIR", temp.string());
        ASSERT_NO_FATAL_FAILURE(StartFirst("[GENERAL]\nAlwaysOnTop:=0\n"));
    }
    const std::string said[] = {
        "the runtime folder " + runtime.string() +
            " (XDG_RUNTIME_DIR) cannot hold the single-start lock: it is not a folder\n",
        "the folder " + own.string() +
            " cannot hold the single-start lock: it is not a folder; this Zentaro runs without it, and a "
            "second start will not find it\n"};
    const std::vector<std::string> log = ReadLines(folders[0] / "DebugLog.txt");
    for (const std::string& line : said) {
        EXPECT_NE(first->Output().find("zentaro: " + line), std::string::npos) << first->Output();
        EXPECT_NE(std::find(log.begin(), log.end(), "Single start: " + line.substr(0, line.size() - 1)),
                  log.end())
            << line;
    }
    EXPECT_TRUE(first->Running());
}
