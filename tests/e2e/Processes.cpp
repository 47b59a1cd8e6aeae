/*
 * Runs programs as child processes and gathers what they print, so that a test can wait for a
 * certain line or for the end. Output moves from the process into buffers that are only appended
 * to, so text read during one wait is still there for later searches and for failure messages. The
 * functions at the end build on this to run one-shot commands and to start servers, which count as
 * ready once they print their address. A started server belongs to the caller, and releasing it
 * stops the process.
 */
#include "Processes.h"

#include <QDeadlineTimer>
#include <QThread>

namespace brimwall::e2e {

Child::Child(QString program) : program_(std::move(program)) {}

Child::~Child() { stop(); }

bool Child::start(const QStringList& arguments, const QProcessEnvironment& environment, const QByteArray& input)
{
    process_.setProcessEnvironment(environment);
    process_.start(program_, arguments);
    if (!process_.waitForStarted(10000))
        return false;
    if (!input.isEmpty())
        process_.write(input);
    // Closing takes effect after the pending input is written; a program reading to the end of
    // stdin would otherwise wait forever.
    process_.closeWriteChannel();
    return true;
}

void Child::drain()
{
    out_ += process_.readAllStandardOutput();
    err_ += process_.readAllStandardError();
}

bool Child::waitForLine(const QString& prefix, int ms, QString* line)
{
    QDeadlineTimer deadline(ms);
    // Each call searches from the start of the output, so a line an earlier call returned can
    // match again.
    qsizetype from = 0;
    for (;;) {
        drain();
        qsizetype end;
        // Only lines ended by a newline are examined; a partial one waits for the next round.
        while ((end = out_.indexOf('\n', from)) >= 0) {
            const QString l = QString::fromUtf8(out_.mid(from, end - from));
            from = end + 1;
            if (l.startsWith(prefix)) {
                if (line)
                    *line = l;
                return true;
            }
        }
        if (process_.state() == QProcess::NotRunning || deadline.hasExpired())
            return false;
        // Waits in slices of 1 to 100 ms: with 2500 ms left it waits 100, with 40 left 40.
        process_.waitForReadyRead(int(qBound(qint64(1), deadline.remainingTime(), qint64(100))));
    }
}

bool Child::waitForExit(int ms)
{
    QDeadlineTimer deadline(ms);
    while (process_.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        process_.waitForFinished(int(qBound(qint64(1), deadline.remainingTime(), qint64(100))));
        drain();
    }
    drain();
    return process_.state() == QProcess::NotRunning;
}

void Child::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    // The program gets five seconds to leave by itself before it is killed.
    if (!waitForExit(5000))
        killHard();
}

void Child::killHard()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.kill();
    waitForExit(5000);
}

QString Child::out()
{
    drain();
    return QString::fromUtf8(out_);
}

QString Child::err()
{
    drain();
    return QString::fromUtf8(err_);
}

QString Child::describe()
{
    drain();
    // Exit status and code mean something only once the process has ended, so running() is asked
    // first.
    QString how = running()                   ? QStringLiteral("still running")
        : exitStatus() == QProcess::CrashExit ? QStringLiteral("killed")
                                              : QStringLiteral("exit %1").arg(exitCode());
    // One arg() call fills all places at once, so a "%1" inside the output is not replaced.
    return QStringLiteral("%1 %2\n-- stdout:\n%3\n-- stderr:\n%4")
        .arg(program_, how, QString::fromUtf8(out_), QString::fromUtf8(err_));
}

bool runStandin(const QStringList& arguments, const QByteArray& input, QString* error)
{
    Child c(QStringLiteral(BRIMWALL_STANDIN));
    if (!c.start(arguments, QProcessEnvironment::systemEnvironment(), input) || !c.waitForExit(30000)
        || c.exitStatus() != QProcess::NormalExit || c.exitCode() != 0) {
        *error = c.describe();
        return false;
    }
    return true;
}

std::unique_ptr<Child> startGameServer(QString* address, QString* error, const QString& listen)
{
    auto server = std::make_unique<Child>(QStringLiteral(BRIMWALL_STANDIN));
    QString line;
    if (!server->start({QStringLiteral("game-server"), QStringLiteral("--listen"), listen, QStringLiteral("--version"),
                           QStringLiteral("Brimwall Proxy 1.21.4"), QStringLiteral("--max"), QStringLiteral("50"),
                           QStringLiteral("--players"), QStringLiteral("7"), QStringLiteral("--motd"),
                           QStringLiteral("An end-to-end test server")},
            QProcessEnvironment::systemEnvironment())
        || !server->waitForLine(QStringLiteral("listening on "), 10000, &line)) {
        *error = server->describe();
        // Returning here destroys the Child, which stops a server that started but never announced
        // itself.
        return nullptr;
    }
    *address = line.mid(int(qstrlen("listening on "))).trimmed();
    return server;
}

std::unique_ptr<Child> startStandin(
    const QString& db, const QString& listen, const QString& certDir, int busyWaitMs, QString* error, bool* taken)
{
    const QStringList arguments{QStringLiteral("serve"), QStringLiteral("--db"), db, QStringLiteral("--listen"), listen,
        QStringLiteral("--cert"), certDir + QStringLiteral("/server.pem"), QStringLiteral("--key"),
        certDir + QStringLiteral("/server.key")};
    QDeadlineTimer busy(busyWaitMs);
    *taken = false;
    for (;;) {
        // Each try has a new Child with empty buffers, so an earlier try's error text cannot be
        // mistaken for this one's.
        auto standin = std::make_unique<Child>(QStringLiteral(BRIMWALL_STANDIN));
        if (standin->start(arguments, QProcessEnvironment::systemEnvironment())
            && standin->waitForLine(QStringLiteral("listening on "), 10000))
            return standin;
        // Gives a failing program time to finish writing the message that is searched for next.
        standin->waitForExit(2000);
        *taken = standin->err().contains(QLatin1String("Address already in use"));
        *error = standin->describe();
        // Only a taken address is worth another try; with a busyWaitMs of 0 there is just one.
        if (!*taken || busy.hasExpired())
            return nullptr;
        QThread::msleep(500);
    }
}

} // namespace brimwall::e2e
