#pragma once
// Makes a running dashboard move: every few seconds random servers'
// blacklists grow in a burst, and now and then a whitelist too.
#include "asio_common.hpp"
#include "store.hpp"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace brimwall::standin {

struct BurstChange {
    std::string address;
    std::int64_t blacklisted = 0;
    std::int64_t whitelisted = 0;
};

// One burst over the given addresses: 1-3 servers get +5..+200 blacklisted,
// and with a chance of one in three one server gets +1..+20 whitelisted.
std::vector<BurstChange> planBurst(const std::vector<std::string> &addresses, std::mt19937_64 &rng);

class AttackSimulator {
public:
    AttackSimulator(asio::any_io_executor executor, Store &store, std::uint64_t seed);
    void start();
    void stop();

private:
    asio::awaitable<void> run();

    asio::steady_timer timer_;
    Store &store_;
    std::mt19937_64 rng_;
    bool stopped_ = false;
};

} // namespace brimwall::standin
