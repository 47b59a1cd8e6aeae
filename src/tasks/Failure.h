#pragma once
// An expected way for an operation to fail (a reply that holds no record, one that does
// not read), carried as a value through the tasks that await it rather than thrown: a
// refresh fails like this every 5 s for as long as the server is unreachable, and a
// throw there unwinds through every frame of the chain each time. What is not expected
// (a bug, an unbound field, memory running out) stays an exception, and reaches the same
// listeners converted by fromException().
#include <exception>
#include <string>
#include <utility>

namespace brimwall {

enum class FailureKind {
    noRecord,   // the reply, or no reply at all, gave no record to show
    badReply,   // the reply does not read as the record it should be
    unexpected, // an exception: see `cause`
};

struct Failure {
    Failure() = default;
    Failure(FailureKind kind, std::string message, std::exception_ptr cause = {})
        : kind(kind), message(std::move(message)), cause(std::move(cause))
    {
    }

    FailureKind kind = FailureKind::unexpected;
    // What the error reporting writes after "Unhandled error: ", as an exception's what().
    std::string message;
    // The exception an unexpected failure came from.
    std::exception_ptr cause;

    // A failure that becomes an `E` (constructed from the message) when something insists
    // on a throw: a test reading a failed task's result, an awaiter that is not a task.
    template <class E> static Failure as(FailureKind kind, std::string message)
    {
        Failure failure(kind, std::move(message));
        failure.raise_ = [](const Failure& f) { throw E(f.message); };
        return failure;
    }

    // The failure an escaped exception stands for; its message is what() ("unknown error"
    // for what is no std::exception). Rethrows `error` once, to read it.
    static Failure fromException(std::exception_ptr error);

    // Throws the exception this failure stands for.
    [[noreturn]] void raise() const;

private:
    void (*raise_)(const Failure&) = nullptr;
};

} // namespace brimwall
