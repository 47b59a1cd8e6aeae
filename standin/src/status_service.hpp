#pragma once
#include "asio_common.hpp"
#include "clock.hpp"
#include "http_types.hpp"
#include "slp.hpp"

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace brimwall::standin {

struct StatusOptions {
    // Off by default so that the endpoint cannot be used to probe other hosts.
    bool allowAnyAddress = false;
    std::chrono::milliseconds timeout{2000};
    std::chrono::milliseconds cacheFor{5000};
};

// Asks a game server for its status; nothing when it does not answer.
using Pinger = std::function<asio::awaitable<std::optional<slp::ServerStatus>>(
    tcp::endpoint target, std::string handshakeHost, std::chrono::milliseconds timeout)>;
Pinger networkPinger();

// GET /server/<address>/full/json.
class StatusService {
public:
    StatusService(const Clock& clock, StatusOptions options, Pinger pinger = networkPinger());

    // encodedAddress is the raw path segment.
    asio::awaitable<Reply> lookup(std::string encodedAddress);

private:
    struct Cached {
        Clock::time_point expires;
        std::string body;
    };
    const Clock& clock_;
    StatusOptions options_;
    Pinger pinger_;
    std::mutex mutex_;
    std::map<std::string, Cached> cache_;
};

} // namespace brimwall::standin
