#include "support/FakeNotificationService.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>

#include <atomic>

namespace brimwall::testing {

namespace {

const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
const QString interfaceName = QStringLiteral("org.freedesktop.Notifications");

QString nextConnectionName()
{
    static std::atomic<int> next{0};
    return QStringLiteral("fake-notification-service-%1").arg(next++);
}

} // namespace

FakeNotificationService::FakeNotificationService(const QString& busAddress)
    : name_(nextConnectionName()), bus_(QDBusConnection::connectToBus(busAddress, name_))
{
}

FakeNotificationService::~FakeNotificationService()
{
    stop();
    QDBusConnection::disconnectFromBus(name_);
}

bool FakeNotificationService::start()
{
    if (!bus_.registerObject(objectPath, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals))
        return false;
    return bus_.registerService(serviceName);
}

void FakeNotificationService::stop()
{
    if (!bus_.isConnected())
        return;
    bus_.unregisterService(serviceName);
    bus_.unregisterObject(objectPath);
}

// Signals are sent by hand rather than emitted, so that a service that was never started
// sends them too.
void FakeNotificationService::invokeAction(uint id, const QString& key, const QString& destination)
{
    QDBusMessage signal = destination.isEmpty()
        ? QDBusMessage::createSignal(objectPath, interfaceName, QStringLiteral("ActionInvoked"))
        : QDBusMessage::createTargetedSignal(destination, objectPath, interfaceName, QStringLiteral("ActionInvoked"));
    signal << id << key;
    bus_.send(signal);
}

void FakeNotificationService::close(uint id, uint reason)
{
    QDBusMessage signal = QDBusMessage::createSignal(objectPath, interfaceName, QStringLiteral("NotificationClosed"));
    signal << id << reason;
    bus_.send(signal);
}

// The bus keeps the order of what one connection sends to another: once the peer has
// answered a ping, everything sent to it before has reached it.
bool FakeNotificationService::flushTo(const QString& peer)
{
    const QDBusMessage ping = QDBusMessage::createMethodCall(
        peer, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    return bus_.call(ping, QDBus::Block, 15000).type() == QDBusMessage::ReplyMessage;
}

uint FakeNotificationService::Notify(const QString& app_name, uint replaces_id, const QString& app_icon,
    const QString& summary, const QString& body, const QStringList& actions, const QVariantMap& hints,
    int expire_timeout)
{
    if (refuse) {
        sendErrorReply(QDBusError::AccessDenied, QStringLiteral("notifications are refused"));
        return 0;
    }
    const uint id = replaces_id ? replaces_id : nextId_++;
    calls.append(
        {app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout, id, message().service()});
    return id;
}

QStringList FakeNotificationService::GetCapabilities()
{
    ++capabilityCalls;
    return capabilities;
}

void FakeNotificationService::CloseNotification(uint id) { emit NotificationClosed(id, 3); }

QString FakeNotificationService::GetServerInformation(QString& vendor, QString& version, QString& spec_version)
{
    vendor = QStringLiteral("Brimwall tests");
    version = QStringLiteral("1");
    spec_version = QStringLiteral("1.2");
    return QStringLiteral("fake-notification-service");
}

} // namespace brimwall::testing
