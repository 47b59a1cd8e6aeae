#pragma once
// A session bus of the test's own: dbus-daemon with a configuration in a temporary
// folder, listening there, stopped when the object goes. Nothing of the machine's own
// buses is touched.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace brimwall::testing {

class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool isRunning() const { return !address_.isEmpty(); }
    // As in DBUS_SESSION_BUS_ADDRESS.
    QString address() const { return address_; }
    // Why it is not running.
    QString error() const { return error_; }

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
    QString error_;
};

} // namespace brimwall::testing
