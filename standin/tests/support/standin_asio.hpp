#pragma once
// Runs coroutines of the stand-in inside a QtTest function.
#include "asio_common.hpp"

#include <chrono>
#include <exception>
#include <optional>

namespace brimwall::standin::testing {

// Runs io until the coroutine has finished or the limit has passed; other
// work on io (fake peers, servers) runs along. Nothing on time-out.
template <class T>
std::optional<T> runFor(
    asio::io_context& io, asio::awaitable<T> task, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    std::optional<T> result;
    std::exception_ptr failure;
    bool done = false;
    asio::co_spawn(io, std::move(task), [&](std::exception_ptr e, T value) {
        done = true;
        failure = e;
        if (!e)
            result.emplace(std::move(value));
    });
    const auto deadline = std::chrono::steady_clock::now() + limit;
    io.restart();
    while (!done && std::chrono::steady_clock::now() < deadline)
        io.run_one_for(std::chrono::milliseconds(20));
    if (failure)
        std::rethrow_exception(failure);
    return result;
}

} // namespace brimwall::standin::testing
