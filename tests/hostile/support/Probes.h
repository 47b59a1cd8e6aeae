#pragma once
// What a hostile case is judged by besides its texts: the process's peak memory; and, for
// the log only (speed is bench/run's), how long the UI thread's event loop went without
// turning, by the UI thread's own account.
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTimer>

namespace brimwall::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool addressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool addressSanitized = true;
#else
inline constexpr bool addressSanitized = false;
#endif
#else
inline constexpr bool addressSanitized = false;
#endif

// Resident memory of this process, from /proc/self/status, in KiB.
class Memory {
public:
    // AddressSanitizer keeps freed blocks in quarantine, so there the peak counts all that
    // a case allocated rather than what it held at once: a bound on it says nothing.
    static constexpr bool peakMeansHeld = !addressSanitized;

    static qint64 kib(const char* field)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray key = QByteArray(field) + ':';
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith(key))
                return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
        return -1;
    }
    static qint64 currentKib() { return kib("VmRSS"); }
    static qint64 peakKib() { return kib("VmHWM"); }

    // Starts a measurement: the peak is reset to the current use where the kernel lets us
    // (clear_refs 5); else the peak so far is the baseline, which only under-reports.
    Memory()
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        resetPeak_ = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
        clear.close();
        baselineKib_ = resetPeak_ ? currentKib() : peakKib();
    }
    qint64 baselineKib() const { return baselineKib_; }
    // How far the peak rose above the baseline since the start.
    qint64 growthKib() const { return peakKib() - baselineKib_; }
    // Whether the peak stayed within `kib` over the baseline, where that can be told.
    bool grewLessThan(qint64 kib) const { return !peakMeansHeld || growthKib() < kib; }
    bool peakWasReset() const { return resetPeak_; }

private:
    bool resetPeak_ = false;
    qint64 baselineKib_ = 0;
};

// The longest time the event loop took to come back to a 10 ms timer, less what the UI
// thread spent only waiting for a processor (/proc/thread-self/schedstat): its own work
// and what it waited on count, a loaded machine does not. Where the kernel keeps no such
// figure, the time as it passed.
class LoopWatch : public QObject {
public:
    LoopWatch()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            longestMs_ = qMax(longestMs_, lapMs());
            since_.restart();
            queuedNs_ = queuedNs();
        });
        since_.start();
        queuedNs_ = queuedNs();
        timer_.start();
    }
    qint64 longestGapMs() const { return qMax(longestMs_, lapMs()); }

private:
    // Nanoseconds this thread has waited on a run queue, 0 where that cannot be read.
    static qint64 queuedNs()
    {
        QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        return stat.readAll().split(' ').value(1).toLongLong();
    }
    // Since the last turn.
    qint64 lapMs() const { return since_.elapsed() - (queuedNs() - queuedNs_) / 1000000; }

    QTimer timer_;
    QElapsedTimer since_;
    qint64 queuedNs_ = 0;
    qint64 longestMs_ = 0;
};

} // namespace brimwall::testing
