/*
 * Plays two system services on one D-Bus connection, steered by text commands. A client constructs
 * the object, calls start() to publish the objects and claim the names, then passes each command
 * line to run(). The network commands change fields of manager_, or of the objects that its
 * primary connection leads to, and then announce the change with propertiesChanged(), which reads
 * the new values back out of manager_. Sleep and wake are emitted by login_ and relayed by the
 * bus. A rejected command leaves its reason in error_.
 */
#include "PhoneServices.h"

#include <QDBusMessage>
#include <QVariantMap>

namespace brimwall::phone {

namespace {

const QString nmService = QStringLiteral("org.freedesktop.NetworkManager");
const QString nmPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString loginService = QStringLiteral("org.freedesktop.login1");
const QString loginPath = QStringLiteral("/org/freedesktop/login1");

// Any name other than the three tested gets metered_. The object path is wrapped with its own
// type, so it travels as a D-Bus object path and not as a string.
QVariant valueOf(const NetworkManagerObject& m, const QString& name)
{
    if (name == QLatin1String("State"))
        return m.state_;
    if (name == QLatin1String("Connectivity"))
        return m.connectivity_;
    if (name == QLatin1String("PrimaryConnection"))
        return QVariant::fromValue(m.primary_);
    return m.metered_;
}

} // namespace

// The parameter is moved from first, so bus_ has to read the address from options_, which works
// because options_ is declared before bus_. A failed connection shows only in start().
PhoneServices::PhoneServices(Options options)
    : options_(std::move(options)),
      bus_(QDBusConnection::connectToBus(options_.busAddress, QStringLiteral("brimwall-phone-services")))
{
}

PhoneServices::~PhoneServices()
{
    // This drops the name from Qt's list of connections; bus_ keeps its own reference until the
    // members are destroyed.
    QDBusConnection::disconnectFromBus(QStringLiteral("brimwall-phone-services"));
    if (hostile_)
        QDBusConnection::disconnectFromBus(QStringLiteral("brimwall-phone-services-hostile"));
}

bool PhoneServices::start()
{
    if (!bus_.isConnected()) {
        error_ = QStringLiteral("cannot reach the bus at %1: %2").arg(options_.busAddress, bus_.lastError().message());
        return false;
    }
    if (options_.networkManager) {
        // Runs before the object and name are published, so the first client to read
        // PrimaryConnection finds a real connection instead of the initial "/".
        setMedium(QStringLiteral("wifi"));
        // The object goes up before the name is claimed: a client that waits for the name can
        // query the object at once.
        if (!bus_.registerObject(nmPath, &manager_, QDBusConnection::ExportAllProperties)
            || !bus_.registerService(nmService)) {
            error_ = QStringLiteral("cannot serve %1: %2").arg(nmService, bus_.lastError().message());
            return false;
        }
    }
    if (options_.logind) {
        // Exporting the signals is what carries an emit on login_ to the bus; with logind off,
        // sleep and wake still succeed but nothing is sent.
        if (!bus_.registerObject(loginPath, &login_, QDBusConnection::ExportAllSignals)
            || !bus_.registerService(loginService)) {
            error_ = QStringLiteral("cannot serve %1: %2").arg(loginService, bus_.lastError().message());
            return false;
        }
    }
    return true;
}

bool PhoneServices::run(const QString& line)
{
    // Runs of blanks collapse, so "network   none" still gives two words. Each test below checks
    // the count before it reads a word by index.
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() == 2 && words[0] == QLatin1String("network"))
        return setNetwork(words[1]);
    if (words.size() == 2 && words[0] == QLatin1String("medium"))
        return setMedium(words[1]);
    if (words.size() == 2 && words[0] == QLatin1String("metered"))
        return setMetered(words[1]);
    if (words.size() == 1 && (words[0] == QLatin1String("sleep") || words[0] == QLatin1String("wake"))) {
        emit login_.PrepareForSleep(words[0] == QLatin1String("sleep"));
        return true;
    }
    // What any program on the bus can send: the same signals from a name that owns nothing.
    if (words.size() == 3 && words[0] == QLatin1String("hostile") && words[1] == QLatin1String("network")) {
        if (words[2] != QLatin1String("none")) {
            error_ = QStringLiteral("hostile network takes none");
            return false;
        }
        // Built by hand with fixed values and without touching manager_, so a client that reads
        // the properties back still gets the state set by the last network command.
        QDBusMessage signal = QDBusMessage::createSignal(
            nmPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
        signal << nmService
               << QVariantMap{{QStringLiteral("State"), uint(nm::disconnected)},
                      {QStringLiteral("Connectivity"), uint(nm::none)}}
               << QStringList();
        return hostile().send(signal);
    }
    if (words.size() == 2 && words[0] == QLatin1String("hostile")
        && (words[1] == QLatin1String("sleep") || words[1] == QLatin1String("wake"))) {
        QDBusMessage signal = QDBusMessage::createSignal(
            loginPath, QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"));
        signal << (words[1] == QLatin1String("sleep"));
        return hostile().send(signal);
    }
    error_ = QStringLiteral("unknown command: %1").arg(line);
    return false;
}

bool PhoneServices::setNetwork(const QString& what)
{
    struct Entry {
        const char* name;
        uint state;
        uint connectivity;
    };
    // Some rows differ in one number only: portal and limited share state 60 and differ in
    // connectivity, 2 against 3.
    static constexpr Entry entries[] = {
        {"online", nm::global, nm::full},
        {"none", nm::disconnected, nm::none},
        {"local", nm::local, nm::none},
        {"portal", nm::site, nm::portal},
        {"limited", nm::site, nm::limited},
        {"connecting", nm::connecting, nm::unknown},
        {"asleep", nm::asleep, nm::unknown},
    };
    for (const Entry& e : entries) {
        if (what != QLatin1String(e.name))
            continue;
        manager_.state_ = e.state;
        manager_.connectivity_ = e.connectivity;
        // Both fields are set first and go out in one signal, so a listener never sees the new
        // state paired with the old connectivity.
        propertiesChanged({QStringLiteral("State"), QStringLiteral("Connectivity")}, bus_);
        return true;
    }
    error_ = QStringLiteral("network takes online, none, local, portal, limited, connecting or asleep");
    return false;
}

bool PhoneServices::setMedium(const QString& what)
{
    struct Entry {
        const char* name;
        uint type;
    };
    static constexpr Entry entries[]
        = {{"wifi", nm::wifi}, {"ethernet", nm::ethernet}, {"cellular", nm::modem}, {"bluetooth", nm::bluetooth}};
    for (const Entry& e : entries) {
        if (what != QLatin1String(e.name))
            continue;
        // A new primary connection on a device of that kind, as when the phone switches.
        mediumType_ = e.type;
        // Devices are never removed, so numbers are not reused: the medium set by start() is
        // /Devices/1 and the next command makes /Devices/2, even for the same kind.
        const int n = int(devices_.size()) + 1;
        auto device = std::make_unique<DeviceObject>();
        device->type_ = e.type;
        // A new device starts with the manager's current value, so the two agree after a switch.
        device->metered_ = manager_.metered_;
        const QString devicePath = nmPath + QStringLiteral("/Devices/%1").arg(n);
        auto connection = std::make_unique<ActiveConnectionObject>();
        connection->devices_ = {QDBusObjectPath(devicePath)};
        const QString connectionPath = nmPath + QStringLiteral("/ActiveConnection/%1").arg(n);
        // Both objects are registered before the signal, so a listener can follow the new path to
        // the connection and its device right away. The bus keeps plain pointers; the vectors own
        // the objects, and moving the unique_ptr leaves their addresses unchanged.
        bus_.registerObject(devicePath, device.get(), QDBusConnection::ExportAllProperties);
        bus_.registerObject(connectionPath, connection.get(), QDBusConnection::ExportAllProperties);
        devices_.push_back(std::move(device));
        connections_.push_back(std::move(connection));
        manager_.primary_ = QDBusObjectPath(connectionPath);
        propertiesChanged({QStringLiteral("PrimaryConnection")}, bus_);
        return true;
    }
    error_ = QStringLiteral("medium takes wifi, ethernet, cellular or bluetooth");
    return false;
}

bool PhoneServices::setMetered(const QString& what)
{
    if (what != QLatin1String("yes") && what != QLatin1String("no")) {
        error_ = QStringLiteral("metered takes yes or no");
        return false;
    }
    manager_.metered_ = what == QLatin1String("yes") ? nm::meteredYes : nm::meteredNo;
    // Only the newest device, the one behind the primary connection, follows the change; earlier
    // ones keep their value. The list is empty when NetworkManager is off and no medium was set.
    if (!devices_.empty())
        devices_.back()->metered_ = manager_.metered_;
    propertiesChanged({QStringLiteral("Metered")}, bus_);
    return true;
}

// Callers must update manager_ first, since the values are read here. With NetworkManager off the
// fields still change, but nothing is sent.
void PhoneServices::propertiesChanged(const QStringList& names, QDBusConnection& from)
{
    if (!options_.networkManager)
        return;
    QVariantMap changed;
    for (const QString& name : names)
        changed.insert(name, valueOf(manager_, name));
    QDBusMessage signal = QDBusMessage::createSignal(
        nmPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    // The new values travel in the signal itself and the list of invalidated names stays empty, so
    // a listener need not read them back.
    signal << nmService << changed << QStringList();
    from.send(signal);
}

// Opened at the first use and then kept. The separate connection name matters: connecting again
// under the first name would return the same connection, and the signals would then come from the
// owner of the service names.
QDBusConnection& PhoneServices::hostile()
{
    if (!hostile_)
        hostile_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(options_.busAddress, QStringLiteral("brimwall-phone-services-hostile")));
    return *hostile_;
}

} // namespace brimwall::phone
