#include "attack_simulator.hpp"

#include "replies.hpp"

#include <algorithm>
#include <sstream>

namespace brimwall::standin {

using namespace std::chrono_literals;

AttackSimulator::AttackSimulator(
    asio::any_io_executor executor, const Clock& clock, AttackOptions options, Store& store, LogSink log)
    : AttackSimulator(std::move(executor), clock, options, &store, {}, std::move(log))
{
}

AttackSimulator::AttackSimulator(
    asio::any_io_executor executor, const Clock& clock, AttackOptions options, std::string address, LogSink log)
    : AttackSimulator(std::move(executor), clock, options, nullptr, {std::move(address)}, std::move(log))
{
}

AttackSimulator::AttackSimulator(asio::any_io_executor executor, const Clock& clock, AttackOptions options,
    Store* store, std::vector<std::string> fixed, LogSink log)
    : timer_(std::move(executor)),
      clock_(clock),
      options_(options),
      store_(store),
      fixed_(std::move(fixed)),
      log_(std::move(log)),
      at_(scheduleTime(options, clock.now()))
{
    // Enough to tell whether two processes play the same timeline.
    std::ostringstream line;
    line << "simulating attacks: seed " << options_.seed << ", epoch "
         << std::chrono::floor<std::chrono::seconds>(options_.epoch.time_since_epoch()).count() << " ("
         << isoUtc(options_.epoch) << "), speed " << options_.speed;
    log_(line.str());
}

void AttackSimulator::start() { asio::co_spawn(timer_.get_executor(), run(), asio::detached); }

void AttackSimulator::stop()
{
    stopped_ = true;
    timer_.cancel();
}

std::chrono::milliseconds AttackSimulator::tick() const
{
    const auto scaled = std::chrono::milliseconds(static_cast<std::int64_t>(1000 / options_.speed));
    return std::clamp<std::chrono::milliseconds>(scaled, 50ms, 1000ms);
}

void AttackSimulator::step()
{
    // A wall clock set back waits here until it has caught up.
    const auto now = std::max(at_, scheduleTime(options_, clock_.now()));
    const auto addresses = store_ ? store_->addresses() : fixed_;
    std::erase_if(timelines_, [&](const auto& entry) {
        return std::find(addresses.begin(), addresses.end(), entry.first) == addresses.end();
    });
    for (const auto& address : addresses) {
        auto it = timelines_.find(address);
        std::vector<std::string> lines;
        if (it == timelines_.end()) {
            // Registered since the last step, or this is the first one.
            it = timelines_.emplace(address, ServerTimeline(address, serverSeed(options_.seed, address), at_)).first;
            if (auto line = it->second.opening())
                lines.push_back(std::move(*line));
        }
        const auto added = it->second.advance(now, lines);
        // Small indexed updates: quick enough for the I/O thread. A server
        // removed meanwhile just takes no change.
        if (store_ && !added.empty())
            store_->addToCounts(address, added.blacklisted, added.whitelisted);
        for (const auto& line : lines)
            log_(line);
    }
    at_ = now;
}

asio::awaitable<void> AttackSimulator::run()
{
    while (!stopped_) {
        timer_.expires_after(tick());
        const auto [ec] = co_await timer_.async_wait(asio::as_tuple(asio::use_awaitable));
        if (ec || stopped_)
            co_return;
        try {
            step();
        } catch (const std::exception& e) {
            log_(std::string("attack simulation failed: ") + logSafe(e.what()));
        }
    }
}

} // namespace brimwall::standin
