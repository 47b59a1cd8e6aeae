#pragma once
// Stand-ins of the two system services the app asks about the phone, on one bus:
// NetworkManager (its manager object with State, Connectivity, PrimaryConnection and
// Metered, the primary connection's device with DeviceType and Metered, and the
// PropertiesChanged signal) and logind (PrepareForSleep). Driven one command at a time.
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace brimwall::phone {

// NetworkManager's numbers for what the commands set.
namespace nm {
enum State : uint { asleep = 10, disconnected = 20, connecting = 40, local = 50, site = 60, global = 70 };
enum Connectivity : uint { unknown = 0, none = 1, portal = 2, limited = 3, full = 4 };
enum Device : uint { ethernet = 1, wifi = 2, bluetooth = 5, modem = 8 };
enum Metered : uint { meteredYes = 1, meteredNo = 2 };
} // namespace nm

class NetworkManagerObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager")
    Q_PROPERTY(uint State READ state)
    Q_PROPERTY(uint Connectivity READ connectivity)
    Q_PROPERTY(QDBusObjectPath PrimaryConnection READ primaryConnection)
    Q_PROPERTY(uint Metered READ metered)
public:
    uint state() const { return state_; }
    uint connectivity() const { return connectivity_; }
    QDBusObjectPath primaryConnection() const { return primary_; }
    uint metered() const { return metered_; }

    uint state_ = nm::global;
    uint connectivity_ = nm::full;
    QDBusObjectPath primary_{QStringLiteral("/")};
    uint metered_ = nm::meteredNo;
};

class ActiveConnectionObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager.Connection.Active")
    Q_PROPERTY(QList<QDBusObjectPath> Devices READ devices)
public:
    QList<QDBusObjectPath> devices() const { return devices_; }
    QList<QDBusObjectPath> devices_;
};

class DeviceObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager.Device")
    Q_PROPERTY(uint DeviceType READ deviceType)
    Q_PROPERTY(uint Metered READ metered)
public:
    uint deviceType() const { return type_; }
    uint metered() const { return metered_; }
    uint type_ = nm::wifi;
    uint metered_ = nm::meteredNo;
};

class LoginManagerObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
signals:
    void PrepareForSleep(bool start);
};

class PhoneServices {
public:
    struct Options {
        QString busAddress;
        bool networkManager = true;
        bool logind = true;
    };
    explicit PhoneServices(Options options);
    ~PhoneServices();

    // Takes the names; false with `error()` when the bus or a name cannot be had.
    bool start();
    QString error() const { return error_; }

    // One command line (see main.cpp); false with `error()` for one it does not know.
    bool run(const QString& line);

private:
    bool setNetwork(const QString& what);
    bool setMedium(const QString& what);
    bool setMetered(const QString& what);
    // Tells who listens that these manager properties changed, from `from`.
    void propertiesChanged(const QStringList& names, QDBusConnection& from);
    QDBusConnection& hostile();

    Options options_;
    QDBusConnection bus_;
    std::unique_ptr<QDBusConnection> hostile_;
    NetworkManagerObject manager_;
    LoginManagerObject login_;
    std::vector<std::unique_ptr<ActiveConnectionObject>> connections_;
    std::vector<std::unique_ptr<DeviceObject>> devices_;
    uint mediumType_ = nm::wifi;
    QString error_;
};

} // namespace brimwall::phone
