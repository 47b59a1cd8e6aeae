#include "support/PrivateBus.h"

#include <QFile>

namespace brimwall::testing {

namespace {

// A session bus that lets everyone own any name and talk to anyone: the test's peers only.
QByteArray configFor(const QString& socketDir)
{
    return QByteArrayLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig>\n"
                             "  <type>session</type>\n"
                             "  <listen>unix:dir=")
        + socketDir.toUtf8()
        + QByteArrayLiteral("</listen>\n"
                            "  <auth>EXTERNAL</auth>\n"
                            "  <policy context=\"default\">\n"
                            "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                            "    <allow eavesdrop=\"true\"/>\n"
                            "    <allow own=\"*\"/>\n"
                            "  </policy>\n"
                            "</busconfig>\n");
}

} // namespace

PrivateBus::PrivateBus()
{
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    const QString config = dir_.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(configFor(dir_.path())) < 0) {
        error_ = QStringLiteral("cannot write %1").arg(config);
        return;
    }
    file.close();
    daemon_.setProgram(QStringLiteral(BRIMWALL_DBUS_DAEMON));
    daemon_.setArguments(
        {QStringLiteral("--config-file=") + config, QStringLiteral("--print-address"), QStringLiteral("--nofork")});
    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
    daemon_.start();
    if (!daemon_.waitForStarted(10000)) {
        error_ = QStringLiteral("%1 did not start: %2").arg(daemon_.program(), daemon_.errorString());
        return;
    }
    // The address is its first line.
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(10000)) {}
    const QString line = QString::fromUtf8(daemon_.readLine()).trimmed();
    if (line.isEmpty()) {
        error_ = QStringLiteral("%1 gave no address: %2")
                     .arg(daemon_.program(), QString::fromUtf8(daemon_.readAllStandardError()));
        return;
    }
    address_ = line;
}

PrivateBus::~PrivateBus()
{
    if (daemon_.state() == QProcess::NotRunning)
        return;
    daemon_.terminate();
    if (!daemon_.waitForFinished(5000)) {
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
}

} // namespace brimwall::testing
