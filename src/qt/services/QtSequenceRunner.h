#pragma once
// Step sequences on the UI thread's event loop. Waits are wall-clock seconds (the app
// never scales game time); each wait starts when its step has run. A runner belongs to
// one component: destroying it stops and drops its sequences.
#include "device/Facilities.h"

#include <QElapsedTimer>

#include <list>
#include <memory>

namespace brimwall::qt {

class QtSequenceRunner : public SequenceRunner {
public:
    explicit QtSequenceRunner(DebugLog& log);
    ~QtSequenceRunner() override;

    void start(std::unique_ptr<StepSequence> sequence) override;
    std::size_t running() const { return entries_.size(); }

private:
    struct Entry;
    void step(Entry* entry);
    void drop(Entry* entry);

    DebugLog& log_;
    std::list<std::unique_ptr<Entry>> entries_;
    // Tells a step that its runner went away while it ran.
    std::shared_ptr<bool> alive_;
    int depth_ = 0; // steps of this runner on the stack
};

class QtSequenceRunnerFactory : public SequenceRunnerFactory {
public:
    explicit QtSequenceRunnerFactory(DebugLog& log) : log_(log) { clock_.start(); }
    std::unique_ptr<SequenceRunner> makeRunner() override;
    // The clock of Qt's timers (CLOCK_MONOTONIC on Linux), since this was made.
    double seconds() const override { return double(clock_.nsecsElapsed()) / 1e9; }

private:
    DebugLog& log_;
    QElapsedTimer clock_;
};

} // namespace brimwall::qt
