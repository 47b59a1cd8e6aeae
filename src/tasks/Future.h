#pragma once
// A single result that a platform facility delivers later (an HTTP reply, say).
//
// The facility keeps the Promise and completes it on the UI thread; the awaiting
// coroutine resumes inside that call. When the awaiting side goes away first (its frame
// destroyed because its screen went), the facility is told through the abandon hook and
// a later completion resumes nobody.
#include "tasks/PendingMemory.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace brimwall {

namespace detail {
template <class T> struct FutureState {
    std::optional<T> value;
    std::exception_ptr error;
    std::coroutine_handle<> waiter;
    std::function<void()> onAbandon;
    bool abandoned = false;

    bool ready() const { return value.has_value() || error != nullptr; }
    void wake()
    {
        if (auto w = std::exchange(waiter, {}))
            w.resume();
    }
};
} // namespace detail

template <class T> class Promise;

template <class T> class [[nodiscard]] Future {
public:
    Future(Future&&) noexcept = default;
    Future& operator=(Future&&) noexcept = default;
    Future(const Future&) = delete;
    Future& operator=(const Future&) = delete;
    ~Future()
    {
        if (state_ && !state_->ready() && !state_->abandoned) {
            state_->abandoned = true;
            state_->waiter = {};
            if (auto hook = std::exchange(state_->onAbandon, {}))
                hook();
        }
    }

    bool isReady() const { return state_->ready(); }

    struct Awaiter {
        std::shared_ptr<detail::FutureState<T>> state;
        bool await_ready() const noexcept { return state->ready(); }
        void await_suspend(std::coroutine_handle<> awaiting) const noexcept { state->waiter = awaiting; }
        T await_resume() const
        {
            state->waiter = {};
            if (state->error)
                std::rethrow_exception(state->error);
            return std::move(*state->value);
        }
        Awaiter(std::shared_ptr<detail::FutureState<T>> s) : state(std::move(s)) {}
        Awaiter(Awaiter&&) noexcept = default;
        // A frame destroyed while suspended here must not be resumed later.
        ~Awaiter()
        {
            if (state)
                state->waiter = {};
        }
    };
    Awaiter operator co_await() const { return Awaiter{state_}; }

private:
    friend class Promise<T>;
    explicit Future(std::shared_ptr<detail::FutureState<T>> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::FutureState<T>> state_;
};

template <class T> class Promise {
public:
    // The state lives with the frames that wait for it (PendingMemory.h).
    Promise()
        : state_(std::allocate_shared<detail::FutureState<T>>(
            std::pmr::polymorphic_allocator<detail::FutureState<T>>(&pendingMemory())))
    {
    }
    Promise(Promise&&) noexcept = default;
    Promise& operator=(Promise&&) noexcept = default;
    Promise(const Promise&) = delete;
    Promise& operator=(const Promise&) = delete;

    Future<T> future() const { return Future<T>(state_); }

    // Called when the awaiting side went away before completion (e.g. to abort a request).
    void onAbandon(std::function<void()> hook) { state_->onAbandon = std::move(hook); }
    bool isAbandoned() const { return state_->abandoned; }
    bool isCompleted() const { return state_->ready(); }

    // Completes the future and resumes its awaiter, if any, within this call.
    // A second completion is ignored.
    template <class U> void setValue(U&& value)
    {
        if (state_->ready())
            return;
        state_->value.emplace(std::forward<U>(value));
        state_->onAbandon = {};
        state_->wake();
    }
    void setError(std::exception_ptr error)
    {
        if (state_->ready())
            return;
        state_->error = std::move(error);
        state_->onAbandon = {};
        state_->wake();
    }

private:
    std::shared_ptr<detail::FutureState<T>> state_;
};

} // namespace brimwall
