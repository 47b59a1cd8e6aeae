#pragma once
#include "clock.hpp"

#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace brimwall::standin {

// Counts failed password checks per (client address, server address) in a
// sliding window. Thread-safe.
class FailureRateLimiter {
public:
    FailureRateLimiter(
        const Clock& clock, std::size_t maxFailures = 5, std::chrono::seconds window = std::chrono::minutes(15));

    // Takes one attempt for the key, counted as a failure until
    // recordSuccess says otherwise; false when none is left. Checking and
    // counting in one step keeps parallel requests from getting past the
    // limit together.
    bool admit(std::string_view client, std::string_view server);

    // True while the key has used up its failures within the window.
    bool blocked(std::string_view client, std::string_view server);
    void recordFailure(std::string_view client, std::string_view server);
    void recordSuccess(std::string_view client, std::string_view server);

    std::size_t trackedKeys();

private:
    using Key = std::pair<std::string, std::string>;
    void pruneLocked(std::deque<Clock::time_point>& times, Clock::time_point now) const;
    void pruneAllLocked(Clock::time_point now);
    void recordFailureLocked(const Key& key, Clock::time_point now);

    const Clock& clock_;
    std::size_t maxFailures_;
    std::chrono::seconds window_;
    std::mutex mutex_;
    std::map<Key, std::deque<Clock::time_point>> failures_;
};

} // namespace brimwall::standin
