#include "qt/services/QtDbusNotifier.h"

#include "qt/services/AppLocations.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include <atomic>

namespace brimwall::qt {

namespace {

// A notification server keeps its own ids; these are only the ones still clickable.
constexpr std::size_t maxTargets = 64;

QString connectionNameFor(const QString& busAddress)
{
    static std::atomic<int> next{0};
    return busAddress.isEmpty() ? QString() : QStringLiteral("brimwall-notifier-%1").arg(next++);
}

} // namespace

QtDbusNotifier::QtDbusNotifier(DebugLog& log, QObject* parent) : QtDbusNotifier(log, QString(), parent) {}

QtDbusNotifier::QtDbusNotifier(DebugLog& log, const QString& busAddress, QObject* parent)
    : QObject(parent), log_(log), busAddress_(busAddress), connectionName_(connectionNameFor(busAddress))
{
}

QtDbusNotifier::~QtDbusNotifier()
{
    if (bus_ && !connectionName_.isEmpty())
        QDBusConnection::disconnectFromBus(connectionName_);
}

QDBusConnection& QtDbusNotifier::bus()
{
    if (!bus_) {
        bus_ = busAddress_.isEmpty() ? QDBusConnection::sessionBus()
                                     : QDBusConnection::connectToBus(busAddress_, connectionName_);
        if (bus_->isConnected()) {
            const QString name = QString::fromLatin1(service);
            bus_->connect(name, QString::fromLatin1(path), QString::fromLatin1(interface),
                QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
            bus_->connect(name, QString::fromLatin1(path), QString::fromLatin1(interface),
                QStringLiteral("NotificationClosed"), this, SLOT(onNotificationClosed(uint, uint)));
        }
    }
    return *bus_;
}

void QtDbusNotifier::notify(const Text& title, const Text& body, std::string_view actionTarget)
{
    QDBusConnection& connection = bus();
    if (!connection.isConnected()) {
        unavailable(QStringLiteral("no session bus (%1)").arg(connection.lastError().message()));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
        QString::fromLatin1(interface), QStringLiteral("Notify"));
    // app_name, replaces_id, app_icon, summary, body, actions (key, label), hints, expire_timeout
    // The icon and the "desktop-entry" hint name the app by its app id, as its desktop
    // entry does, so that a phone's shell shows and groups the alert as the app's.
    call << QStringLiteral("Brimwall") << uint(0) << AppLocations::appId() << QString::fromStdU16String(title)
         << QString::fromStdU16String(body) << QStringList{QStringLiteral("default"), QStringLiteral("Open")}
         << QVariantMap{{QStringLiteral("desktop-entry"), AppLocations::appId()}} << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(call), this);
    ++pending_;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, target = std::string(actionTarget)](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            --pending_;
            const QDBusPendingReply<uint> reply = *finished;
            if (reply.isError()) {
                const QDBusError error = reply.error();
                unavailable(QStringLiteral("%1 did not take it (%2: %3)")
                                .arg(QString::fromLatin1(service), error.name(), error.message()));
                return;
            }
            shown(reply.value(), target);
        });
}

void QtDbusNotifier::shown(uint id, const std::string& target)
{
    outageReported_ = false;
    targets_[id] = target;
    while (targets_.size() > maxTargets)
        targets_.erase(targets_.begin());
}

void QtDbusNotifier::unavailable(const QString& why)
{
    if (outageReported_)
        return;
    outageReported_ = true;
    log_.write(u"Alerts cannot be shown: " + why.toStdU16String());
}

void QtDbusNotifier::onActionInvoked(uint id, const QString& actionKey)
{
    if (actionKey != QLatin1String("default"))
        return;
    // Every client on the bus hears every click: only ours count, once each.
    const auto it = targets_.find(id);
    if (it == targets_.end())
        return;
    const std::string target = it->second;
    targets_.erase(it);
    // Nothing may leave a slot that the bus calls.
    try {
        if (activationHandler_)
            activationHandler_(target);
        else
            openTarget(target);
    } catch (...) {
        reportError(log_, std::current_exception());
    }
}

void QtDbusNotifier::onNotificationClosed(uint id, uint) { targets_.erase(id); }

} // namespace brimwall::qt
