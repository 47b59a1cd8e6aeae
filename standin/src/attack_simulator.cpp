#include "attack_simulator.hpp"

#include "log.hpp"

namespace brimwall::standin {

std::vector<BurstChange> planBurst(const std::vector<std::string> &addresses, std::mt19937_64 &rng)
{
    std::vector<BurstChange> changes;
    if (addresses.empty())
        return changes;
    auto pick = [&] { return addresses[std::uniform_int_distribution<std::size_t>(0, addresses.size() - 1)(rng)]; };
    const int servers = std::uniform_int_distribution<int>(1, 3)(rng);
    for (int i = 0; i < servers; ++i)
        changes.push_back({pick(), std::uniform_int_distribution<std::int64_t>(5, 200)(rng), 0});
    if (std::uniform_int_distribution<int>(0, 2)(rng) == 0)
        changes.push_back({pick(), 0, std::uniform_int_distribution<std::int64_t>(1, 20)(rng)});
    return changes;
}

AttackSimulator::AttackSimulator(asio::any_io_executor executor, Store &store, std::uint64_t seed)
    : timer_(executor), store_(store), rng_(seed)
{
}

void AttackSimulator::start()
{
    asio::co_spawn(timer_.get_executor(), run(), asio::detached);
}

void AttackSimulator::stop()
{
    stopped_ = true;
    timer_.cancel();
}

asio::awaitable<void> AttackSimulator::run()
{
    while (!stopped_) {
        timer_.expires_after(std::chrono::milliseconds(std::uniform_int_distribution<int>(3000, 8000)(rng_)));
        const auto [ec] = co_await timer_.async_wait(asio::as_tuple(asio::use_awaitable));
        if (ec || stopped_)
            co_return;
        try {
            // Small indexed updates: quick enough for the I/O thread.
            for (const auto &change : planBurst(store_.addresses(), rng_)) {
                if (!store_.addToCounts(change.address, change.blacklisted, change.whitelisted))
                    continue; // removed meanwhile
                logLine("simulated attack on " + logSafe(change.address) + ": " +
                        (change.blacklisted > 0 ? "+" + std::to_string(change.blacklisted) + " blacklisted"
                                                : "+" + std::to_string(change.whitelisted) + " whitelisted"));
            }
        } catch (const std::exception &e) {
            logLine(std::string("attack simulation failed: ") + logSafe(e.what()));
        }
    }
}

} // namespace brimwall::standin
