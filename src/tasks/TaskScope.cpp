#include "tasks/TaskScope.h"

#include <vector>

namespace brimwall {

// A fire-and-forget coroutine owning one task; its frame frees itself at the end.
struct TaskScope::Detached {
    struct promise_type : detail::PendingFrame {
        TaskScope* scope = nullptr;
        Detached get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        std::suspend_never final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() const noexcept {}
        ~promise_type()
        {
            if (scope)
                scope->forget(std::coroutine_handle<promise_type>::from_promise(*this));
        }
    };
    std::coroutine_handle<promise_type> handle;
};

TaskScope::Detached TaskScope::run(Task<void> task, ErrorReporter* reporter)
{
    try {
        co_await task;
    } catch (...) {
        if (*reporter)
            (*reporter)(std::current_exception());
    }
}

TaskScope::TaskScope(ErrorReporter reporter) : reporter_(std::move(reporter)) {}

TaskScope::~TaskScope()
{
    closing_ = true;
    std::vector<void*> frames(pending_.begin(), pending_.end());
    pending_.clear();
    for (void* frame : frames)
        std::coroutine_handle<>::from_address(frame).destroy();
}

void TaskScope::detach(Task<void> task)
{
    if (task.isDone()) {
        // Finished within its call: report its error, if any, without a frame of our own.
        try {
            task.result();
        } catch (...) {
            if (reporter_)
                reporter_(std::current_exception());
        }
        return;
    }
    auto op = run(std::move(task), &reporter_);
    op.handle.promise().scope = this;
    pending_.insert(op.handle.address());
    op.handle.resume();
}

void TaskScope::forget(std::coroutine_handle<> handle) noexcept
{
    if (!closing_)
        pending_.erase(handle.address());
}

} // namespace brimwall
