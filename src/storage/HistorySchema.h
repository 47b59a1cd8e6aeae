#pragma once
// The tables of the history file: raw samples, their one-minute aggregates, the kept
// buckets of the long charts, the attacks and the phone's own gaps, per server; made in a
// new file, and an older file brought up to date with its data kept.
#include "device/HistoryStore.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <string>

namespace brimwall::sqlite {
class Database;
}

namespace brimwall::storage::schema {

// 2: the kept buckets (the table `buckets`). 3: the phone's gaps (`phone_gaps`).
inline constexpr std::int64_t version = 3;

// One column per metric in the raw table, and <name>_min, _max, _last in the aggregates.
// In the order of Metric, which is also the order of the bits of the `gaps` columns.
inline constexpr std::array<const char*, 10> columns{"online", "players", "max_players", "blacklisted", "whitelisted",
    "global_blacklisted", "global_whitelisted", "servers_using", "top_blacklist", "top_whitelist"};
static_assert(static_cast<std::size_t>(Metric::topWhitelistSize) + 1 == columns.size());

inline constexpr std::array<Metric, 10> metrics{Metric::online, Metric::playersOnline, Metric::playersMax,
    Metric::blacklisted, Metric::whitelisted, Metric::globalBlacklisted, Metric::globalWhitelisted,
    Metric::serversUsing, Metric::topBlacklistSize, Metric::topWhitelistSize};

// The widths of history::keptBucketWidths in ms.
inline constexpr std::array<std::int64_t, history::keptBucketWidths.size()> keptWidths = [] {
    std::array<std::int64_t, history::keptBucketWidths.size()> out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = std::chrono::duration_cast<std::chrono::milliseconds>(history::keptBucketWidths[i]).count();
    return out;
}();

inline bool isKept(std::int64_t width)
{
    return std::find(keptWidths.begin(), keptWidths.end(), width) != keptWidths.end();
}

// "online, players, ..." with `suffix` after each.
std::string columnList(const char* suffix = "");
// "?first, ?first+1, ..." (count of them).
std::string placeholders(int first, int count);

// Inside a write transaction of the caller: makes the tables of a new file, or brings a
// file of an older version up to date. Throws HistoryError for a file of a newer version.
void prepare(sqlite::Database& db);

} // namespace brimwall::storage::schema
