#pragma once
// Notifications through the desktop's notification service (org.freedesktop.Notifications
// on the session bus), as the app "Brimwall", each with the "default" action: a click on
// one is told to the activation handler with the panel that the notification named.
// Nothing touches the bus before the first notification, so the start-up does not wait
// for it. Without a bus or a service the app runs on, and the debug log gets one line for
// each outage, not one a notification.
//
// The service is asked what it can do once per connection to it (GetCapabilities), and
// only that connection (its unique name) is spoken to and believed: notifications go to
// it, and a click counts only for an id it answered and only when it tells it. Where it
// reads body markup, the body's texts are escaped, so an address holding a link or an
// image shows as the text it is.
// moc (Qt 6.4) cannot parse the C++20 library headers these pull in, and needs none of them.
#ifndef Q_MOC_RUN
#include "device/Facilities.h"
#endif

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

class QDBusServiceWatcher;

namespace brimwall::qt {

class QtDbusNotifier : public QObject, public Notifier {
    Q_OBJECT
public:
    // On the session bus.
    explicit QtDbusNotifier(DebugLog& log, QObject* parent = nullptr);
    // On the bus at `busAddress` (a private bus of a test, for one).
    QtDbusNotifier(DebugLog& log, const QString& busAddress, QObject* parent = nullptr);
    ~QtDbusNotifier() override;

    void notify(const Text& title, const NotificationBody& body, std::string_view actionTarget) override;

    // What a click does with the notification's target: the app shell shows its window,
    // then hands the target to openTarget(). Unset: openTarget() alone.
    void setActivationHandler(std::function<void(const std::string& target)> handler)
    {
        activationHandler_ = std::move(handler);
    }

    // Calls sent whose answer has not come yet, and notifications waiting for the
    // service's capabilities.
    int pendingCalls() const { return pending_ + int(waiting_.size()); }
    // The unique name of the service's connection that notifications go to; empty until
    // one has told its capabilities, and again once it has gone.
    const QString& serviceConnection() const { return peer_; }

    // The summary and body as sent to a service that does (or does not) read body markup.
    static QString summaryText(const Text& title);
    static QString bodyText(const NotificationBody& body, bool markup);

    static constexpr const char* service = "org.freedesktop.Notifications";
    static constexpr const char* path = "/org/freedesktop/Notifications";
    static constexpr const char* interface = "org.freedesktop.Notifications";

private slots:
    void onActionInvoked(uint id, const QString& actionKey, const QDBusMessage& signal);
    void onNotificationClosed(uint id, uint reason, const QDBusMessage& signal);
    void onOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    struct Waiting {
        Text title;
        NotificationBody body;
        std::string target;
    };
    struct Shown {
        std::string target;
        QString peer; // the unique name of the connection that answered with the id
    };

    QDBusConnection& bus();
    void askCapabilities();
    void send(const Waiting& notification);
    void shown(uint id, const std::string& target, const QString& peer);
    void forgetPeer();
    void unavailable(const QString& why);

    DebugLog& log_;
    QString busAddress_; // empty: the session bus
    QString connectionName_;
    std::optional<QDBusConnection> bus_;
    QDBusServiceWatcher* owner_ = nullptr;
    // The service's connection, once it has told its capabilities; empty before.
    QString peer_;
    bool markup_ = false;
    bool asking_ = false;
    std::deque<Waiting> waiting_;   // for the capabilities
    std::map<uint, Shown> targets_; // notification id -> panel
    bool outageReported_ = false;
    int pending_ = 0;
    std::function<void(const std::string&)> activationHandler_;
};

} // namespace brimwall::qt
