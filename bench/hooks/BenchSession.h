#pragma once
// A scripted session for the frame probe (bench builds only), read from BENCH_SESSION: steps
// "<ms>:<step>" apart by spaces, each taken that many milliseconds after start(), for
// example "2000:menu 5000:menu 8000:panel-1 11000:range-30d". What a step does is the
// program's own (the dashboard presses a button, the bare window runs an animation of the
// same length); each is marked "timing step <step> <ns>" as it is taken, "timing
// step-missed <step> <ns>" when it could not be, and the session's own work on the UI
// thread "timing driver <us> <start ns>", so that the probe's stalls can be told apart
// from the program's.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace brimwall::qt {

class BenchSession : public QObject {
public:
    // Takes the step; false when it found nothing to take it on.
    using Perform = std::function<bool(const QString& step)>;

    // None without BENCH_SESSION (or with timing off).
    static std::unique_ptr<BenchSession> fromEnvironment(Perform perform);

    // The clock of the steps starts now; a second call does nothing.
    void start();

private:
    struct Step {
        int atMs;
        QString name;
    };
    BenchSession(std::vector<Step> steps, Perform perform);
    void next();

    std::vector<Step> steps_;
    Perform perform_;
    std::size_t done_ = 0;
    bool started_ = false;
    QElapsedTimer clock_;
    QTimer timer_;
};

} // namespace brimwall::qt
