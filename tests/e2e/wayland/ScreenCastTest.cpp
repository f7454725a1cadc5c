// The ScreenCast portal's frames of a native Wayland window, read through ScreenCastSession.
// Runs inside scripts/with-sway.sh --portal --as-session-user: a headless sway with PipeWire and
// the portal, on whose bus this program may talk. The tests that end the cast by killing one of
// the session's services each need a session of their own (ctest runs each with a filter).
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "TwoColoursPage.h"
#include "platform/Bitmap.h"
#include "platform/wayland/ScreenCastSession.h"

extern char** environ;

namespace {

// The page's two colours (tests/fixtures/wayland/two_colours.html).
constexpr std::uint32_t kBlue = 0x1E90FF;
constexpr std::uint32_t kOrange = 0xFF8C00;

// Chromium as a native Wayland window showing the page, in a process group of its own so
// that all of its processes go at the end.
class Browser {
public:
    explicit Browser(const std::string& folder) {
        std::string profile = "--user-data-dir=" + folder + "/chromium-profile";
        const std::string file = folder + "/two_colours.html";
        std::ofstream(file) << TwoColoursPage;
        std::string page = "--app=file://" + file;
        std::vector<std::string> args = {"chromium",
                                         "--no-sandbox",
                                         "--ozone-platform=wayland",
                                         "--test-type",
                                         profile,
                                         "--no-first-run",
                                         "--no-default-browser-check",
                                         "--disable-extensions",
                                         "--disable-gpu",
                                         "--disable-sync",
                                         "--disable-background-networking",
                                         "--disable-component-update",
                                         "--password-store=basic",
                                         page};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        std::string log = folder + "/chromium.log";
        posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        if (posix_spawnp(&pid_, "chromium", &files, &attributes, argv.data(), environ) != 0) pid_ = 0;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&files);
    }
    ~Browser() {
        if (pid_ <= 0) return;
        kill(-pid_, SIGTERM);
        for (int i = 0; i < 50 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        kill(-pid_, SIGKILL);
        waitpid(pid_, nullptr, WNOHANG);
    }
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;
    bool Started() const { return pid_ > 0; }

private:
    pid_t pid_ = 0;
};

// Waits up to `seconds` for a frame whose middle pixel is one of the page's colours.
bool PageFrame(const ScreenCastSession& cast, int seconds, Bitmap& frame) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (cast.LatestFrame(frame)) {
            std::uint32_t middle = frame.At(frame.width / 2, frame.height / 2);
            if (middle == kBlue || middle == kOrange) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(ScreenCast, FramesOfAWaylandWindowThroughThePortalAndAgainWithItsToken) {
    const char* folder = std::getenv("ZEN_SESSION_DIR");
    ASSERT_TRUE(folder && std::getenv("WAYLAND_DISPLAY")) << "run inside scripts/with-sway.sh --portal";
    Browser browser(folder);
    ASSERT_TRUE(browser.Started()) << "chromium did not start";

    std::string token;
    {
        ScreenCastSession cast;
        std::string reason;
        ASSERT_TRUE(cast.Start("", reason)) << reason;
        Bitmap frame;
        // Chromium takes a few seconds to show its first page.
        ASSERT_TRUE(PageFrame(cast, 30, frame))
            << cast.FrameCount() << " frames, none showing the page; the last one's middle: " << std::hex
            << (frame ? frame.At(frame.width / 2, frame.height / 2) : 0);
        EXPECT_EQ(frame.width, 800);
        EXPECT_EQ(frame.height, 600);
        token = cast.RestoreToken();
        EXPECT_FALSE(token.empty()) << "the portal gave no restore token";
    }
    ASSERT_FALSE(token.empty());

    // The token lets a new session cast the same monitor without asking.
    ScreenCastSession again;
    std::string reason;
    ASSERT_TRUE(again.Start(token, reason)) << reason;
    Bitmap frame;
    EXPECT_TRUE(PageFrame(again, 10, frame)) << again.FrameCount() << " frames, none showing the page";
    EXPECT_FALSE(again.RestoreToken().empty());
}

// The session's processes running `program`: those whose runtime folder is ours, so that
// another session of the same user keeps its own.
std::vector<pid_t> SessionProcesses(const std::string& program) {
    const std::string runtime = std::string("XDG_RUNTIME_DIR=") + std::getenv("XDG_RUNTIME_DIR");
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (!proc) return found;
    while (dirent* entry = readdir(proc)) {
        const pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0 || pid == getpid()) continue;
        const std::string base = std::string("/proc/") + entry->d_name;
        std::ifstream cmdline(base + "/cmdline");
        std::string command;
        std::getline(cmdline, command, '\0');
        if (command.substr(command.rfind('/') + 1) != program) continue;
        std::ifstream environ(base + "/environ");
        const std::string variables((std::istreambuf_iterator<char>(environ)),
                                    std::istreambuf_iterator<char>());
        if (variables.find('\0' + runtime + '\0') != std::string::npos ||
            variables.rfind(runtime + '\0', 0) == 0)
            found.push_back(pid);
    }
    closedir(proc);
    return found;
}

// Kills them as a crash would, with no word to anyone; false when none ran.
bool KillSessionProgram(const std::string& program) {
    const std::vector<pid_t> pids = SessionProcesses(program);
    for (pid_t pid : pids) kill(pid, SIGKILL);
    return !pids.empty();
}

// Waits until the cast ends, at most `limit`, through the waits for frames a player's cycle makes.
bool EndsWithin(ScreenCastSession& cast, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (cast.Alive()) {
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) return false;
        cast.WaitForFrameAfter(cast.FrameCount(), std::chrono::ceil<std::chrono::milliseconds>(left));
    }
    return true;
}

// A cast of the session's screen, the first frame come.
void StartCast(ScreenCastSession& cast) {
    ASSERT_TRUE(std::getenv("WAYLAND_DISPLAY") && std::getenv("XDG_RUNTIME_DIR"))
        << "run inside scripts/with-sway.sh --portal";
    std::string reason;
    ASSERT_TRUE(cast.Start("", reason)) << reason;
    ASSERT_TRUE(cast.WaitForFrameAfter(0, std::chrono::seconds(10))) << "no frame came";
    ASSERT_TRUE(cast.Alive()) << cast.EndReason();
    Bitmap frame;
    FrameStamp stamp;
    ASSERT_TRUE(cast.LatestFrame(frame, stamp));
    EXPECT_EQ(frame.width, 800);
    EXPECT_EQ(cast.StreamSize(), (Size{800, 600}));
    EXPECT_GE(stamp.sequence, 1u);
    EXPECT_LE(stamp.time, std::chrono::steady_clock::now());
    EXPECT_FALSE(cast.PointerAvailable()) << "sway's portal has no RemoteDesktop";
    EXPECT_FALSE(cast.PointerMoveTo(10, 10));
}

// The end is told once, no frame is handed out after it, and the cast stops at once.
void ExpectEnded(ScreenCastSession& cast, const std::string& reason) {
    EXPECT_EQ(cast.EndReason(), reason);
    Bitmap frame;
    EXPECT_FALSE(cast.LatestFrame(frame));
    EXPECT_FALSE(cast.WaitForFrameAfter(0, std::chrono::seconds(5)));
    EXPECT_FALSE(cast.Alive());
    EXPECT_EQ(cast.EndReason(), reason);
    const auto stopping = std::chrono::steady_clock::now();
    cast.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(3));
}

TEST(ScreenCast, EndsWhenPipeWireStops) {
    ScreenCastSession cast;
    ASSERT_NO_FATAL_FAILURE(StartCast(cast));
    ASSERT_TRUE(KillSessionProgram("pipewire")) << "no pipewire runs in this session";
    EXPECT_TRUE(EndsWithin(cast, std::chrono::seconds(3)));
    ExpectEnded(cast, "the screen cast ended: PipeWire stopped");
}

TEST(ScreenCast, EndsWhenTheDesktopPortalStops) {
    ScreenCastSession cast;
    ASSERT_NO_FATAL_FAILURE(StartCast(cast));
    ASSERT_TRUE(KillSessionProgram("xdg-desktop-portal")) << "no desktop portal runs in this session";
    EXPECT_TRUE(EndsWithin(cast, std::chrono::seconds(3)));
    ExpectEnded(cast, "the screen cast ended: the desktop portal stopped");
}

// The portal's wlroots backend gone takes the cast's node with it.
TEST(ScreenCast, EndsWhenTheDesktopStopsCasting) {
    ScreenCastSession cast;
    ASSERT_NO_FATAL_FAILURE(StartCast(cast));
    ASSERT_TRUE(KillSessionProgram("xdg-desktop-portal-wlr")) << "no portal backend runs in this session";
    EXPECT_TRUE(EndsWithin(cast, std::chrono::seconds(3)));
    ExpectEnded(cast, "the screen cast ended: the desktop stopped casting the screen");
}

}  // namespace
