/*
 * Turns the history's samples and attacks into what the widgets draw, with positions given as
 * fractions from 0 to 1 of the time range or of the value axis. buildChart starts from
 * buildSparkline's result and adds the labels of both axes; the two take their scale from
 * valueAxis with the same arguments, so labels and line agree. attackRows works apart from them
 * and makes the list's rows. Nothing is kept between calls.
 */
#include "charts/ChartBuilder.h"

#include <algorithm>

namespace brimwall::charts {

namespace {

using namespace std::chrono;

double along(HistoryTime t, HistoryTime from, HistoryTime to)
{
    // An empty or reversed range has no length to divide by, so everything sits at its right edge.
    if (to <= from)
        return 1;
    const double x = duration<double>(t - from) / duration<double>(to - from);
    return std::clamp(x, 0.0, 1.0);
}

// Where a count sits on the value axis, 0 (its bottom) to 1 (its top).
double onAxis(const ValueAxis& axis, std::int64_t v)
{
    // Never zero for an axis from valueAxis, which keeps high above low.
    const double height = static_cast<double>(axis.high - axis.low);
    return std::clamp((static_cast<double>(v) - static_cast<double>(axis.low)) / height, 0.0, 1.0);
}

// Counts beyond this are no real server's; the axis stops there, and so does its arithmetic.
constexpr std::int64_t axisLimit = 1'000'000'000'000'000;

// Steps of 1, 2 or 5 times a power of ten: the smallest one that makes at most three steps.
std::int64_t niceStep(std::int64_t span)
{
    // A third of the span, rounded up and at least 1: a span of 100 wants 34 and gets steps of 50.
    const std::int64_t wanted = std::max<std::int64_t>((span + 2) / 3, 1);
    for (std::int64_t power = 1;; power *= 10)
        for (const std::int64_t m : {1, 2, 5})
            if (m * power >= wanted)
                return m * power;
}

std::int64_t floorTo(std::int64_t v, std::int64_t step)
{
    // Division drops the fraction towards zero, which is already down for positive values; a
    // negative one with a remainder needs one step more: -7 in steps of 5 gives -10.
    const std::int64_t q = v / step;
    return (v % step != 0 && v < 0 ? q - 1 : q) * step;
}

std::int64_t ceilTo(std::int64_t v, std::int64_t step)
{
    // The mirror of floorTo: 7 in steps of 5 goes up to 10, while -7 is already rounded up to -5.
    const std::int64_t q = v / step;
    return (v % step != 0 && v > 0 ? q + 1 : q) * step;
}

} // namespace

ValueAxis valueAxis(std::int64_t min, std::int64_t max, Baseline baseline)
{
    min = std::clamp(min, -axisLimit, axisLimit);
    max = std::clamp(max, -axisLimit, axisLimit);
    std::int64_t low = baseline == Baseline::zero ? std::min<std::int64_t>(0, min) : min;
    std::int64_t high = max;
    // A flat line sits in the middle of a fitted axis, and on a zero axis above the bottom.
    if (high <= low) {
        // A constant 50 gets an axis from 49 to 51 and so runs through its middle.
        if (baseline == Baseline::fitted)
            --low;
        high = low + 2;
    }
    ValueAxis axis;
    axis.step = niceStep(high - low);
    // Rounding both ends outwards can add a step to niceStep's three: 9 to 21, fitted, has steps
    // of 5 and runs from 5 to 25, which is four.
    axis.low = floorTo(low, axis.step);
    axis.high = ceilTo(high, axis.step);
    if (axis.high == axis.low)
        axis.high += axis.step;
    return axis;
}

ChartData buildSparkline(const Series& series, const std::vector<AttackRecord>& attacks, HistoryTime from,
    HistoryTime to, const RangeEntry& range, Baseline baseline, const Figures& figures)
{
    ChartData chart;
    chart.range = std::string(range.key);
    chart.rangeText = Text(range.words);
    chart.from = from;
    chart.to = to;

    for (const AttackRecord& attack : attacks) {
        const HistoryTime end = attack.end.value_or(to);
        // An attack that began before the range or ends after it is kept, and along() cuts it at
        // the edge.
        if (attack.start <= to && end >= from)
            chart.spans.push_back({along(attack.start, from, to), along(end, from, to), attack.isOpen()});
    }
    std::sort(
        chart.spans.begin(), chart.spans.end(), [](const ChartSpan& a, const ChartSpan& b) { return a.from < b.from; });

    // Without samples the chart still carries its range and the shaded attacks.
    if (series.points.empty() || !series.min || !series.max)
        return chart;
    chart.current = figures.count(*series.current);
    chart.min = figures.count(*series.min);
    chart.max = figures.count(*series.max);

    const ValueAxis axis = valueAxis(*series.min, *series.max, baseline);
    const auto y = [&axis](std::int64_t v) { return onAxis(axis, v); };
    const SeriesPoint* previous = nullptr;
    for (const SeriesPoint& p : series.points) {
        // Starts further apart than one bucket mean that a bucket between them is missing: with
        // 5-minute buckets, 10:05 follows 10:00 but 10:15 starts a new segment.
        const bool broken = p.gapBefore || (previous && p.start - previous->start > series.bucketWidth);
        if (chart.segments.empty() || broken)
            chart.segments.emplace_back();
        // Placed at the bucket's last sample rather than its start, so the line ends where the
        // data does.
        chart.segments.back().push_back({along(p.lastAt, from, to), y(p.min), y(p.max), y(p.last)});
        previous = &p;
    }
    return chart;
}

ChartData buildChart(const Series& series, const std::vector<AttackRecord>& attacks, HistoryTime from, HistoryTime to,
    const RangeEntry& range, Baseline baseline, const ChartTexts& texts)
{
    ChartData chart = buildSparkline(series, attacks, from, to, range, baseline, texts.figures);
    for (const HistoryTime tick : texts.time.ticks(from, to, range.ticks))
        chart.timeLabels.push_back({along(tick, from, to), texts.time.format(tick, range.labels)});
    if (series.points.empty() || !series.min || !series.max)
        return chart;
    const ValueAxis axis = valueAxis(*series.min, *series.max, baseline);
    // Both ends are multiples of the step, so the last label falls exactly on the axis's top.
    for (std::int64_t v = axis.low; v <= axis.high; v += axis.step)
        chart.valueLabels.push_back({onAxis(axis, v), texts.figures.count(v)});
    return chart;
}

std::vector<AttackRow> attackRows(
    const std::vector<AttackRecord>& attacks, const std::optional<AttackRecord>& open, const ChartTexts& texts)
{
    // Pointers into the caller's attacks and `open`, which outlive this call; no record is copied.
    std::vector<const AttackRecord*> listed;
    if (open)
        listed.push_back(&*open);
    // The ongoing attack may be listed too; its id keeps it from getting a second row.
    for (const AttackRecord& a : attacks)
        if (!open || a.id != open->id)
            listed.push_back(&a);
    // Stable, so the store's newest-first order survives among the ended attacks.
    std::stable_partition(listed.begin(), listed.end(), [](const AttackRecord* a) { return a->isOpen(); });

    std::int64_t largest = 0;
    for (const AttackRecord* a : listed)
        largest = std::max(largest, a->blocked);

    std::vector<AttackRow> rows;
    rows.reserve(listed.size());
    for (const AttackRecord* a : listed) {
        AttackRow row;
        row.id = a->id;
        row.start = texts.time.format(a->start, TimeStyle::dayMonthClock);
        // An ongoing attack has lasted up to its latest sample.
        row.duration = texts.figures.duration(duration_cast<milliseconds>(a->end.value_or(a->lastSample) - a->start));
        row.size = texts.figures.addresses(a->blocked);
        row.peakRate = texts.figures.perMinute(a->peakRate);
        // Relative to the largest attack listed: 50 blocked beside 200 gives 0.25. When none
        // blocked anything, the shares are 0 instead of a division by zero.
        row.share = largest > 0
            ? static_cast<double>(std::max<std::int64_t>(a->blocked, 0)) / static_cast<double>(largest)
            : 0;
        row.live = a->isOpen();
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace brimwall::charts
