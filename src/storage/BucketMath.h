#pragma once
// Times as the store keeps them, milliseconds since the epoch, and the arithmetic of
// buckets aligned to multiples of their width since the epoch (which may be negative).
#include "device/HistoryStore.h"

#include <chrono>
#include <cstdint>

namespace brimwall::storage {

inline constexpr std::int64_t minuteMs = 60'000;

inline std::int64_t toMs(HistoryTime t)
{
    return std::chrono::floor<std::chrono::milliseconds>(t).time_since_epoch().count();
}

inline HistoryTime fromMs(std::int64_t ms)
{
    return HistoryTime(std::chrono::duration_cast<HistoryTime::duration>(std::chrono::milliseconds(ms)));
}

constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

constexpr std::int64_t floorTo(std::int64_t ms, std::int64_t step) { return floorDiv(ms, step) * step; }

constexpr std::int64_t ceilTo(std::int64_t ms, std::int64_t step) { return -floorDiv(-ms, step) * step; }

constexpr std::int64_t floorMinute(std::int64_t ms) { return floorTo(ms, minuteMs); }

} // namespace brimwall::storage
