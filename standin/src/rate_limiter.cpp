#include "rate_limiter.hpp"

namespace brimwall::standin {

namespace {
// Above this many keys the whole table is swept for expired entries, so a
// client cycling through made-up server addresses cannot grow it unbounded.
constexpr std::size_t kSweepThreshold = 4096;
} // namespace

FailureRateLimiter::FailureRateLimiter(const Clock& clock, std::size_t maxFailures, std::chrono::seconds window)
    : clock_(clock), maxFailures_(maxFailures), window_(window)
{
}

void FailureRateLimiter::pruneLocked(std::deque<Clock::time_point>& times, Clock::time_point now) const
{
    while (!times.empty() && now - times.front() >= window_)
        times.pop_front();
}

void FailureRateLimiter::pruneAllLocked(Clock::time_point now)
{
    for (auto it = failures_.begin(); it != failures_.end();) {
        pruneLocked(it->second, now);
        it = it->second.empty() ? failures_.erase(it) : std::next(it);
    }
}

bool FailureRateLimiter::blocked(std::string_view client, std::string_view server)
{
    std::lock_guard lock(mutex_);
    const auto it = failures_.find(Key{client, server});
    if (it == failures_.end())
        return false;
    pruneLocked(it->second, clock_.now());
    if (it->second.empty()) {
        failures_.erase(it);
        return false;
    }
    return it->second.size() >= maxFailures_;
}

void FailureRateLimiter::recordFailureLocked(const Key& key, Clock::time_point now)
{
    if (failures_.size() >= kSweepThreshold)
        pruneAllLocked(now);
    auto& times = failures_[key];
    pruneLocked(times, now);
    times.push_back(now);
    // Only the newest maxFailures matter for the decision.
    while (times.size() > maxFailures_)
        times.pop_front();
}

void FailureRateLimiter::recordFailure(std::string_view client, std::string_view server)
{
    std::lock_guard lock(mutex_);
    recordFailureLocked(Key{client, server}, clock_.now());
}

bool FailureRateLimiter::admit(std::string_view client, std::string_view server)
{
    std::lock_guard lock(mutex_);
    const auto now = clock_.now();
    Key key{client, server};
    if (const auto it = failures_.find(key); it != failures_.end()) {
        pruneLocked(it->second, now);
        if (it->second.size() >= maxFailures_)
            return false;
    }
    recordFailureLocked(key, now);
    return true;
}

void FailureRateLimiter::recordSuccess(std::string_view client, std::string_view server)
{
    std::lock_guard lock(mutex_);
    failures_.erase(Key{client, server});
}

std::size_t FailureRateLimiter::trackedKeys()
{
    std::lock_guard lock(mutex_);
    return failures_.size();
}

} // namespace brimwall::standin
