#pragma once
// What a hostile case is judged by besides its texts: the process's peak memory and how
// long the UI thread's event loop went without turning.
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTimer>

namespace brimwall::testing {

// Resident memory of this process, from /proc/self/status, in KiB.
class Memory {
public:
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
    bool peakWasReset() const { return resetPeak_; }

private:
    bool resetPeak_ = false;
    qint64 baselineKib_ = 0;
};

// The longest time the event loop took to come back to a 10 ms timer.
class LoopWatch : public QObject {
public:
    LoopWatch()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            longestMs_ = qMax(longestMs_, since_.restart());
        });
        since_.start();
        timer_.start();
    }
    qint64 longestGapMs() const { return qMax(longestMs_, since_.elapsed()); }

private:
    QTimer timer_;
    QElapsedTimer since_;
    qint64 longestMs_ = 0;
};

} // namespace brimwall::testing
