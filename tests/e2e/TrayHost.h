#pragma once
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// The tray host (trayer) on the test's X server, started for the test and stopped after it, or
// when the test takes it away.
class TrayHost {
public:
    TrayHost() { Start(); }
    ~TrayHost() { Stop(); }
    void Start() {
        if (pid_ > 0) return;
        char* argv[] = {
            const_cast<char*>("trayer"),   const_cast<char*>("--edge"),  const_cast<char*>("top"),
            const_cast<char*>("--align"),  const_cast<char*>("right"),   const_cast<char*>("--widthtype"),
            const_cast<char*>("pixel"),    const_cast<char*>("--width"), const_cast<char*>("120"),
            const_cast<char*>("--height"), const_cast<char*>("24"),      nullptr};
        if (posix_spawnp(&pid_, "trayer", nullptr, nullptr, argv, environ) != 0) pid_ = 0;
    }
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = 0;
    }
    TrayHost(const TrayHost&) = delete;
    TrayHost& operator=(const TrayHost&) = delete;
    bool Started() const { return pid_ > 0; }

private:
    pid_t pid_ = 0;
};
