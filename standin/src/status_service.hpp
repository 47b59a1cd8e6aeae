#pragma once
#include "asio_common.hpp"
#include "clock.hpp"
#include "http_types.hpp"

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace brimwall::standin {

struct StatusOptions {
    // Off by default so that the endpoint cannot be used to probe other hosts.
    bool allowAnyAddress = false;
    std::chrono::milliseconds timeout{2000};
    std::chrono::milliseconds cacheFor{5000};
};

// GET /server/<address>/full/json.
class StatusService {
public:
    StatusService(const Clock &clock, StatusOptions options);

    // encodedAddress is the raw path segment.
    asio::awaitable<Reply> lookup(std::string encodedAddress);

private:
    struct Cached {
        Clock::time_point expires;
        std::string body;
    };
    const Clock &clock_;
    StatusOptions options_;
    std::mutex mutex_;
    std::map<std::string, Cached> cache_;
};

} // namespace brimwall::standin
