/*
 * Passes work from any thread to the one that runs the queue, holding the mutex only while the
 * queue itself is touched.
 */
#include "device/UiThread.h"

#include <utility>

namespace brimwall {

void PostedQueue::post(std::function<void()> work)
{
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
    }
    posted_.notify_all();
}

int PostedQueue::run()
{
    std::deque<std::function<void()>> ready;
    {
        const std::lock_guard lock(mutex_);
        // Emptied in one swap so that work runs unlocked: it may post more, which waits for the
        // next run().
        ready.swap(queue_);
    }
    for (auto& work : ready)
        work();
    return static_cast<int>(ready.size());
}

void PostedQueue::wait()
{
    std::unique_lock lock(mutex_);
    posted_.wait(lock, [this] { return !queue_.empty(); });
}

int PostedQueue::waitAndRun()
{
    wait();
    return run();
}

} // namespace brimwall
