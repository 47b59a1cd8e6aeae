#include "qt/services/QtSequenceRunner.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <limits>

namespace brimwall::qt {

struct QtSequenceRunner::Entry {
    std::unique_ptr<StepSequence> sequence;
    std::unique_ptr<QTimer> timer;
};

namespace {

std::chrono::milliseconds toDelay(double seconds)
{
    if (!(seconds > 0)) // also NaN
        return std::chrono::milliseconds(0);
    const double ms = std::round(seconds * 1000.0);
    constexpr double most = double(std::numeric_limits<int>::max());
    return std::chrono::milliseconds(ms >= most ? std::numeric_limits<int>::max() : int(ms));
}

// Holds entries removed while one of the runner's steps is on the stack (a step that
// ended its own sequence or destroyed its runner): they go once control is back in the
// event loop, so no step or timer is deleted under its own feet.
template <class T> class Graveyard : public QObject {
public:
    explicit Graveyard(std::unique_ptr<T> held) : held_(std::move(held)) {}

private:
    std::unique_ptr<T> held_;
};

} // namespace

QtSequenceRunner::QtSequenceRunner(DebugLog& log) : log_(log), alive_(std::make_shared<bool>(true)) {}

QtSequenceRunner::~QtSequenceRunner()
{
    *alive_ = false;
    for (auto& entry : entries_) {
        entry->timer->stop();
        if (depth_ > 0)
            (new Graveyard<Entry>(std::move(entry)))->deleteLater();
    }
    entries_.clear();
}

void QtSequenceRunner::start(std::unique_ptr<StepSequence> sequence)
{
    if (!sequence)
        return;
    auto entry = std::make_unique<Entry>();
    entry->sequence = std::move(sequence);
    entry->timer = std::make_unique<QTimer>();
    entry->timer->setSingleShot(true);
    entry->timer->setTimerType(Qt::PreciseTimer);
    Entry* raw = entry.get();
    QObject::connect(entry->timer.get(), &QTimer::timeout, entry->timer.get(), [this, raw] { step(raw); });
    entries_.push_back(std::move(entry));
    step(raw);
}

void QtSequenceRunner::step(Entry* entry)
{
    const std::shared_ptr<bool> alive = alive_;
    ++depth_;
    bool more = false;
    double wait = 0;
    try {
        more = entry->sequence->moveNext();
        if (more)
            wait = entry->sequence->currentWait();
    } catch (...) {
        if (*alive)
            reportError(log_, std::current_exception());
        more = false;
    }
    if (!*alive)
        return; // the runner went during the step: nothing of it is touched any more
    if (more)
        entry->timer->start(toDelay(wait));
    else
        drop(entry);
    --depth_;
}

void QtSequenceRunner::drop(Entry* entry)
{
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->get() != entry)
            continue;
        if (depth_ > 0)
            (new Graveyard<Entry>(std::move(*it)))->deleteLater();
        entries_.erase(it);
        return;
    }
}

std::unique_ptr<SequenceRunner> QtSequenceRunnerFactory::makeRunner()
{
    return std::make_unique<QtSequenceRunner>(log_);
}

} // namespace brimwall::qt
