#pragma once
// Notifications through the desktop's notification service (org.freedesktop.Notifications
// on the session bus), as the app "Brimwall", each with the "default" action: a click on
// one is told to the activation handler with the panel that the notification named.
// Nothing touches the bus before the first notification, so the start-up does not wait
// for it. Without a bus or a service the app runs on, and the debug log gets one line for
// each outage, not one a notification.
// moc (Qt 6.4) cannot parse the C++20 library headers these pull in, and needs none of them.
#ifndef Q_MOC_RUN
#include "device/Facilities.h"
#endif

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <string>

class QDBusError;

namespace brimwall::qt {

class QtDbusNotifier : public QObject, public Notifier {
    Q_OBJECT
public:
    // On the session bus.
    explicit QtDbusNotifier(DebugLog& log, QObject* parent = nullptr);
    // On the bus at `busAddress` (a private bus of a test, for one).
    QtDbusNotifier(DebugLog& log, const QString& busAddress, QObject* parent = nullptr);
    ~QtDbusNotifier() override;

    void notify(const Text& title, const Text& body, std::string_view actionTarget) override;

    // What a click does with the notification's target: the app shell shows its window,
    // then hands the target to openTarget(). Unset: openTarget() alone.
    void setActivationHandler(std::function<void(const std::string& target)> handler)
    {
        activationHandler_ = std::move(handler);
    }

    // Notifications sent whose answer has not come yet.
    int pendingCalls() const { return pending_; }

    static constexpr const char* service = "org.freedesktop.Notifications";
    static constexpr const char* path = "/org/freedesktop/Notifications";
    static constexpr const char* interface = "org.freedesktop.Notifications";

private slots:
    void onActionInvoked(uint id, const QString& actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    QDBusConnection& bus();
    void shown(uint id, const std::string& target);
    void unavailable(const QString& why);

    DebugLog& log_;
    QString busAddress_; // empty: the session bus
    QString connectionName_;
    std::optional<QDBusConnection> bus_;
    std::map<uint, std::string> targets_; // notification id -> panel
    bool outageReported_ = false;
    int pending_ = 0;
    std::function<void(const std::string&)> activationHandler_;
};

} // namespace brimwall::qt
