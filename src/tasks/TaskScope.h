#pragma once
// Operations that nobody awaits (a click handler's body, a refresh) run detached in the
// scope of the component that started them. How one fails (an expected failure, or an
// escaped exception as Failure::fromException gives it) goes to the error reporter
// instead of vanishing. When the scope goes (its component is destroyed with
// its screen), every operation still suspended in it is destroyed where it waits, so no
// continuation ever touches the component afterwards.
#include "tasks/Task.h"

#include <boost/intrusive/list.hpp>

#include <coroutine>
#include <exception>
#include <functional>

namespace brimwall {

using ErrorReporter = std::function<void(std::exception_ptr)>;
using FailureReporter = std::function<void(const Failure&)>;

class TaskScope {
public:
    explicit TaskScope(FailureReporter reporter);
    ~TaskScope();
    TaskScope(const TaskScope&) = delete;
    TaskScope& operator=(const TaskScope&) = delete;

    // Takes over a task that is already running (tasks are eager).
    void detach(Task<void> task);

    std::size_t pendingCount() const { return pending_.size(); }

private:
    struct Detached;
    // Linked through the operations' own frames (tasks/PendingMemory.h): keeping hundreds
    // of waiting refreshes takes nothing from the main heap. A frame leaves the list as it
    // ends.
    using Link = boost::intrusive::list_base_hook<boost::intrusive::link_mode<boost::intrusive::auto_unlink>>;
    static Detached run(Task<void> task, FailureReporter* reporter);

    FailureReporter reporter_;
    boost::intrusive::list<Link, boost::intrusive::base_hook<Link>, boost::intrusive::constant_time_size<false>>
        pending_;
};

} // namespace brimwall
