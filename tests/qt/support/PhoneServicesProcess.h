#pragma once
// brimwall-phone-services (NetworkManager's and logind's stand-ins) on a test's private
// bus, as a child process that the test drives one command at a time; stopped when the
// object goes.
#include <QProcess>
#include <QString>

namespace brimwall::testing {

class PhoneServicesProcess {
public:
    // `arguments` after the bus: --no-network-manager, --no-logind.
    explicit PhoneServicesProcess(const QString& busAddress, const QStringList& arguments = {});
    ~PhoneServicesProcess();
    PhoneServicesProcess(const PhoneServicesProcess&) = delete;
    PhoneServicesProcess& operator=(const PhoneServicesProcess&) = delete;

    bool isRunning() const { return ready_; }
    QString error() const { return error_; }

    // Sends one command and waits for its "ok"; false (with error()) for an "error" line,
    // or when it does not answer within a bound far above any answer's time.
    bool send(const QString& command);

private:
    bool waitForLine(QString* line);

    QProcess process_;
    QByteArray out_;
    bool ready_ = false;
    QString error_;
};

} // namespace brimwall::testing
