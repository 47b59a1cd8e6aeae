#pragma once
// A notification service of the test's own on a bus: org.freedesktop.Notifications with
// Notify, GetCapabilities, CloseNotification and GetServerInformation, keeping every
// Notify it is sent. The test clicks or closes a notification, makes it refuse calls or
// says what it can do. One that is not started is just another program on the bus, and
// its clicks are an impostor's.
#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace brimwall::testing {

class FakeNotificationService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
        uint id = 0;    // what Notify answered
        QString sender; // the caller's unique name
    };

    // On its own connection to the bus at `busAddress`.
    explicit FakeNotificationService(const QString& busAddress);
    ~FakeNotificationService() override;

    bool isConnected() const { return bus_.isConnected(); }
    // Its connection's unique name on the bus.
    QString uniqueName() const { return bus_.baseService(); }
    // Takes the service's name on the bus (false if someone else holds it), or gives it up.
    bool start();
    void stop();

    // A click on notification `id`: its action `key` ("default" for the body), to every
    // listener, or to the connection `destination` alone.
    void invokeAction(uint id, const QString& key, const QString& destination = QString());
    // The notification went, for `reason` (2: dismissed by the user).
    void close(uint id, uint reason);
    // Returns once all it sent to the connection `peer` has reached that connection (the
    // client's own thread may still have to handle it).
    bool flushTo(const QString& peer);

    QList<Call> calls;
    // Notify answers with an error instead of an id.
    bool refuse = false;
    // What GetCapabilities answers, and how often it was asked.
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};
    int capabilityCalls = 0;

public slots:
    uint Notify(const QString& app_name, uint replaces_id, const QString& app_icon, const QString& summary,
        const QString& body, const QStringList& actions, const QVariantMap& hints, int expire_timeout);
    QStringList GetCapabilities();
    void CloseNotification(uint id);
    QString GetServerInformation(QString& vendor, QString& version, QString& spec_version);

signals:
    void ActionInvoked(uint id, const QString& action_key);
    void NotificationClosed(uint id, uint reason);

private:
    QString name_;
    QDBusConnection bus_;
    uint nextId_ = 1;
};

} // namespace brimwall::testing
