#pragma once
// Waits for a state with the event loop running all along. QTest::qWaitFor and the QTRY
// macros let the thread sleep 10 ms between their turns of it, which an exchange of many
// turns in-process (a backlog drained one request after another, its client and server on
// this thread) pays at each one: enough, for a backlog of 64, to come near a time limit
// that the test does not mean to reach.
#include <QEventLoop>
#include <QTimer>

namespace brimwall::testing {

template <class Predicate> [[nodiscard]] bool runUntil(Predicate done, int ms)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check; // the event loop blocks in between, waking for whatever comes
    check.setTimerType(Qt::PreciseTimer);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(1);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

} // namespace brimwall::testing
