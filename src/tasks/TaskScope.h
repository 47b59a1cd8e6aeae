#pragma once
// Operations that nobody awaits (a click handler's body, a refresh) run detached in the
// scope of the component that started them. An error escaping one goes to the error
// reporter instead of vanishing. When the scope goes (its component is destroyed with
// its screen), every operation still suspended in it is destroyed where it waits, so no
// continuation ever touches the component afterwards.
#include "tasks/Task.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <unordered_set>

namespace brimwall {

using ErrorReporter = std::function<void(std::exception_ptr)>;

class TaskScope {
public:
    explicit TaskScope(ErrorReporter reporter);
    ~TaskScope();
    TaskScope(const TaskScope&) = delete;
    TaskScope& operator=(const TaskScope&) = delete;

    // Takes over a task that is already running (tasks are eager).
    void detach(Task<void> task);

    std::size_t pendingCount() const { return pending_.size(); }

private:
    struct Detached;
    static Detached run(Task<void> task, ErrorReporter* reporter);
    void forget(std::coroutine_handle<> handle) noexcept;

    ErrorReporter reporter_;
    std::unordered_set<void*> pending_;
    bool closing_ = false;
};

} // namespace brimwall
