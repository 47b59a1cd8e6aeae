#pragma once
// The way back to the UI thread for work done on another: what a thread of a device
// facility hands over runs on the UI thread later, between other UI work, in the order
// it was handed over. Posting never waits and may come from any thread.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace brimwall {

class UiThread {
public:
    virtual ~UiThread() = default;
    // Runs `work` on the UI thread later, never within this call. Work still waiting when
    // the UI thread's owner goes is destroyed without running.
    virtual void post(std::function<void()> work) = 0;
};

// For command-line tools and tests without an event loop: the "UI thread" is whichever
// thread calls run() or waitAndRun().
class PostedQueue : public UiThread {
public:
    void post(std::function<void()> work) override;
    // Runs what was posted so far; how many.
    int run();
    // Waits until something is posted (at once if something is).
    void wait();
    // Both.
    int waitAndRun();

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> queue_;
};

} // namespace brimwall
