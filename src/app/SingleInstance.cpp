#include "app/SingleInstance.h"

#include <thread>

#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QStandardPaths>

#include "platform/DebugLog.h"

namespace {
// What a later start sends and what the running one answers, each one line.
constexpr const char* FrontRequest = "front\n";
constexpr const char* FrontAnswer = "done\n";
constexpr int StepMs = 100;

// The user's own folder for sockets and locks (XDG_RUNTIME_DIR, or one Qt makes for the user).
std::string RuntimeFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    return folder.toStdString();
}
}  // namespace

std::string SingleInstance::SessionName(const std::string& display) {
    std::string name = display;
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

SingleInstance::SingleInstance(const std::string& display)
    : stem_(RuntimeFolder() + "/zentaro-" + SessionName(display)),
      lockPath_(stem_ + ".lock"),
      socketPath_(stem_ + ".socket"),
      lock_(QString::fromStdString(lockPath_)) {
    // The lock lasts as long as the program: it is stale only when its process is gone.
    lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() { server_.close(); }

bool SingleInstance::Claim() {
    if (!lock_.tryLock(0)) {
        if (lock_.error() == QLockFile::LockFailedError) return false;
        // No lock can be had at all (an unwritable folder): this start runs, unguarded.
        DebugLog("Single start: cannot make the lock file %s; a second start will not find this one",
                 lockPath_.c_str());
        return true;
    }
    // A socket file left by a process that was killed would refuse to listen.
    QLocalServer::removeServer(QString::fromStdString(socketPath_));
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(QString::fromStdString(socketPath_))) {
        DebugLog("Single start: cannot listen on %s (%s); a second start will not find this one",
                 socketPath_.c_str(), server_.errorString().toUtf8().constData());
        return true;
    }
    QObject::connect(&server_, &QLocalServer::newConnection, [this] { Answer(); });
    return true;
}

bool SingleInstance::TakeOver() {
    DebugLog("Single start: the Zentaro that holds %s does not answer; this start takes the lock over",
             lockPath_.c_str());
    lock_.removeStaleLockFile();
    return Claim();
}

void SingleInstance::OnCall(std::function<void()> bringToFront) { bringToFront_ = std::move(bringToFront); }

void SingleInstance::Answer() {
    while (QLocalSocket* caller = server_.nextPendingConnection()) {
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
