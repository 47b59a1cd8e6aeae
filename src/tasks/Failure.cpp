/*
 * Converts exceptions to Failure values and back, keeping the original for raise() to rethrow.
 */
#include "tasks/Failure.h"

#include <stdexcept>

namespace brimwall {

Failure Failure::fromException(std::exception_ptr error)
{
    Failure failure{FailureKind::unexpected, {}, error};
    try {
        // Needs a non-null `error`.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        failure.message = e.what();
    } catch (...) {
        failure.message = "unknown error";
    }
    return failure;
}

void Failure::raise() const
{
    if (cause)
        std::rethrow_exception(cause);
    // Set by as<E>() to throw an E; without it the message goes out as a runtime_error.
    if (raise_)
        raise_(*this);
    throw std::runtime_error(message);
}

} // namespace brimwall
