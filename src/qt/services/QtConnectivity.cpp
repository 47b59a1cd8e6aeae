#include "qt/services/QtConnectivity.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QNetworkInformation>

namespace brimwall::qt {

QtConnectivity::QtConnectivity(DebugLog& log, QObject* parent) : QObject(parent), log_(log) {}

QtConnectivity::~QtConnectivity() = default;

NetworkStatus QtConnectivity::fromQt(int reachability, bool behindCaptivePortal, int medium, bool metered)
{
    using R = QNetworkInformation::Reachability;
    using M = QNetworkInformation::TransportMedium;
    NetworkStatus out;
    switch (R(reachability)) {
    case R::Unknown:
        out.state = NetworkState::unknown;
        break;
    case R::Disconnected:
    case R::Local:
        out.state = NetworkState::none;
        break;
    case R::Site:
    case R::Online:
        out.state = NetworkState::online;
        break;
    }
    if (behindCaptivePortal && out.state != NetworkState::none)
        out.state = NetworkState::signIn;
    switch (M(medium)) {
    case M::Ethernet:
        out.medium = NetworkMedium::ethernet;
        break;
    case M::WiFi:
        out.medium = NetworkMedium::wifi;
        break;
    case M::Cellular:
        out.medium = NetworkMedium::cellular;
        break;
    case M::Bluetooth:
        out.medium = NetworkMedium::bluetooth;
        break;
    case M::Unknown:
        out.medium = NetworkMedium::unknown;
        break;
    }
    out.metered = metered;
    return out;
}

void QtConnectivity::startWatching()
{
#ifdef Q_OS_LINUX
    // The backend reads NetworkManager once, as it loads: one that comes (or comes back)
    // later is loaded then, and one that goes leaves nothing true behind.
    watcher_ = new QDBusServiceWatcher(QString::fromLatin1(networkManager), QDBusConnection::systemBus(),
        QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration, this);
    connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        gone_ = true;
        update();
    });
    connect(watcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        // Loaded before: its reading is from the one that went; it says again as it changes.
        if (!loaded_)
            load();
    });
#endif
    load();
}

void QtConnectivity::load()
{
#ifdef Q_OS_LINUX
    // NetworkManager's alone: Linux's other backend judges by the routes, and says no
    // network where the services answer on the phone's own link.
    loaded_ = QNetworkInformation::loadBackendByName(u"networkmanager");
#else
    loaded_ = QNetworkInformation::loadDefaultBackend();
#endif
    QNetworkInformation* info = loaded_ ? QNetworkInformation::instance() : nullptr;
    if (!info) {
        loaded_ = false;
        log_.write(u"Phone network: no network service to ask; the network counts as unknown");
        return;
    }
#ifdef Q_OS_LINUX
    // The backend is loaded once a process: it may be from a NetworkManager that went.
    const QDBusConnectionInterface* bus = QDBusConnection::systemBus().interface();
    gone_ = !bus || !bus->isServiceRegistered(QString::fromLatin1(networkManager)).value();
#else
    gone_ = false;
#endif
    const auto changed = [this] {
        gone_ = false;
        update();
    };
    connect(info, &QNetworkInformation::reachabilityChanged, this, changed);
    connect(info, &QNetworkInformation::isBehindCaptivePortalChanged, this, changed);
    connect(info, &QNetworkInformation::transportMediumChanged, this, changed);
    connect(info, &QNetworkInformation::isMeteredChanged, this, changed);
    update();
}

void QtConnectivity::update()
{
    QNetworkInformation* info = loaded_ ? QNetworkInformation::instance() : nullptr;
    const NetworkStatus next = info && !gone_ ? fromQt(int(info->reachability()), info->isBehindCaptivePortal(),
                                   int(info->transportMedium()), info->isMetered())
                                              : NetworkStatus{};
    if (next == status_)
        return;
    status_ = next;
    changed(status_);
}

} // namespace brimwall::qt
