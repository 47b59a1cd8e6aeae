#pragma once
// Plays the attack schedule against the wall clock: in `serve` the counts of
// every registered server follow its timeline; in `game-server` only the log
// lines of its own timeline are written, to show when players dip.
#include "asio_common.hpp"
#include "attack_schedule.hpp"
#include "clock.hpp"
#include "log.hpp"
#include "store.hpp"

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace brimwall::standin {

using LogSink = std::function<void(std::string_view)>;

class AttackSimulator {
public:
    // The counts in store follow the timelines of the servers in it.
    AttackSimulator(
        asio::any_io_executor executor, const Clock& clock, AttackOptions options, Store& store, LogSink log = logLine);
    // Follows the one timeline of address, for its log lines only.
    AttackSimulator(asio::any_io_executor executor, const Clock& clock, AttackOptions options, std::string address,
        LogSink log = logLine);

    void start();
    void stop();
    // Catches up with the clock; start() does this on every tick.
    void step();
    // Often enough for the log lines to be within a second of the events.
    std::chrono::milliseconds tick() const;

private:
    AttackSimulator(asio::any_io_executor executor, const Clock& clock, AttackOptions options, Store* store,
        std::vector<std::string> fixed, LogSink log);
    asio::awaitable<void> run();

    asio::steady_timer timer_;
    const Clock& clock_;
    AttackOptions options_;
    Store* store_;
    std::vector<std::string> fixed_; // the address when there is no store
    LogSink log_;
    ScheduleTime at_;
    std::map<std::string, ServerTimeline, std::less<>> timelines_;
    bool stopped_ = false;
};

} // namespace brimwall::standin
