#include "app/SingleInstance.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QSocketNotifier>

#include "platform/DebugLog.h"

namespace {
// What a later start sends and what the running one answers, each one line.
constexpr const char* FrontRequest = "front\n";
constexpr const char* FrontAnswer = "done\n";
constexpr int StepMs = 100;
constexpr int ListenBacklog = 8;

std::string ErrorText(int error) { return std::strerror(error); }

// Why `folder` cannot hold the lock; nothing when it is a folder of this user's, which no one
// else can write in and this user can.
std::string Unfit(const std::string& folder) {
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) return ErrorText(errno);
    if (S_ISLNK(info.st_mode)) return "it is a symbolic link";
    if (!S_ISDIR(info.st_mode)) return "it is not a folder";
    if (info.st_uid != ::geteuid()) return "it is not this user's";
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "others can write in it";
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return ErrorText(errno);
    return {};
}

// The user's runtime folder; where there is none fit, one made for this user alone in the
// temporary folder (never a name shared with others). Nothing when neither will do.
std::string ChooseFolder(std::vector<std::string>& problems) {
    std::string refused;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const std::string why = Unfit(runtime);
        if (why.empty()) return runtime;
        refused = std::string("the runtime folder ") + runtime +
                  " (XDG_RUNTIME_DIR) cannot hold the single-start lock: " + why;
    }
    const std::string own = QDir::tempPath().toStdString() + "/zentaro-" + std::to_string(::geteuid());
    // Made here, or found from an earlier start; whoever made it, Unfit says whether it is ours alone.
    const std::string why =
        ::mkdir(own.c_str(), S_IRWXU) != 0 && errno != EEXIST ? ErrorText(errno) : Unfit(own);
    if (why.empty()) {
        if (!refused.empty()) problems.push_back(refused + "; it is kept in " + own + " instead");
        return own;
    }
    if (!refused.empty()) problems.push_back(refused);
    problems.push_back("the folder " + own + " cannot hold the single-start lock: " + why +
                       "; this Zentaro runs without it, and a second start will not find it");
    return {};
}

// Clears the path for a file of this program's: whatever is there by that name goes.
void RemoveEntry(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

// Holds the folder while a start looks at the lock and changes it, so that two starts never
// both find it free or both take it over; the closing lets go.
class FolderHold {
public:
    explicit FolderHold(const std::string& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~FolderHold() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderHold(const FolderHold&) = delete;
    FolderHold& operator=(const FolderHold&) = delete;

private:
    int fd_;
};
}  // namespace

std::string SingleInstance::SessionName(const std::string& display) {
    std::string name = display;
    // "unix:1" (and "unix/anything:1") reach the local server by its socket, as ":1" does: one
    // display. Any other host, "localhost" too, is reached over the network.
    if (const std::size_t colon = name.rfind(':'); colon != std::string::npos) {
        const std::string host = name.substr(0, colon);
        if (host == "unix" || host.rfind("unix/", 0) == 0) name.erase(0, colon);
    }
    // ":1.0" and ":1" are one display; the part after the last colon is "display.screen".
    const std::size_t colon = name.rfind(':');
    const std::size_t dot = name.find('.', colon == std::string::npos ? 0 : colon);
    if (colon != std::string::npos && dot != std::string::npos) name.erase(dot);
    for (char& c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '-';
        if (!plain) c = '_';
    }
    return name.empty() ? "_" : name;
}

SingleInstance::SingleInstance(const std::string& display) {
    folder_ = ChooseFolder(problems_);
    if (folder_.empty()) return;
    const std::string stem = folder_ + "/zentaro-" + SessionName(display);
    lockPath_ = stem + ".lock";
    socketPath_ = stem + ".socket";
}

SingleInstance::~SingleInstance() {
    notifier_.reset();
    if (listener_ >= 0) ::close(listener_);
    if (lockFile_ < 0) return;
    {
        const FolderHold hold(folder_);
        // Taken over while this one hung, the files by these names are the later start's.
        if (OwnsLock()) {
            struct stat there {};
            if (::lstat(socketPath_.c_str(), &there) == 0 && FileId{there.st_dev, there.st_ino} == socketId_)
                ::unlink(socketPath_.c_str());
            ::unlink(lockPath_.c_str());
        }
    }
    ::close(lockFile_);
}

bool SingleInstance::Claim() {
    // No folder will do: this start runs, unguarded, as Problems() tells.
    if (folder_.empty()) return true;
    const FolderHold hold(folder_);
    return ClaimInFolder();
}

bool SingleInstance::ClaimInFolder() {
    // Once more after clearing a lock file that no process holds.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd =
            ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0) {
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                problems_.push_back("cannot lock the file " + lockPath_ + " (" + ErrorText(errno) +
                                    "); this Zentaro runs without it, and a second start will not find it");
                ::close(fd);
                ::unlink(lockPath_.c_str());
                return true;
            }
            // For whoever looks: which process holds it.
            const std::string number = std::to_string(::getpid()) + "\n";
            // The lock is the file lock, not what the file says.
            [[maybe_unused]] const ssize_t written = ::write(fd, number.data(), number.size());
            lockFile_ = fd;
            Listen();
            return true;
        }
        if (errno != EEXIST) {
            problems_.push_back("cannot make the lock file " + lockPath_ + " (" + ErrorText(errno) +
                                "); this Zentaro runs without it, and a second start will not find it");
            return true;
        }
        if (LockHeld()) return false;
        // Its process is gone: the kernel let go of its lock with it.
        RemoveEntry(lockPath_);
    }
    return false;
}

bool SingleInstance::LockHeld() {
    struct stat seen {};
    if (::lstat(lockPath_.c_str(), &seen) != 0) return false;
    heldLock_ = {seen.st_dev, seen.st_ino};
    // Another user's file this one cannot open, or a link: only an answer tells.
    const int fd = ::open(lockPath_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return true;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

bool SingleInstance::TakeOver() {
    if (folder_.empty() || lockFile_ >= 0) return true;
    DebugLog("Single start: the Zentaro that holds %s does not answer; this start takes the lock over",
             lockPath_.c_str());
    const FolderHold hold(folder_);
    // Only the lock that did not answer: a start beside this one may have taken its place since.
    struct stat now {};
    if (::lstat(lockPath_.c_str(), &now) == 0 && FileId{now.st_dev, now.st_ino} == heldLock_)
        RemoveEntry(lockPath_);
    return ClaimInFolder();
}

bool SingleInstance::OwnsLock() const {
    struct stat mine {
    }, there{};
    return ::fstat(lockFile_, &mine) == 0 && ::lstat(lockPath_.c_str(), &there) == 0 &&
           mine.st_dev == there.st_dev && mine.st_ino == there.st_ino;
}

void SingleInstance::Listen() {
    // A socket left by a process that was killed, or anything else by its name, would refuse to listen.
    RemoveEntry(socketPath_);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const auto cannot = [this](const std::string& why) {
        problems_.push_back("cannot listen on " + socketPath_ + " (" + why +
                            "); a second start will not find this one");
    };
    if (socketPath_.size() >= sizeof address.sun_path) return cannot("the path is too long");
    std::memcpy(address.sun_path, socketPath_.c_str(), socketPath_.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return cannot(ErrorText(errno));
    struct stat made {};
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, ListenBacklog) != 0 || ::lstat(socketPath_.c_str(), &made) != 0) {
        cannot(ErrorText(errno));
        ::close(fd);
        return;
    }
    // Unlike a server that listens by name, this one removes its socket only while it is its own.
    socketId_ = {made.st_dev, made.st_ino};
    listener_ = fd;
    notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Answer(); });
}

void SingleInstance::OnCall(std::function<void()> bringToFront) { bringToFront_ = std::move(bringToFront); }

void SingleInstance::Answer() {
    while (true) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        // Gone with the listener, as a server's connections are.
        auto* caller = new QLocalSocket(notifier_.get());
        if (!caller->setSocketDescriptor(fd)) {
            ::close(fd);
            delete caller;
            continue;
        }
        QObject::connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
        const auto serve = [this, caller] {
            if (!caller->canReadLine()) return;
            if (caller->readLine() == FrontRequest) {
                DebugLog(
                    "Single start: Zentaro was started again on this desktop; this one comes to the front");
                if (bringToFront_) bringToFront_();
                caller->write(FrontAnswer);
                caller->flush();
            }
            caller->disconnectFromServer();
        };
        QObject::connect(caller, &QLocalSocket::readyRead, caller, serve);
        // The request may have come with the connection.
        serve();
    }
}

bool SingleInstance::CallRunning(std::chrono::milliseconds patience) {
    if (socketPath_.empty()) return false;
    QElapsedTimer clock;
    clock.start();
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(QString::fromStdString(socketPath_));
        if (socket.waitForConnected(StepMs)) {
            socket.write(FrontRequest);
            socket.flush();
            while (!socket.canReadLine()) {
                const qint64 left = patience.count() - clock.elapsed();
                if (left <= 0 || !socket.waitForReadyRead(static_cast<int>(left))) break;
            }
            if (socket.canReadLine() && socket.readLine() == FrontAnswer) return true;
        }
        if (clock.elapsed() >= patience.count()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(StepMs));
    }
}
