#pragma once
// The on-device history of the servers the app watched: one sample per completed refresh,
// the attacks seen in them, and the series that charts draw. Kept per server address,
// keyed by the address text exactly as stored (any text, compared code unit by code unit).
#include "tasks/Future.h"
#include "text/Text.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace brimwall {

// UTC; stored to the millisecond.
using HistoryTime = std::chrono::system_clock::time_point;

// A figure of a reply that was a whole number; none when it was absent, not a whole
// number ("1.50", "abc") or out of the 64-bit range.
using Count = std::optional<std::int64_t>;

namespace history {
// The dashboard refreshes every 5 s; no sample for longer than three periods is a gap
// (the app was closed, refreshes failed).
inline constexpr std::chrono::seconds samplePeriod{5};
inline constexpr std::chrono::seconds sampleGap{3 * samplePeriod};
// The same rule for the one-minute aggregates.
inline constexpr std::chrono::minutes minuteGap{3};
// Raw samples are kept this long, their one-minute aggregates (and the attacks) longer.
inline constexpr std::chrono::hours rawRetention{48};
inline constexpr std::chrono::days aggregateRetention{30};
// Besides the one-minute aggregates the store keeps aggregates of these bucket widths,
// those of the dashboard's 7-day and 30-day charts (charts/HistoryCharts.cpp checks it),
// so that a series in such buckets reads one row a bucket. Any width gives the same
// series: these only read faster.
inline constexpr std::array<std::chrono::minutes, 2> keptBucketWidths{
    std::chrono::minutes(34), std::chrono::minutes(145)};
} // namespace history

// What a chart can show. `online` is 1 or 0.
enum class Metric {
    online,
    playersOnline,
    playersMax,
    blacklisted,
    whitelisted,
    globalBlacklisted,
    globalWhitelisted,
    serversUsing,
    topBlacklistSize,
    topWhitelistSize,
};

struct HistorySample {
    HistoryTime time;
    bool online = false;
    Count playersOnline;
    Count playersMax;
    // The server's own lists.
    Count blacklisted;
    Count whitelisted;
    // Over every server using the service.
    Count globalBlacklisted;
    Count globalWhitelisted;
    Count serversUsing;
    Count topBlacklistSize;
    Count topWhitelistSize;

    Count value(Metric metric) const
    {
        switch (metric) {
        case Metric::online:
            return online ? 1 : 0;
        case Metric::playersOnline:
            return playersOnline;
        case Metric::playersMax:
            return playersMax;
        case Metric::blacklisted:
            return blacklisted;
        case Metric::whitelisted:
            return whitelisted;
        case Metric::globalBlacklisted:
            return globalBlacklisted;
        case Metric::globalWhitelisted:
            return globalWhitelisted;
        case Metric::serversUsing:
            return serversUsing;
        case Metric::topBlacklistSize:
            return topBlacklistSize;
        case Metric::topWhitelistSize:
            return topWhitelistSize;
        }
        return std::nullopt;
    }
};

struct AttackRecord {
    // Given by the store when the attack is first saved; 0 before.
    std::int64_t id = 0;
    HistoryTime start;
    // None while the attack goes on.
    std::optional<HistoryTime> end;
    // The last sample at which the blacklist grew, and the last sample seen during it.
    HistoryTime lastGrowth;
    HistoryTime lastSample;
    // IPs newly blocked since the attack began, and the steepest growth between two
    // samples, in IPs per minute.
    std::int64_t blocked = 0;
    std::int64_t peakRate = 0;
    // Players online at the sample before the attack began, and the fewest while it was
    // open (history/AttackRules.h has the rules).
    Count playersBefore;
    Count playersLowest;

    bool isOpen() const { return !end.has_value(); }
    friend bool operator==(const AttackRecord&, const AttackRecord&) = default;
};

// A span in which the phone itself could not watch the server (no network, asleep): a
// gap of the phone's, not of the server's.
struct PhoneGap {
    HistoryTime from;
    HistoryTime to;
    friend bool operator==(const PhoneGap&, const PhoneGap&) = default;
};

// One bucket of a series: the samples of [start, start + bucket width) that have a value.
struct SeriesPoint {
    HistoryTime start;
    // When the bucket's latest sample was taken (for aggregates: the start of its minute).
    HistoryTime lastAt;
    std::int64_t min = 0;
    std::int64_t max = 0;
    std::int64_t last = 0;
    // The line must not be drawn into this point from the one before: in this bucket is a
    // value whose previous value (in the range or before it) came more than the gap rule
    // earlier, or that has none, or that is the first after a gap of the phone's (of any
    // length between raw samples; between one-minute aggregates, one that spans a whole
    // minute). The rule is history::sampleGap between raw samples and history::minuteGap
    // between one-minute aggregates. A value missing from a sample
    // (the server offline, a figure that was not a whole number) counts as no sample for
    // that metric only.
    bool gapBefore = false;
};

// Raw samples while a bucket is shorter than a minute (a range up to about 5 h) and the
// raw samples reach back to the range's start; one-minute aggregates otherwise.
struct Series {
    enum class Resolution { raw, minutes };
    Resolution resolution = Resolution::raw;
    std::chrono::milliseconds bucketWidth{0};
    // Oldest first; a bucket without a sample is absent.
    std::vector<SeriesPoint> points;
    // Of the whole range: the latest value, the lowest and the highest. None when the
    // range holds no value.
    Count current;
    Count min;
    Count max;
};

namespace history {
// The width of the buckets of series() over a span in at most `maxBuckets` buckets: span /
// (maxBuckets - 1), so that epoch-aligned buckets over [from, to] are at most that many,
// rounded up to whole seconds for raw samples (one at least) and whole minutes for
// aggregates.
constexpr std::chrono::milliseconds bucketWidth(
    std::chrono::milliseconds span, int maxBuckets, Series::Resolution resolution)
{
    const std::int64_t buckets = std::max(maxBuckets, 2);
    const std::int64_t ms = span.count();
    const std::int64_t perBucket = ms > 0 ? (ms + buckets - 2) / (buckets - 1) : 1;
    const std::int64_t unit = resolution == Series::Resolution::raw ? 1000 : 60'000;
    return std::chrono::milliseconds((std::max(perBucket, unit) + unit - 1) / unit * unit);
}
} // namespace history

class HistoryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What one drawing of the charts reads, all of it from one moment of the history.
struct HistoryQuery {
    HistoryTime from;
    HistoryTime to;
    // Each series: the values of its metric with from <= time <= to, in at most
    // `maxBuckets` buckets (at least 2) aligned to multiples of the bucket width since the
    // epoch.
    int maxBuckets = 2;
    std::vector<Metric> series;
    // The newest attacks first, at most this many (none: none read).
    std::size_t attacks = 0;
    // Whether the attack still going on is read.
    bool openAttack = false;
};

struct HistoryAnswer {
    // In the order of the query's.
    std::vector<Series> series;
    std::vector<AttackRecord> attacks;
    std::optional<AttackRecord> open;
};

class HistoryStore {
public:
    virtual ~HistoryStore() = default;

    // Writes never throw: a failure writes one line to the debug log and returns false,
    // and the caller carries on. A sample at the same millisecond replaces the earlier one.
    virtual bool recordSample(TextView address, const HistorySample& sample) = 0;
    // Inserts the attack (an id of 0, which it then sets) or updates it.
    virtual bool saveAttack(TextView address, AttackRecord& attack) = 0;
    // A gap of the phone's, from <= to, recorded once it has ended; the first sample after
    // it comes after a gap. Kept as long as the aggregates.
    virtual bool recordPhoneGap(TextView address, const PhoneGap& gap) = 0;

    // Reads throw HistoryError when the store cannot answer.
    //
    // Raw samples with from <= time <= to, oldest first.
    virtual std::vector<HistorySample> samples(TextView address, HistoryTime from, HistoryTime to) = 0;
    // The attack still going on, if any.
    virtual std::optional<AttackRecord> openAttack(TextView address) = 0;
    // The phone's gaps that overlap [from, to], oldest first.
    virtual std::vector<PhoneGap> phoneGaps(TextView address, HistoryTime from, HistoryTime to) = 0;

    // Reads what a query asks for without holding up the UI thread: its work is done
    // elsewhere, and the future completes later on the UI thread (never within this call)
    // with what the writes before this call left, and perhaps some after it. It fails with
    // HistoryError when the store cannot answer.
    virtual Future<HistoryAnswer> read(TextView address, HistoryQuery query) = 0;
};

} // namespace brimwall
