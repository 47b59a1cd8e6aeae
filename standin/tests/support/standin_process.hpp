#pragma once
// Runs the brimwall-standin executable (and the dev-certificate script) from
// QtTest functions. Everything started here is stopped by the destructor.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace brimwall::standin::testing {

inline QString standinExecutable() { return QStringLiteral(STANDIN_EXE); }

inline QString makeDevCertsScript() { return QStringLiteral(STANDIN_MAKE_DEV_CERTS); }

struct RunResult {
    int exitCode = -1;
    bool crashed = true;
    QByteArray out;
    QByteArray err;
};

// Runs to completion with the given standard input (then closed).
inline RunResult run(
    const QString& program, const QStringList& args, const QByteArray& input = {}, int timeoutMs = 30000)
{
    QProcess p;
    p.start(program, args);
    RunResult r;
    if (!p.waitForStarted(timeoutMs))
        return r;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitCode();
    r.crashed = p.exitStatus() != QProcess::NormalExit;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

inline RunResult runStandin(const QStringList& args, const QByteArray& input = {})
{
    return run(standinExecutable(), args, input);
}

// A server subcommand running in the background.
class ServerProcess {
public:
    ServerProcess() = default;
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ~ServerProcess()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // Starts it and waits for its "listening on IP:PORT" line.
    bool start(const QStringList& args, int timeoutMs = 15000)
    {
        process_.start(standinExecutable(), args);
        if (!process_.waitForStarted(timeoutMs))
            return false;
        QDeadlineTimer deadline(timeoutMs);
        QByteArray out;
        while (!out.contains('\n') && !deadline.hasExpired()) {
            if (process_.state() == QProcess::NotRunning)
                return false;
            process_.waitForReadyRead(50);
            out += process_.readAllStandardOutput();
        }
        static const QRegularExpression line(QStringLiteral("^listening on 127\\.0\\.0\\.1:(\\d+)\n"));
        const auto match = line.match(QString::fromUtf8(out));
        if (!match.hasMatch())
            return false;
        port_ = match.captured(1).toUShort();
        return port_ != 0;
    }

    quint16 port() const { return port_; }

    // Everything it has written to stderr so far.
    QByteArray log()
    {
        err_ += process_.readAllStandardError();
        return err_;
    }

    // SIGTERM, then true when it exited by itself with code 0 in time.
    bool stop(int timeoutMs = 5000)
    {
        process_.terminate();
        const bool finished = process_.waitForFinished(timeoutMs);
        log();
        return finished && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }

    QProcess& process() { return process_; }

private:
    QProcess process_;
    quint16 port_ = 0;
    QByteArray err_;
};

} // namespace brimwall::standin::testing
