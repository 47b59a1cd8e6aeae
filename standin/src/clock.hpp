#pragma once
#include <atomic>
#include <chrono>

namespace brimwall::standin {

// Wall-clock source; the request-code window and the rate limit depend on the
// time of day, so tests need to set it.
class Clock {
public:
    using time_point = std::chrono::system_clock::time_point;
    virtual ~Clock() = default;
    virtual time_point now() const = 0;
};

class SystemClock final : public Clock {
public:
    time_point now() const override { return std::chrono::system_clock::now(); }
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(time_point start = {}) : t_(start.time_since_epoch().count()) {}
    time_point now() const override { return time_point(time_point::duration(t_.load())); }
    void set(time_point t) { t_.store(t.time_since_epoch().count()); }
    void advance(std::chrono::system_clock::duration d) { t_.fetch_add(d.count()); }

private:
    std::atomic<time_point::rep> t_;
};

} // namespace brimwall::standin
