// brimwall-phone-services: stand-ins of NetworkManager and logind on a bus of the caller's
// own (the tests' and the demo's private system bus), for the app's phone watch.
//
//   brimwall-phone-services [--bus ADDRESS] [--no-network-manager] [--no-logind]
//
// The bus is $DBUS_SYSTEM_BUS_ADDRESS unless --bus names one. Prints "ready" once it
// serves, then reads one command a line from stdin and answers "ok <command>" once done,
// or "error <why>":
//   network online|none|local|portal|limited|connecting|asleep
//   medium wifi|ethernet|cellular|bluetooth      a new primary connection of that kind
//   metered yes|no
//   sleep | wake                                 logind's PrepareForSleep(true | false)
//   hostile network none | hostile sleep | hostile wake
//                                                the same signals sent by a program that
//                                                owns neither name
// It ends at the end of stdin. Exit status: 0, 1 it could not serve, 2 bad usage.
#include "PhoneServices.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <unistd.h>

#include <cstdio>

using namespace brimwall::phone;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-ins of NetworkManager and logind on a private bus."));
    parser.addHelpOption();
    const QCommandLineOption bus(
        QStringLiteral("bus"), QStringLiteral("The bus to serve on."), QStringLiteral("ADDRESS"));
    const QCommandLineOption noNm(QStringLiteral("no-network-manager"), QStringLiteral("Serve no NetworkManager."));
    const QCommandLineOption noLogin(QStringLiteral("no-logind"), QStringLiteral("Serve no logind."));
    parser.addOptions({bus, noNm, noLogin});
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "brimwall-phone-services: %s\n", qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    PhoneServices::Options options;
    options.busAddress = parser.isSet(bus) ? parser.value(bus) : qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    options.networkManager = !parser.isSet(noNm);
    options.logind = !parser.isSet(noLogin);
    if (options.busAddress.isEmpty()) {
        std::fputs("brimwall-phone-services: no bus: give --bus or DBUS_SYSTEM_BUS_ADDRESS\n", stderr);
        return 2;
    }

    PhoneServices services(options);
    if (!services.start()) {
        std::fprintf(stderr, "brimwall-phone-services: %s\n", qPrintable(services.error()));
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);

    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[512];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            input.setEnabled(false);
            app.quit();
            return;
        }
        pending.append(buffer, qsizetype(got));
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0;) {
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            if (line.isEmpty())
                continue;
            if (services.run(line))
                std::printf("ok %s\n", qPrintable(line));
            else
                std::printf("error %s\n", qPrintable(services.error()));
            std::fflush(stdout);
        }
    });
    return app.exec();
}
