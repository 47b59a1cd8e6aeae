#pragma once
// What the charts and the attack list show, made from the history store's answers.
#include "charts/ChartRange.h"
#include "charts/Figures.h"
#include "charts/LocalTime.h"
#include "device/HistoryStore.h"
#include "device/Widgets.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace brimwall::charts {

// Where a chart's value axis starts: players from zero, so that a dip shows its true
// depth; a blacklist of tens of thousands fitted to its range, so that its growth shows.
enum class Baseline { zero, fitted };

// From `low` to `high` in steps of 1, 2 or 5 times a power of ten, about three of them.
struct ValueAxis {
    std::int64_t low = 0;
    std::int64_t high = 1;
    std::int64_t step = 1;
};
ValueAxis valueAxis(std::int64_t min, std::int64_t max, Baseline baseline);

struct ChartTexts {
    const LocalTime& time;
    const Figures& figures;
};

// The chart of `series` over [from, to]. The line breaks where the store marked a gap and
// where buckets are missing; `attacks` that overlap the range are shaded (an ongoing one
// up to `to`).
ChartData buildChart(const Series& series, const std::vector<AttackRecord>& attacks, HistoryTime from, HistoryTime to,
    const RangeEntry& range, Baseline baseline, const ChartTexts& texts);
// The same chart without its axes' labels, as a sparkline shows it: it needs no local time,
// and its only texts are the range's lowest, highest and last counts.
ChartData buildSparkline(const Series& series, const std::vector<AttackRecord>& attacks, HistoryTime from,
    HistoryTime to, const RangeEntry& range, Baseline baseline, const Figures& figures);

// The attacks newest first as the store gives them, with the ongoing one (`open`, which
// may also be among them) on top.
std::vector<AttackRow> attackRows(
    const std::vector<AttackRecord>& attacks, const std::optional<AttackRecord>& open, const ChartTexts& texts);

} // namespace brimwall::charts
