// The ScreenCast portal's frames of a native Wayland window, read through ScreenCastSession.
// Runs inside scripts/with-sway.sh --portal --as-session-user: a headless sway with PipeWire and
// the portal, on whose bus this program may talk.
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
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

}  // namespace
