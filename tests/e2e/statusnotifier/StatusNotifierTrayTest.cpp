// The tray icon on a StatusNotifier tray (KDE Plasma, GNOME's AppIndicator extension, the XFCE
// and LXQt panels): a watcher on a private session bus stands for the panel.
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QThread>

#include "DesktopSession.h"

extern char** environ;

namespace {
const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");

// A session bus of the test's own, so that no desktop's tray takes part.
class SessionBus {
public:
    SessionBus() {
        int out[2];
        if (pipe(out) != 0) return;
        const std::string print = "--print-address=" + std::to_string(out[1]);
        char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>("--session"),
                        const_cast<char*>("--nofork"),    const_cast<char*>("--nopidfile"),
                        const_cast<char*>(print.c_str()), nullptr};
        if (posix_spawnp(&pid_, "dbus-daemon", nullptr, nullptr, argv, environ) != 0) pid_ = 0;
        close(out[1]);
        char line[512] = {};
        FILE* in = fdopen(out[0], "r");
        if (in && fgets(line, sizeof line, in)) address_ = QString::fromUtf8(line).trimmed();
        if (in) fclose(in);
        if (!address_.isEmpty()) setenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8().constData(), 1);
    }
    ~SessionBus() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const QString& Address() const { return address_; }

private:
    pid_t pid_ = 0;
    QString address_;
};

// The panel's StatusNotifier watcher, with a host registered: it takes the items'
// registrations. It answers on a thread of its own, as another process would, while the
// program waits for its answer.
class Watcher : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.kde.StatusNotifierWatcher\">"
            "<method name=\"RegisterStatusNotifierItem\"><arg name=\"service\" type=\"s\" "
            "direction=\"in\"/></method>"
            "<method name=\"RegisterStatusNotifierHost\"><arg name=\"service\" type=\"s\" "
            "direction=\"in\"/></method>"
            "<property name=\"RegisteredStatusNotifierItems\" type=\"as\" access=\"read\"/>"
            "<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/>"
            "<property name=\"ProtocolVersion\" type=\"i\" access=\"read\"/>"
            "</interface>");
    }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QList<QVariant> args = message.arguments();
        if (message.member() == QLatin1String("Get") && args.size() == 2) {
            const QString name = args[1].toString();
            QVariant value;
            if (name == QLatin1String("IsStatusNotifierHostRegistered"))
                value = true;
            else if (name == QLatin1String("ProtocolVersion"))
                value = 0;
            else if (name == QLatin1String("RegisteredStatusNotifierItems"))
                value = Items();
            else
                return false;
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
            return true;
        }
        if (message.member() == QLatin1String("RegisterStatusNotifierItem") && args.size() == 1) {
            // Qt registers by its own service name; the item is at /StatusNotifierItem.
            std::lock_guard lock(mutex_);
            items_.append(args[0].toString());
            connection.send(message.createReply());
            return true;
        }
        if (message.member() == QLatin1String("RegisterStatusNotifierHost")) {
            connection.send(message.createReply());
            return true;
        }
        return false;
    }
    QStringList Items() const {
        std::lock_guard lock(mutex_);
        return items_;
    }

private:
    mutable std::mutex mutex_;
    QStringList items_;
};

// The panel: the bus, its watcher, and its own connection, as long as the process runs.
struct Panel {
    Panel() {
        thread.start();
        watcher.moveToThread(&thread);
    }
    ~Panel() {
        thread.quit();
        thread.wait();
    }
    SessionBus bus;
    QThread thread;
    Watcher watcher;
    QDBusConnection connection = QDBusConnection::connectToBus(bus.Address(), QStringLiteral("panel"));
    bool Up() {
        if (!connection.isConnected()) return false;
        if (!connection.objectRegisteredAt(WatcherPath) &&
            !connection.registerVirtualObject(WatcherPath, &watcher))
            return false;
        return connection.registerService(WatcherService);
    }
    void Down() { connection.unregisterService(WatcherService); }
    // What the panel does when the icon is clicked.
    void Activate(const QString& item) {
        QDBusMessage call = QDBusMessage::createMethodCall(item, QStringLiteral("/StatusNotifierItem"),
                                                           QStringLiteral("org.kde.StatusNotifierItem"),
                                                           QStringLiteral("Activate"));
        call << 10 << 20;
        connection.send(call);
    }
};

Panel& ThePanel() {
    static Panel panel;
    return panel;
}

class StatusNotifierTray : public DesktopSession {
protected:
    void SetUp() override {
        // Up before the first tray icon of the process, which chooses the tray.
        ASSERT_TRUE(ThePanel().Up()) << "dbus-daemon is installed by scripts/setup.sh";
        DesktopSession::SetUp();
        WriteSettings("[GENERAL]\nMinimizeToTray:=1\nAlwaysOnTop:=0\n");
    }
    // Minimises into the tray; the icon registers with the watcher, which keeps the icons of the
    // tests before too.
    QString MinimiseToTray() {
        const qsizetype before = ThePanel().watcher.Items().size();
        MinimiseIntoTheTray();
        EXPECT_TRUE(WaitFor([&] { return ThePanel().watcher.Items().size() > before; }))
            << "the icon registered";
        return ThePanel().watcher.Items().size() > before ? ThePanel().watcher.Items().constLast()
                                                          : QString();
    }
};
}  // namespace

TEST_F(StatusNotifierTray, OneActivationOfTheIconRestoresTheWindow) {
    CBaseTemplateDlg& w = Start();
    const QString item = MinimiseToTray();
    ASSERT_FALSE(item.isEmpty());
    ASSERT_TRUE(w.TrayIconShown());

    ThePanel().Activate(item);
    ExpectShownAgain();
    EXPECT_FALSE(w.TrayIconShown());
}

TEST_F(StatusNotifierTray, ThePanelGoingAwayBringsTheWindowBack) {
    CBaseTemplateDlg& w = Start();
    ASSERT_FALSE(MinimiseToTray().isEmpty());
    ThePanel().Down();
    Advance(900);
    EXPECT_TRUE(w.isHidden()) << "not before the tray is looked at again";
    Advance(100);
    ExpectShownAgain();
    EXPECT_FALSE(w.TrayIconShown());
}
