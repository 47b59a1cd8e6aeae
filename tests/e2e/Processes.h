#pragma once
// The real programs of an end-to-end test as child processes: each is stopped when its
// object goes (SIGTERM, then SIGKILL), so a failing test leaves nothing running.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

namespace brimwall::e2e {

class Child {
public:
    explicit Child(QString program);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Starts it with `input` on stdin, which is then closed.
    bool start(const QStringList& arguments, const QProcessEnvironment& environment, const QByteArray& input = {});
    // Reads stdout until a line starting with `prefix` came (true; the line in *line),
    // the process ended or `ms` passed.
    bool waitForLine(const QString& prefix, int ms, QString* line = nullptr);
    // Waits for the end; false if it is still running after `ms`.
    bool waitForExit(int ms);
    void stop();
    void killHard(); // SIGKILL, as the system would kill the app

    bool running() const { return process_.state() != QProcess::NotRunning; }
    int exitCode() const { return process_.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return process_.exitStatus(); }
    // All it wrote so far.
    QString out();
    QString err();
    QString describe(); // for failure messages: how it ended and its output

private:
    void drain();

    QString program_;
    QProcess process_;
    QByteArray out_;
    QByteArray err_;
};

// One-shot brimwall-standin commands (add-server, set-counts); false with *error set.
bool runStandin(const QStringList& arguments, const QByteArray& input, QString* error);

// `brimwall-standin game-server` on `listen`: by default a free loopback port.
std::unique_ptr<Child> startGameServer(
    QString* address, QString* error, const QString& listen = QStringLiteral("127.0.0.1:0"));

// `brimwall-standin serve` on `listen`. An address still taken by someone else's run is
// tried again until `busyWaitMs` have passed; *taken tells that this was the reason.
std::unique_ptr<Child> startStandin(
    const QString& db, const QString& listen, const QString& certDir, int busyWaitMs, QString* error, bool* taken);

} // namespace brimwall::e2e
