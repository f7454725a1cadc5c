#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include "platform/x11/X11Desktop.h"

namespace {

// The process's sockets by descriptor and what they are ("socket:[inode]").
std::map<int, std::string> OpenSockets() {
    std::map<int, std::string> sockets;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const std::string target = std::filesystem::read_symlink(entry.path(), ec).string();
        if (!ec && target.starts_with("socket:"))
            sockets[std::stoi(entry.path().filename().string())] = target;
    }
    return sockets;
}

// Opens a desktop, cuts its connection as a dying server would, and asks it something.
void UseADesktopWhoseServerIsGone() {
    const std::map<int, std::string> before = OpenSockets();
    std::string error;
    auto desktop = X11Desktop::Open(error);
    if (!desktop) std::_Exit(2);
    for (const auto& [fd, socket] : OpenSockets()) {
        const auto old = before.find(fd);
        if (old == before.end() || old->second != socket) shutdown(fd, SHUT_RDWR);
    }
    desktop->CursorPos();
    std::_Exit(3);
}

// The server going away mid-run ends the program with a plain message instead
// of Xlib's own cryptic one.
TEST(X11DesktopDeathTest, LostServerIsToldInPlainWords) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(UseADesktopWhoseServerIsGone(), testing::ExitedWithCode(1),
                "Zentaro lost its connection to the X server");
}

}  // namespace
