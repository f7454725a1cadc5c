#pragma once
#include <chrono>
#include <functional>
#include <string>

#include <QLocalServer>
#include <QLockFile>

// One Zentaro per desktop session: a session is one user's on one X display. The first start
// holds a lock file in the user's runtime folder and listens on a local socket beside it; a
// later start finds the lock held and asks the first, through the socket, to come to the front.
// A lock whose process is gone (killed, say) is taken over.
class SingleInstance {
public:
    // For the display named as in DISPLAY ("host:1.0"); its screen number does not count.
    explicit SingleInstance(const std::string& display);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process is the session's Zentaro: it holds the lock from now on and listens
    // (or, where no lock can be made at all, runs without one, which the log tells).
    bool Claim();
    // Asks the running Zentaro to come to the front; true once it has answered. It may be
    // starting up, with the lock taken and no socket yet: it is asked again until `patience` runs out.
    bool CallRunning(std::chrono::milliseconds patience);
    // Claims the lock although its holder seems alive: for when it did not answer a call. The
    // holder's process number may have gone to another thread or process, which the lock file
    // cannot tell from a running Zentaro.
    bool TakeOver();
    // What a later start asks is done by `bringToFront`, on this thread's event loop.
    void OnCall(std::function<void()> bringToFront);

    const std::string& LockPath() const { return lockPath_; }

    // The part of the file names that tells sessions apart: the display without its screen.
    static std::string SessionName(const std::string& display);

private:
    void Answer();

    std::string stem_;  // the files' path without their endings
    std::string lockPath_;
    std::string socketPath_;
    QLockFile lock_;
    QLocalServer server_;
    std::function<void()> bringToFront_;
};
