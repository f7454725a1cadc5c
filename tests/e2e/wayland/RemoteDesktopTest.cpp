// The RemoteDesktop dialogue of PortalSession and the pointer it drives, against the stand-in
// portal of tests/fixtures/wayland/StandInPortal.cpp on a private session bus (ctest runs this
// program under dbus-run-session): GNOME's and KDE's portals ask the player before they answer,
// so none runs headless. The stand-in casts nothing; the cast's frames are tested in
// ScreenCastTest.cpp against the real portal in sway.
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include "platform/Geometry.h"
#include "platform/wayland/PortalSession.h"

extern char** environ;

namespace {

// The stand-in portal, ready once it owns the portal's name; it goes at the end of the test.
class StandIn {
public:
    StandIn() {
        int out[2];
        if (pipe2(out, O_CLOEXEC) < 0) return;
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_adddup2(&files, out[1], 1);
        char* argv[] = {const_cast<char*>(STAND_IN_PORTAL), nullptr};
        if (posix_spawn(&pid_, STAND_IN_PORTAL, &files, nullptr, argv, environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&files);
        close(out[1]);
        // It says "ready" once it owns the name.
        std::string said;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (pid_ > 0 && said.find('\n') == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd wait{out[0], POLLIN, 0};
            if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0) break;
            char buffer[64];
            const ssize_t got = read(out[0], buffer, sizeof buffer);
            if (got <= 0) break;
            said.append(buffer, got);
        }
        close(out[0]);
        ready_ = said == "ready\n";
        if (sd_bus_open_user(&bus_) < 0) ready_ = false;
    }
    ~StandIn() {
        sd_bus_flush_close_unref(bus_);
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (waitpid(pid_, nullptr, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
                break;
            }
            usleep(10'000);
        }
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;
    bool Ready() const { return ready_; }

    // Every call the portal had, in order, with its arguments.
    std::vector<std::string> Calls() {
        std::vector<std::string> lines;
        sd_bus_message* reply = nullptr;
        char** strv = nullptr;
        if (sd_bus_call_method(bus_, "org.freedesktop.portal.Desktop", "/org/zentaro/StandIn",
                               "org.zentaro.StandIn", "Calls", nullptr, &reply, "") >= 0 &&
            sd_bus_message_read_strv(reply, &strv) >= 0 && strv) {
            for (char** line = strv; *line; ++line) {
                lines.emplace_back(*line);
                free(*line);
            }
            free(strv);
        }
        sd_bus_message_unref(reply);
        return lines;
    }
    // The portal ends every session, as when the player stops sharing.
    bool CloseSessions() {
        return sd_bus_call_method(bus_, "org.freedesktop.portal.Desktop", "/org/zentaro/StandIn",
                                  "org.zentaro.StandIn", "CloseSessions", nullptr, nullptr, "") >= 0;
    }

private:
    pid_t pid_ = 0;
    bool ready_ = false;
    sd_bus* bus_ = nullptr;
};

bool IsSocket(int fd) {
    struct stat about {};
    return fd >= 0 && fstat(fd, &about) == 0 && S_ISSOCK(about.st_mode);
}

// What the stand-in records of a start: the dialogue in the order the portal's documents give it.
std::vector<std::string> Started(const std::string& restoreToken) {
    return {
        "get RemoteDesktop.AvailableDeviceTypes",
        "get RemoteDesktop.version",
        "RemoteDesktop.CreateSession",
        "RemoteDesktop.SelectDevices persist_mode=2" +
            (restoreToken.empty() ? std::string() : " restore_token=" + restoreToken) + " types=2",
        "ScreenCast.SelectSources cursor_mode=1 multiple=false types=1",
        "RemoteDesktop.Start parent_window=''",
        "ScreenCast.OpenPipeWireRemote",
    };
}

TEST(RemoteDesktopPortal, PointerSessionAskedInOrderRestoredWithItsTokenAndClicking) {
    StandIn portal;
    ASSERT_TRUE(portal.Ready()) << "the stand-in portal did not come on the bus";

    PortalSession session;
    std::string reason;
    ASSERT_TRUE(session.Start("", CastInput::PointerWhenOffered, reason)) << reason;
    EXPECT_TRUE(session.RemoteDesktop());
    EXPECT_TRUE(session.PointerAvailable());
    EXPECT_EQ(session.Node(), 57u);
    EXPECT_EQ(session.StreamSize(), (Size{1280, 720}));
    EXPECT_EQ(session.RestoreToken(), "stand-in-token-1");
    const int remote = session.TakePipeWireRemote();
    EXPECT_TRUE(IsSocket(remote));
    close(remote);
    EXPECT_EQ(session.TakePipeWireRemote(), -1);
    EXPECT_TRUE(session.Poll()) << session.EndReason();

    EXPECT_TRUE(session.PointerMoveTo(412.5, 300.25));
    EXPECT_TRUE(session.PointerButton(false, true));
    EXPECT_TRUE(session.PointerButton(false, false));
    EXPECT_TRUE(session.PointerMoveTo(0, 719));
    EXPECT_TRUE(session.PointerButton(true, true));
    EXPECT_TRUE(session.PointerButton(true, false));
    const std::string token = session.RestoreToken();
    session.Close();

    // The token of the first session restores it: the portal asks nobody, and gives a new token.
    ASSERT_TRUE(session.Start(token, CastInput::PointerWhenOffered, reason)) << reason;
    EXPECT_TRUE(session.PointerAvailable());
    EXPECT_EQ(session.RestoreToken(), "stand-in-token-2");
    session.Close();

    std::vector<std::string> expected = Started("");
    for (const char* line : {"RemoteDesktop.NotifyPointerMotionAbsolute stream=57 x=412.5 y=300.25",
                             "RemoteDesktop.NotifyPointerButton button=0x110 state=1",
                             "RemoteDesktop.NotifyPointerButton button=0x110 state=0",
                             "RemoteDesktop.NotifyPointerMotionAbsolute stream=57 x=0 y=719",
                             "RemoteDesktop.NotifyPointerButton button=0x111 state=1",
                             "RemoteDesktop.NotifyPointerButton button=0x111 state=0", "Session.Close"}) {
        expected.push_back(line);
    }
    for (const std::string& line : Started("stand-in-token-1")) expected.push_back(line);
    expected.push_back("Session.Close");
    EXPECT_EQ(portal.Calls(), expected);
}

TEST(RemoteDesktopPortal, SessionTheDesktopClosesEndsWithItsReason) {
    StandIn portal;
    ASSERT_TRUE(portal.Ready()) << "the stand-in portal did not come on the bus";
    PortalSession session;
    std::string reason;
    ASSERT_TRUE(session.Start("", CastInput::PointerWhenOffered, reason)) << reason;
    ASSERT_TRUE(session.Poll()) << session.EndReason();

    ASSERT_TRUE(portal.CloseSessions());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (session.Poll() && std::chrono::steady_clock::now() < deadline) {
        session.Wait(
            -1, std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
    }
    EXPECT_FALSE(session.Poll());
    EXPECT_EQ(session.EndReason(), "the desktop portal ended the cast");
    // An ended session drives nothing, and has nothing left to close.
    EXPECT_FALSE(session.PointerMoveTo(10, 10));
    EXPECT_FALSE(session.PointerButton(false, true));
    session.Close();
    EXPECT_EQ(portal.Calls(), Started(""));
}

}  // namespace
