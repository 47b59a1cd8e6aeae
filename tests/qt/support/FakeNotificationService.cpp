#include "support/FakeNotificationService.h"

#include <QDBusConnectionInterface>
#include <QDBusError>

#include <atomic>

namespace brimwall::testing {

namespace {

const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");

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

void FakeNotificationService::invokeAction(uint id, const QString& key) { emit ActionInvoked(id, key); }

void FakeNotificationService::close(uint id, uint reason) { emit NotificationClosed(id, reason); }

uint FakeNotificationService::Notify(const QString& app_name, uint replaces_id, const QString& app_icon,
    const QString& summary, const QString& body, const QStringList& actions, const QVariantMap& hints,
    int expire_timeout)
{
    if (refuse) {
        sendErrorReply(QDBusError::AccessDenied, QStringLiteral("notifications are refused"));
        return 0;
    }
    const uint id = replaces_id ? replaces_id : nextId_++;
    calls.append({app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout, id});
    return id;
}

QStringList FakeNotificationService::GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }

void FakeNotificationService::CloseNotification(uint id) { emit NotificationClosed(id, 3); }

QString FakeNotificationService::GetServerInformation(QString& vendor, QString& version, QString& spec_version)
{
    vendor = QStringLiteral("Brimwall tests");
    version = QStringLiteral("1");
    spec_version = QStringLiteral("1.2");
    return QStringLiteral("fake-notification-service");
}

} // namespace brimwall::testing
