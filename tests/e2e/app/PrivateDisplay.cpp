/*
 * Runs an Xvfb server, and openbox if asked for, as child processes and points DISPLAY at that
 * server for as long as the object lives. The constructor learns the display number through a
 * pipe, tries a connection and then waits for the manager's ready file; where a step fails it
 * returns with ready_ still false. The destructor ends whatever was started and puts the old
 * DISPLAY back.
 */
#include "PrivateDisplay.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <X11/Xlib.h>

namespace {
// Returns the child's id, or -1 if fork fails, which Stop and Kill ignore. A displayFd of 0 or
// more becomes descriptor 3 in the child.
pid_t Spawn(const std::vector<std::string>& args, int displayFd) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    if (displayFd >= 0) dup2(displayFd, 3);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only if execvp fails; _exit leaves out the exit handlers and buffered output
    // inherited from the test process.
    _exit(127);
}

void Stop(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// Xvfb writes its display number, then a line break, to the descriptor given by -displayfd.
std::string ReadDisplayNumber(int fd) {
    std::string number;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char c = 0;
        // End of file means the server ended before finishing its line; the digits read so far are
        // dropped and the result is empty.
        if (read(fd, &c, 1) != 1) break;
        if (c == '\n') return number;
        number += c;
    }
    return {};
}
}  // namespace

PrivateDisplay::PrivateDisplay(Manager manager) {
    if (const char* old = std::getenv("DISPLAY")) oldDisplay_ = old;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    // -noreset: without a window manager the check below is the last client, and a server that
    // resets when it leaves refuses the next connections for a moment.
    server_ = Spawn({"Xvfb", "-displayfd", "3", "-noreset", "-screen", "0", "1920x1080x24", "-nolisten",
                     "tcp", "+extension", "XTEST", "+extension", "MIT-SHM"},
                    pipeFds[1]);
    // With this copy open, the read end would never report end of file if the server died.
    close(pipeFds[1]);
    const std::string number = ReadDisplayNumber(pipeFds[0]);
    close(pipeFds[0]);
    if (number.empty()) return;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    XCloseDisplay(display);
    if (manager == Manager::NoManager) {
        ready_ = true;
        return;
    }
    // openbox runs its start-up command once it handles requests; windows mapped before may stay unmanaged.
    readyFile_ = std::filesystem::temp_directory_path() / ("zen_openbox_ready_" + number);
    // A file left by an earlier run would make the manager look ready at once.
    std::filesystem::remove(readyFile_);
    manager_ = Spawn({"openbox", "--sm-disable", "--startup", "touch " + readyFile_.string()}, -1);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(readyFile_) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ready_ = std::filesystem::exists(readyFile_);
}

PrivateDisplay::~PrivateDisplay() {
    // The manager goes first, while its server still runs.
    Stop(manager_);
    Kill();
    if (!readyFile_.empty()) std::filesystem::remove(readyFile_);
    if (oldDisplay_) {
        setenv("DISPLAY", oldDisplay_->c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}

void PrivateDisplay::Kill() {
    if (server_ <= 0) return;
    kill(server_, SIGKILL);
    waitpid(server_, nullptr, 0);
    // Makes a second call do nothing, as when the destructor follows a test's own Kill.
    server_ = -1;
}
