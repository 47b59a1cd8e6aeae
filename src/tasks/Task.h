#pragma once
// Coroutine tasks on the UI thread.
//
// Task<T> is eager: calling a coroutine runs it at once, within the call, up to its
// first real suspension. Awaiting a task that has already completed continues at once,
// without going through the event loop. A completed task hands over to its awaiter by
// symmetric transfer, so long await chains do not grow the stack. Destroying a Task
// destroys its coroutine frame, wherever it is suspended: that is how a screen that goes
// away stops its pending operations (see TaskScope).
#include "tasks/PendingMemory.h"

#include <coroutine>
#include <cstddef>
#include <exception>
#include <optional>
#include <stdexcept>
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
    std::exception_ptr error;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <class P> std::coroutine_handle<> await_suspend(std::coroutine_handle<P> self) noexcept
        {
            if (auto next = self.promise().continuation)
                return next;
            return std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };

    std::suspend_never initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
    void rethrowError() const
    {
        if (error)
            std::rethrow_exception(error);
    }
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

    bool isDone() const noexcept { return handle_ && handle_.done(); }

    struct Awaiter {
        Handle handle;
        bool await_ready() const noexcept { return handle.done(); }
        void await_suspend(std::coroutine_handle<> awaiting) const noexcept
        {
            handle.promise().continuation = awaiting;
        }
        T await_resume() const { return handle.promise().take(); }
    };
    Awaiter operator co_await() const noexcept { return Awaiter{handle_}; }

    // The result of a completed task (rethrows its error). For tests and adapters.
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
