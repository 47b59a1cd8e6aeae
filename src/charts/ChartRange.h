#pragma once
// The time ranges the dashboard's charts show. One range serves every chart: the players'
// dips, the blacklist's jumps and the attacks shaded on both line up when the operator
// moves between panels.
#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <string_view>

namespace brimwall::charts {

enum class ChartRange { hour, day, week, month };

// Where the time axis gets a label, in the device's local time.
enum class Ticks {
    quarterHours, // hh:00, hh:15, hh:30, hh:45
    sixHours,     // 00:00, 06:00, 12:00, 18:00
    midnights,    // every day
    mondays,      // the start of every week
};

// How a label of the time axis reads.
enum class TimeStyle {
    clock,         // "14:05"
    weekday,       // "Tue"
    dayMonth,      // "14 Nov"
    dayMonthClock, // "14 Nov, 14:05"
};

struct RangeEntry {
    ChartRange range;
    // The settings value, also what the layout's range bar compares against.
    std::string_view key;
    std::string_view handler;
    std::chrono::seconds span;
    std::u16string_view words;
    Ticks ticks;
    TimeStyle labels;
};

inline constexpr std::array<RangeEntry, 4> chartRanges{{
    {ChartRange::hour, "1h", "OnClickRange1h", std::chrono::hours(1), u"Last hour", Ticks::quarterHours,
        TimeStyle::clock},
    {ChartRange::day, "24h", "OnClickRange24h", std::chrono::hours(24), u"Last 24 hours", Ticks::sixHours,
        TimeStyle::clock},
    {ChartRange::week, "7d", "OnClickRange7d", std::chrono::days(7), u"Last 7 days", Ticks::midnights,
        TimeStyle::weekday},
    {ChartRange::month, "30d", "OnClickRange30d", std::chrono::days(30), u"Last 30 days", Ticks::mondays,
        TimeStyle::dayMonth},
}};

// What the charts show before the operator picks a range, or when the stored one is unknown.
inline constexpr ChartRange defaultRange = ChartRange::day;

// A chart never has more points than a phone is wide; the store buckets the samples.
inline constexpr int maxPoints = 300;

constexpr const RangeEntry& entryOf(ChartRange range) { return chartRanges[static_cast<std::size_t>(range)]; }

// The range stored under this key, compared exactly; none for anything else.
inline std::optional<ChartRange> rangeNamed(std::u16string_view key)
{
    for (const RangeEntry& entry : chartRanges)
        if (key.size() == entry.key.size() && std::equal(key.begin(), key.end(), entry.key.begin()))
            return entry.range;
    return std::nullopt;
}

} // namespace brimwall::charts
