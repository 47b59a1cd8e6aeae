#include "support/PhoneServicesProcess.h"

#include <QDeadlineTimer>

namespace brimwall::testing {

namespace {
// Only the bound of a wait for a line that always comes at once: no test waits this long.
constexpr int answerBoundMs = 30000;
} // namespace

PhoneServicesProcess::PhoneServicesProcess(const QString& busAddress, const QStringList& arguments)
{
    process_.setProgram(QStringLiteral(BRIMWALL_PHONE_SERVICES));
    process_.setArguments(QStringList{QStringLiteral("--bus"), busAddress} + arguments);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start();
    if (!process_.waitForStarted(answerBoundMs)) {
        error_ = QStringLiteral("%1 did not start: %2").arg(process_.program(), process_.errorString());
        return;
    }
    QString line;
    if (!waitForLine(&line) || line != QLatin1String("ready")) {
        error_ = QStringLiteral("%1 is not ready: %2").arg(process_.program(), line.isEmpty() ? error_ : line);
        return;
    }
    ready_ = true;
}

PhoneServicesProcess::~PhoneServicesProcess()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.closeWriteChannel(); // it ends at the end of its input
    if (!process_.waitForFinished(answerBoundMs)) {
        process_.kill();
        process_.waitForFinished(answerBoundMs);
    }
}

bool PhoneServicesProcess::waitForLine(QString* line)
{
    const QDeadlineTimer deadline(answerBoundMs);
    for (;;) {
        const qsizetype end = out_.indexOf('\n');
        if (end >= 0) {
            *line = QString::fromUtf8(out_.left(end));
            out_.remove(0, end + 1);
            return true;
        }
        if (process_.state() == QProcess::NotRunning || deadline.hasExpired()) {
            error_ = QStringLiteral("no line from %1").arg(process_.program());
            return false;
        }
        process_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        out_ += process_.readAllStandardOutput();
    }
}

bool PhoneServicesProcess::send(const QString& command)
{
    process_.write(command.toUtf8() + '\n');
    QString line;
    if (!waitForLine(&line))
        return false;
    if (line != QLatin1String("ok ") + command) {
        error_ = line;
        return false;
    }
    return true;
}

} // namespace brimwall::testing
