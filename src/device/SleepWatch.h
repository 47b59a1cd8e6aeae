#pragma once
// What the device's system says of its own sleep: that it is about to suspend and that it
// has resumed. Where the system says nothing, the dashboard still notices a sleep by its
// clocks (Clock::monotonicNow()); this only tells it sooner.
#include <vector>

namespace brimwall {

class SleepListener {
public:
    virtual ~SleepListener() = default;
    virtual void goingToSleep() = 0;
    virtual void wokeUp() = 0;
};

class SleepWatch {
public:
    virtual ~SleepWatch() = default;

    // As for Connectivity: the first listener starts the watch; listeners are removed
    // before they go, and one may remove itself while it is told.
    void addListener(SleepListener& listener);
    void removeListener(SleepListener& listener);

    // For a device whose system says nothing.
    static SleepWatch& none();

protected:
    virtual void startWatching() {}
    void goingToSleep();
    void wokeUp();

private:
    std::vector<SleepListener*> listeners_;
    bool watching_ = false;
};

} // namespace brimwall
