#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

// An X server of the test's own (Xvfb, 1920 × 1080), with the openbox window manager or with
// none. While it lives, DISPLAY names it, so that the program and the probes of the test use it.
class PrivateDisplay {
public:
    enum class Manager { Openbox, NoManager };

    explicit PrivateDisplay(Manager manager);
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // The server answers and, with a window manager, the manager is ready.
    bool Ready() const { return ready_; }
    // Ends the server, as a crash or the end of the session would.
    void Kill();

private:
    pid_t server_ = -1;
    pid_t manager_ = -1;
    bool ready_ = false;
    std::optional<std::string> oldDisplay_;
    std::filesystem::path readyFile_;
};
