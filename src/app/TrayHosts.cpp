#include "app/TrayHosts.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QString>

namespace {
// Made where used: a QString constant of the file would be built at start-up in writable data.
QString WatcherService() { return QStringLiteral("org.kde.StatusNotifierWatcher"); }
QString WatcherPath() { return QStringLiteral("/StatusNotifierWatcher"); }
// A host that does not answer within this long is taken for none.
constexpr int AnswerMs = 1000;
// Process-wide: the tray belongs to the session's desktop, which the whole process shares.
std::optional<bool> presentOverride;
}  // namespace

bool StatusNotifierWatcherPresent() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface() &&
           bus.interface()->isServiceRegistered(WatcherService()).value();
}

bool StatusNotifierHostRegistered() {
    if (!StatusNotifierWatcherPresent()) return false;
    QDBusMessage get = QDBusMessage::createMethodCall(WatcherService(), WatcherPath(),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << WatcherService() << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, AnswerMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

void OverrideTrayPresent(std::optional<bool> present) { presentOverride = present; }

std::optional<bool> TrayPresentOverride() { return presentOverride; }
