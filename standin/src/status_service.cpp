#include "status_service.hpp"

#include "address.hpp"
#include "form.hpp"
#include "replies.hpp"
#include "slp_net.hpp"

namespace brimwall::standin {

namespace {
constexpr std::size_t kMaxCacheEntries = 1024;

Reply error(unsigned status, std::string_view message) { return {status, plainErrorReply(message), {}}; }
} // namespace

Pinger networkPinger()
{
    return [](tcp::endpoint target, std::string host, std::chrono::milliseconds timeout) {
        return slp::pingStatus(target, std::move(host), {.timeout = timeout});
    };
}

StatusService::StatusService(const Clock& clock, StatusOptions options, Pinger pinger)
    : clock_(clock), options_(options), pinger_(std::move(pinger))
{
}

asio::awaitable<Reply> StatusService::lookup(std::string encodedAddress)
{
    // Error texts are fixed: echoing the address could put any word in them.
    const auto decoded = percentDecode(encodedAddress, false);
    if (!decoded)
        co_return error(400, "malformed percent-encoding in the address");
    const auto target = parseHostPort(*decoded);
    if (!target)
        co_return error(400, "expected host:port with a port from 1 to 65535");
    const auto ip = numericAddress(target->host);
    if (!ip)
        co_return error(403, "only numeric IP addresses are looked up");
    if (!options_.allowAnyAddress && !isLoopback(*ip))
        co_return error(403, "only loopback addresses are pinged");

    const std::string key = target->host + '\n' + std::to_string(target->port);
    {
        std::lock_guard lock(mutex_);
        const auto it = cache_.find(key);
        if (it != cache_.end() && clock_.now() < it->second.expires)
            co_return Reply{200, it->second.body, {}};
    }

    const auto status = co_await pinger_(tcp::endpoint(*ip, target->port), target->host, options_.timeout);
    const auto now = clock_.now();
    std::string body = status ? onlineStatusReply(target->host, target->port, *status, now)
                              : offlineStatusReply(target->host, target->port, now);
    {
        std::lock_guard lock(mutex_);
        if (cache_.size() >= kMaxCacheEntries) {
            std::erase_if(cache_, [now](const auto& entry) { return entry.second.expires <= now; });
            if (cache_.size() >= kMaxCacheEntries)
                cache_.clear();
        }
        cache_[key] = Cached{now + options_.cacheFor, body};
    }
    co_return Reply{200, std::move(body), {}};
}

} // namespace brimwall::standin
