#include "tasks/TaskScope.h"

namespace brimwall {

// A fire-and-forget coroutine owning one task; its frame frees itself at the end.
struct TaskScope::Detached {
    struct promise_type : detail::PendingFrame, Link {
        Detached get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        std::suspend_never final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() const noexcept {}
    };
    std::coroutine_handle<promise_type> handle;
};

TaskScope::Detached TaskScope::run(Task<void> task, FailureReporter* reporter)
{
    co_await task.settled();
    if (const auto failure = task.failure(); failure && *reporter)
        (*reporter)(*failure);
}

TaskScope::TaskScope(FailureReporter reporter) : reporter_(std::move(reporter)) {}

TaskScope::~TaskScope()
{
    // Whatever the destruction of one ends leaves the list by itself.
    while (!pending_.empty()) {
        auto& promise = static_cast<Detached::promise_type&>(pending_.front());
        pending_.pop_front();
        std::coroutine_handle<Detached::promise_type>::from_promise(promise).destroy();
    }
}

void TaskScope::detach(Task<void> task)
{
    if (task.isDone()) {
        // Finished within its call: report its failure, if any, without a frame of our own.
        if (const auto failure = task.failure(); failure && reporter_)
            reporter_(*failure);
        return;
    }
    auto op = run(std::move(task), &reporter_);
    pending_.push_back(op.handle.promise());
    op.handle.resume();
}

} // namespace brimwall
