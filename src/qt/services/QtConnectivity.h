#pragma once
// The phone's network from Qt's network information: on Linux its NetworkManager backend,
// which reads NetworkManager on the system bus (reachability, a captive portal, the medium
// of the primary connection and whether it is metered). Nothing touches the bus before the
// first listener. Without NetworkManager, or while it is gone from the bus, the network
// counts as unknown: the dashboard then behaves as it always did.
// moc (Qt 6.4) cannot parse the C++20 library headers these pull in, and needs none of them.
#ifndef Q_MOC_RUN
#include "device/Connectivity.h"
#include "device/Facilities.h"
#endif

#include <QObject>

class QDBusServiceWatcher;

namespace brimwall::qt {

class QtConnectivity : public QObject, public Connectivity {
    Q_OBJECT
public:
    explicit QtConnectivity(DebugLog& log, QObject* parent = nullptr);
    ~QtConnectivity() override;

    NetworkStatus status() const override { return status_; }

    // What the backend's reachability, portal, medium and metering make of it.
    static NetworkStatus fromQt(int reachability, bool behindCaptivePortal, int medium, bool metered);

    static constexpr const char* networkManager = "org.freedesktop.NetworkManager";

protected:
    void startWatching() override;

private:
    void load();
    void update();

    DebugLog& log_;
    NetworkStatus status_;
    bool loaded_ = false;
    // NetworkManager left the bus: what the backend last read is no longer so.
    bool gone_ = false;
    QDBusServiceWatcher* watcher_ = nullptr;
};

} // namespace brimwall::qt
