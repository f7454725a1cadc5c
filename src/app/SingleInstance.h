#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

class QSocketNotifier;

// One Zentaro per desktop session: a session is one user's on one X display. The first start
// holds a lock file in a folder of the user's alone and listens on a local socket beside it; a
// later start finds the lock held and asks the first, through the socket, to come to the front.
// The lock is held by a file lock on it, which the kernel lets go with its process: a lock
// whose process is gone is taken at once, and one whose holder does not answer is taken over.
class SingleInstance {
public:
    // For the display named as in DISPLAY ("host:1.0"); its screen number does not count, nor
    // "unix" as its host.
    explicit SingleInstance(const std::string& display);
    // Leaves the lock and the socket to a later start that took them over.
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process is the session's Zentaro: it holds the lock from now on and listens
    // (or, where no lock can be made at all, runs without one, which Problems() tells).
    bool Claim();
    // Asks the running Zentaro to come to the front; true once it has answered. It may be
    // starting up, with the lock taken and no socket yet: it is asked again until `patience` runs out.
    bool CallRunning(std::chrono::milliseconds patience);
    // Claims the lock although its holder lives: for when it did not answer a call. Whoever
    // made the lock file, the folder is this user's.
    bool TakeOver();
    // What a later start asks is done by `bringToFront`, on this thread's event loop.
    void OnCall(std::function<void()> bringToFront);

    // Empty when no folder of the user's can hold the lock.
    const std::string& LockPath() const { return lockPath_; }
    // What keeps this start from being guarded, or guarded where the user would look for it:
    // for the terminal and the log.
    const std::vector<std::string>& Problems() const { return problems_; }

    // The part of the file names that tells sessions apart: the display without its screen.
    static std::string SessionName(const std::string& display);

private:
    struct FileId {
        dev_t device = 0;
        ino_t inode = 0;
        bool operator==(const FileId&) const = default;
    };
    bool ClaimInFolder();
    bool LockHeld();
    void Listen();
    void Answer();
    bool OwnsLock() const;

    std::string folder_;
    std::string lockPath_;
    std::string socketPath_;
    std::vector<std::string> problems_;
    int lockFile_ = -1;
    int listener_ = -1;
    FileId socketId_;
    FileId heldLock_;  // the lock file last found held, which only TakeOver replaces
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void()> bringToFront_;
};
