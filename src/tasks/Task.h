#pragma once
// Coroutine tasks on the UI thread.
//
// Task<T> is eager: calling a coroutine runs it at once, within the call, up to its
// first real suspension. Awaiting a task that has already completed continues at once,
// without going through the event loop. A completed task hands over to its awaiter by
// symmetric transfer, so long await chains do not grow the stack. Destroying a Task
// destroys its coroutine frame, wherever it is suspended: that is how a screen that goes
// away stops its pending operations (see TaskScope).
//
// A task fails in one of two ways. An exception escaping its body is rethrown in its
// awaiter, as usual. An expected failure (`co_await fail(...)`, Failure.h) is a value: the
// task stops where it is, and every task that awaits it with a plain `co_await` stops in
// turn, without being resumed, up to one that awaits it with settled() and reads
// failure(). Nothing is thrown or unwound on the way.
#include "tasks/Failure.h"
#include "tasks/PendingMemory.h"

#include <coroutine>
#include <cstddef>
#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace brimwall {

namespace detail {

// Coroutine frames live with the other state of pending operations (PendingMemory.h).
struct PendingFrame {
    static void* operator new(std::size_t size)
    {
        return pendingMemory().allocate(size, __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    }
    static void operator delete(void* frame, std::size_t size) noexcept
    {
        pendingMemory().deallocate(frame, size, __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    }
};

struct PromiseBase : PendingFrame {
    std::coroutine_handle<> continuation;
    // The awaiting task, when it awaits with a plain co_await: a failure passes on to it.
    PromiseBase* passTo = nullptr;
    std::exception_ptr error;
    std::optional<Failure> failure;
    // Ended by a failure at a suspension point; the frame stays until its Task goes.
    bool stopped = false;

    // Where to go once this task has ended: its awaiter, or, for a failure, the first
    // awaiter up the chain that does not pass it on.
    std::coroutine_handle<> handOver() noexcept
    {
        PromiseBase* ended = this;
        while (ended->failure && ended->passTo) {
            PromiseBase* up = ended->passTo;
            // Nothing reads the failure here again: the task that awaited it ends with it.
            up->failure = std::move(ended->failure);
            up->stopped = true;
            ended = up;
        }
        if (ended->continuation)
            return ended->continuation;
        return std::noop_coroutine();
    }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <class P> std::coroutine_handle<> await_suspend(std::coroutine_handle<P> self) noexcept
        {
            return self.promise().handOver();
        }
        void await_resume() const noexcept {}
    };

    std::suspend_never initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
    void rethrowError() const
    {
        if (failure)
            failure->raise();
        if (error)
            std::rethrow_exception(error);
    }
    std::optional<Failure> failureOrError() const
    {
        if (failure)
            return *failure;
        if (error)
            return Failure::fromException(error);
        return std::nullopt;
    }
};

struct FailAwaiter {
    Failure failure;
    bool await_ready() const noexcept { return false; }
    template <class P> std::coroutine_handle<> await_suspend(std::coroutine_handle<P> self) noexcept
    {
        static_assert(std::is_base_of_v<PromiseBase, P>, "fail() ends a Task");
        PromiseBase& promise = self.promise();
        promise.failure.emplace(std::move(failure));
        promise.stopped = true;
        return promise.handOver();
    }
    // Never resumed.
    void await_resume() const noexcept {}
};

template <class T> struct ResultPromise : PromiseBase {
    std::optional<T> value;
    template <class U> void return_value(U&& v) { value.emplace(std::forward<U>(v)); }
    T take()
    {
        rethrowError();
        return std::move(*value);
    }
};

template <> struct ResultPromise<void> : PromiseBase {
    void return_void() const noexcept {}
    void take() const { rethrowError(); }
};

} // namespace detail

// Inside a Task: `co_await fail(failure);` ends the task with that failure. Nothing after it runs.
inline detail::FailAwaiter fail(Failure failure) { return {std::move(failure)}; }

template <class T = void> class [[nodiscard]] Task {
public:
    struct promise_type : detail::ResultPromise<T> {
        Task get_return_object() { return Task(Handle::from_promise(*this)); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept
    {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    bool isDone() const noexcept { return handle_ && (handle_.done() || handle_.promise().stopped); }

    // A failure passes on to an awaiting task without resuming it; anything else that
    // awaits meets it thrown (Failure::raise).
    struct Awaiter {
        Handle handle;
        bool await_ready() const noexcept
        {
            return (handle.done() || handle.promise().stopped) && !handle.promise().failure;
        }
        template <class P> std::coroutine_handle<> await_suspend(std::coroutine_handle<P> awaiting) const noexcept
        {
            auto& promise = handle.promise();
            promise.continuation = awaiting;
            if constexpr (std::is_base_of_v<detail::PromiseBase, P>)
                promise.passTo = &awaiting.promise();
            else
                promise.passTo = nullptr;
            // Failed already: pass it on now.
            if (promise.stopped || handle.done())
                return promise.handOver();
            return std::noop_coroutine();
        }
        T await_resume() const { return handle.promise().take(); }
    };
    Awaiter operator co_await() const noexcept { return Awaiter{handle_}; }

    // Resumes the awaiter once the task has ended, however it ended; then read failure()
    // or result().
    struct Settled {
        Handle handle;
        bool await_ready() const noexcept { return handle.done() || handle.promise().stopped; }
        void await_suspend(std::coroutine_handle<> awaiting) const noexcept
        {
            handle.promise().continuation = awaiting;
            handle.promise().passTo = nullptr;
        }
        void await_resume() const noexcept {}
    };
    Settled settled() const noexcept { return Settled{handle_}; }

    // How a completed task failed, none when it succeeded; an escaped exception as
    // Failure::fromException gives it.
    std::optional<Failure> failure() const
    {
        if (!isDone())
            throw std::logic_error("the task has not completed");
        return handle_.promise().failureOrError();
    }

    // The result of a completed task (throws its failure or rethrows its error). For tests
    // and adapters.
    T result() const
    {
        if (!isDone())
            throw std::logic_error("the task has not completed");
        return handle_.promise().take();
    }

private:
    explicit Task(Handle handle) : handle_(handle) {}
    void reset() noexcept
    {
        if (handle_)
            std::exchange(handle_, {}).destroy();
    }
    Handle handle_;
};

} // namespace brimwall
