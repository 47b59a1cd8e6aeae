// Rows are bucketed here rather than by a GROUP BY: SQLite would sort them and look up each
// bucket's last row. A series reads the raw samples while its buckets are shorter than a
// minute and the samples reach back to the range's start; the minutes otherwise, and the
// kept buckets for the whole ones of a kept width.
#include "storage/HistoryReader.h"

#include "storage/BucketMath.h"
#include "storage/HistorySchema.h"
#include "storage/Prepared.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace brimwall::storage {

namespace {

using namespace std::chrono;
using schema::columns;

// The kept buckets with a value of one figure, ?3 <= b <= ?4.
std::string keptSeriesSql(const char* c)
{
    // The column name is joined into the text because SQL cannot take one as a parameter. `b` is
    // the last part of the table's primary key (server, width, b), so the rows come out in order
    // without a sort.
    const std::string col(c);
    return "SELECT b, " + col + "_min, " + col + "_max, " + col + "_last, " + col
        + "_at, (gaps & ?5) != 0 FROM buckets WHERE server = ?1 AND width = ?2 AND b BETWEEN ?3 AND ?4 AND " + col
        + "_last IS NOT NULL ORDER BY b";
}

// The rows that have a value of one figure, oldest first: its low, high and last, and
// whether a gap comes before.
std::string seriesSql(const char* c, bool raw)
{
    // A raw row holds one value, which stands for low, high and last alike, so rowPoints() reads
    // both tables the same way. Leaving out rows without the figure loses no break: the writer
    // sets a gap bit only for a metric that has a value in the sample.
    const std::string col(c);
    const std::string table = raw ? "samples" : "minutes";
    const std::string lo = raw ? col : col + "_min";
    const std::string hi = raw ? col : col + "_max";
    const std::string last = raw ? col : col + "_last";
    return "SELECT t, " + lo + ", " + hi + ", " + last + ", (gaps & ?4) != 0 FROM " + table
        + " WHERE server = ?1 AND t BETWEEN ?2 AND ?3 AND " + last + " IS NOT NULL ORDER BY t";
}

// Expects `t` followed by schema::columnList(): column 0 is the time, 1 is online, 2 to 10 are the
// nine counts, each of which may be NULL.
HistorySample readSample(const sqlite::Statement& s)
{
    HistorySample sample;
    sample.time = fromMs(s.integer(0));
    sample.online = s.integer(1) != 0;
    // In the order of schema::columns after `online`. Reordering one without the other would put
    // values into the wrong fields.
    Count* fields[] = {&sample.playersOnline, &sample.playersMax, &sample.blacklisted, &sample.whitelisted,
        &sample.globalBlacklisted, &sample.globalWhitelisted, &sample.serversUsing, &sample.topBlacklistSize,
        &sample.topWhitelistSize};
    for (int i = 0; i < 9; ++i)
        *fields[i] = s.optInteger(2 + i);
    return sample;
}

// readAttack() takes these by position, so the two must change together.
const char* const attackColumns
    = "id, started, ended, last_growth, last_sample, blocked, peak_rate, players_before, players_lowest";

AttackRecord readAttack(const sqlite::Statement& s)
{
    AttackRecord a;
    a.id = s.integer(0);
    a.start = fromMs(s.integer(1));
    // NULL while the attack is still open; `end` then stays unset.
    if (const auto end = s.optInteger(2))
        a.end = fromMs(*end);
    a.lastGrowth = fromMs(s.integer(3));
    a.lastSample = fromMs(s.integer(4));
    a.blocked = s.integer(5);
    a.peakRate = s.integer(6);
    a.playersBefore = s.optInteger(7);
    a.playersLowest = s.optInteger(8);
    return a;
}

} // namespace

HistoryReader::HistoryReader(sqlite::Database& db) : db_(db), ends_(db) {}

std::string HistoryReader::seriesStatement(Metric metric, Series::Resolution resolution)
{
    return seriesSql(columns[static_cast<std::size_t>(metric)], resolution == Series::Resolution::raw);
}

std::vector<HistorySample> HistoryReader::samples(std::optional<std::int64_t> server, HistoryTime from, HistoryTime to)
{
    std::vector<HistorySample> out;
    if (!server)
        return out;
    auto& s = prepared(db_, samples_, [] {
        return "SELECT t, " + schema::columnList()
            + " FROM samples WHERE server = ?1 AND t BETWEEN ?2 AND ?3 ORDER BY t";
    });
    sqlite::Statement::Guard guard{s};
    s.bind(1, *server).bind(2, toMs(from)).bind(3, toMs(to));
    while (s.step())
        out.push_back(readSample(s));
    return out;
}

std::vector<AttackRecord> HistoryReader::attacks(std::optional<std::int64_t> server, std::size_t limit)
{
    std::vector<AttackRecord> out;
    if (!server || limit == 0)
        return out;
    auto& s = prepared(db_, attacks_, [] {
        return std::string("SELECT ") + attackColumns
            + " FROM attacks WHERE server = ?1 ORDER BY started DESC, id DESC LIMIT ?2";
    });
    sqlite::Statement::Guard guard{s};
    // SQLite reads a negative LIMIT as no limit; without the cap, a value above INT64_MAX would
    // turn negative in the cast.
    s.bind(1, *server).bind(2, static_cast<std::int64_t>(std::min<std::size_t>(limit, INT64_MAX)));
    while (s.step())
        out.push_back(readAttack(s));
    return out;
}

// Should several be open, the one that started last is returned, and of two with the same start
// the one with the higher id.
std::optional<AttackRecord> HistoryReader::openAttack(std::optional<std::int64_t> server)
{
    if (!server)
        return std::nullopt;
    auto& s = prepared(db_, openAttack_, [] {
        return std::string("SELECT ") + attackColumns
            + " FROM attacks WHERE server = ?1 AND ended IS NULL ORDER BY started DESC, id DESC LIMIT 1";
    });
    sqlite::Statement::Guard guard{s};
    s.bind(1, *server);
    if (!s.step())
        return std::nullopt;
    return readAttack(s);
}

// Returns the gaps that touch [from, to], not cut to it: for a range of 20 to 30, a gap of 10 to
// 20 comes back whole and one of 10 to 19 does not.
std::vector<PhoneGap> HistoryReader::phoneGaps(std::optional<std::int64_t> server, HistoryTime from, HistoryTime to)
{
    std::vector<PhoneGap> out;
    if (!server)
        return out;
    auto& s = prepared(db_, phoneGaps_,
        "SELECT started, ended FROM phone_gaps WHERE server = ?1 AND ended >= ?2 AND started <= ?3 ORDER BY started");
    sqlite::Statement::Guard guard{s};
    s.bind(1, *server).bind(2, toMs(from)).bind(3, toMs(to));
    while (s.step())
        out.push_back({fromMs(s.integer(0)), fromMs(s.integer(1))});
    return out;
}

// Settles the resolution first, as both the bucket width and the cache key depend on it. Then
// points() fills the buckets, and the summary figures are taken from those rather than from
// another query.
Series HistoryReader::series(
    std::optional<std::int64_t> server, Metric metric, HistoryTime from, HistoryTime to, int maxBuckets)
{
    Series out;
    const std::int64_t f = toMs(from);
    const std::int64_t t = toMs(to);
    // A reversed range counts as a span of zero, so that bucketWidth() is never given a negative
    // one.
    const milliseconds span(t > f ? t - f : 0);
    const std::int64_t rawWidth = history::bucketWidth(span, maxBuckets, Series::Resolution::raw).count();
    const std::int64_t minuteWidth = history::bucketWidth(span, maxBuckets, Series::Resolution::minutes).count();

    // Nothing to read, but the caller still gets a bucket width to draw with.
    if (!server || t < f) {
        out.bucketWidth = milliseconds(rawWidth);
        return out;
    }
    const Count oldestRaw = ends_.oldest(*server, true);
    const Count oldestMinute = ends_.oldest(*server, false);
    // Raw samples while a bucket is shorter than a minute and they reach back far enough
    // (or are all there is); aggregates otherwise.
    const bool raw = rawWidth < minuteMs && oldestRaw
        && (f >= *oldestRaw || !oldestMinute || *oldestMinute >= floorMinute(*oldestRaw));
    // A minute's row stands at the minute's start, hence the floorMinute() above: with the oldest
    // sample at 12:00:30 and the oldest minute at 12:00:00, the minutes reach no further back, and
    // raw is still chosen.
    out.resolution = raw ? Series::Resolution::raw : Series::Resolution::minutes;
    const std::int64_t width = raw ? rawWidth : minuteWidth;
    out.bucketWidth = milliseconds(width);

    out.points = points(*server, metric, raw, width, f, t, oldestMinute);
    if (!out.points.empty()) {
        // The last value within the range, however long before `to` it was taken.
        out.current = out.points.back().last;
        out.min = out.points.front().min;
        out.max = out.points.front().max;
        for (const SeriesPoint& p : out.points) {
            out.min = std::min(*out.min, p.min);
            out.max = std::max(*out.max, p.max);
        }
    }
    return out;
}

std::vector<SeriesPoint> HistoryReader::points(std::int64_t server, Metric metric, bool raw, std::int64_t width,
    std::int64_t from, std::int64_t to, std::optional<std::int64_t> oldestMinute)
{
    // Needed only where kept buckets may be used; left unset, it makes readPoints() go to the
    // rows.
    std::optional<std::int64_t> newestMinute;
    if (!raw && schema::isKept(width))
        newestMinute = ends_.newestMinute(server);
    std::vector<SeriesPoint> out;
    // A piece may be empty: if the remembered part begins exactly at `from`, the piece before it
    // is [from, from - 1] and no query is made.
    const auto read = [&](std::int64_t a, std::int64_t b) {
        if (a <= b)
            readPoints(server, metric, raw, width, a, b, oldestMinute, newestMinute, out);
    };
    // The whole buckets of the range.
    const std::int64_t lo = ceilTo(from, width), hi = floorTo(to + 1, width);
    // `to` is included in the range, so to + 1 is its open end. With a width of 60000, from 30000
    // and to 179999 give lo = 60000 and hi = 180000: two whole buckets after a partial one.
    const SeriesCache::Key key{server, metric, raw, width};
    const SeriesCache::Entry* known = cache_.find(key);
    // The part of the remembered whole buckets that this range also covers whole. With nothing
    // remembered both are 0, the test below fails and everything is read.
    const std::int64_t keptLo = known ? std::max(known->lo, lo) : 0;
    const std::int64_t keptHi = known ? std::min(known->hi, hi) : 0;
    if (keptLo < keptHi) {
        // Three pieces in rising time, since `out` must stay sorted: the part before, the
        // remembered buckets, the part after. For remembered buckets from 60000 to 180000 and a
        // range of 30000 to 200000 with hi = 180000, only 30000 to 59999 and 180000 to 200000 are
        // read.
        read(from, keptLo - 1);
        for (const SeriesPoint& p : known->points) {
            const std::int64_t start = toMs(p.start);
            if (start >= keptLo && start < keptHi)
                out.push_back(p);
        }
        read(keptHi, to);
    } else {
        read(from, to);
    }
    // `out` may also hold partial buckets at both ends; lo and hi tell the cache which are whole.
    // A partial one must not be reused, as another range would cut it elsewhere.
    cache_.remember(key, lo, hi, out);
    return out;
}

void HistoryReader::readPoints(std::int64_t server, Metric metric, bool raw, std::int64_t width, std::int64_t from,
    std::int64_t to, std::optional<std::int64_t> oldestMinute, std::optional<std::int64_t> newestMinute,
    std::vector<SeriesPoint>& out)
{
    if (!raw && oldestMinute && newestMinute && schema::isKept(width)) {
        // Kept: the whole buckets of the range from the oldest minute's first whole one to
        // the newest minute's, which is under way.
        const std::int64_t lo = std::max(ceilTo(from, width), ceilTo(*oldestMinute, width));
        const std::int64_t hi = std::min(floorTo(to + 1, width), floorTo(*newestMinute, width));
        // With width W, a range from 0.5W to 3.2W, minutes older than that and the newest one in
        // bucket 3: rows give 0.5W to W - 1, the kept buckets 1 and 2, and rows again 3W to 3.2W.
        // The order of the calls keeps `out` sorted.
        if (lo < hi) {
            if (from < lo)
                rowPoints(server, metric, raw, width, from, lo - 1, out);
            keptPoints(server, metric, width, lo, hi, out);
            if (hi <= to)
                rowPoints(server, metric, raw, width, hi, to, out);
            return;
        }
    }
    // Raw samples, a width that is not kept, no minutes, or no whole kept bucket within the range.
    rowPoints(server, metric, raw, width, from, to, out);
}

void HistoryReader::rowPoints(std::int64_t server, Metric metric, bool raw, std::int64_t width, std::int64_t from,
    std::int64_t to, std::vector<SeriesPoint>& out)
{
    // Two slots for each metric, raw at the even index and minutes at the odd one: metric 3 uses 6
    // and 7, and the ten metrics fill the 20 slots.
    const std::size_t index = static_cast<std::size_t>(metric) * 2 + (raw ? 0 : 1);
    const char* column = columns[static_cast<std::size_t>(metric)];
    auto& s = prepared(db_, series_[index], [&] { return seriesSql(column, raw); });
    sqlite::Statement::Guard guard{s};
    // The metric's bit in `gaps`, which follows the order of Metric: metric 3 tests 8.
    s.bind(1, server).bind(2, from).bind(3, to).bind(4, std::int64_t(1) << static_cast<int>(metric));
    // Unset at first, so it differs from any bucket number and the first row always opens a point.
    std::optional<std::int64_t> bucket;
    while (s.step()) {
        const std::int64_t t = s.integer(0);
        const std::int64_t lo = s.integer(1), hi = s.integer(2);
        // Rows come oldest first, so a new number means the former bucket is complete. With a
        // width of 60000, t = 125000 falls in bucket 2, which starts at 120000. Buckets without
        // rows get no point.
        if (const std::int64_t b = floorDiv(t, width); b != bucket) {
            bucket = b;
            SeriesPoint& p = out.emplace_back();
            p.start = fromMs(b * width);
            p.min = lo;
            p.max = hi;
        }
        SeriesPoint& p = out.back();
        p.min = std::min(p.min, lo);
        p.max = std::max(p.max, hi);
        // Each later row overwrites it, which leaves the bucket's latest value. From minutes,
        // lastAt is the start of the minute, not the time of the sample.
        p.last = s.integer(3);
        p.lastAt = fromMs(t);
        // One row after a gap marks the whole bucket, wherever in it the row lies.
        p.gapBefore = p.gapBefore || s.integer(4) != 0;
    }
}

// The kept buckets starting in [from, to).
void HistoryReader::keptPoints(std::int64_t server, Metric metric, std::int64_t width, std::int64_t from,
    std::int64_t to, std::vector<SeriesPoint>& out)
{
    const std::size_t index = static_cast<std::size_t>(metric);
    auto& s = prepared(db_, keptSeries_[index], [&] { return keptSeriesSql(columns[index]); });
    sqlite::Statement::Guard guard{s};
    // BETWEEN includes both ends while `to` is excluded, hence the - 1: from 2W to 5W asks for
    // buckets 2, 3 and 4.
    s.bind(1, server).bind(2, width).bind(3, floorDiv(from, width)).bind(4, floorDiv(to, width) - 1);
    s.bind(5, std::int64_t(1) << static_cast<int>(metric));
    while (s.step()) {
        SeriesPoint p;
        const std::int64_t start = s.integer(0) * width;
        p.start = fromMs(start);
        p.min = s.integer(1);
        p.max = s.integer(2);
        p.last = s.integer(3);
        // The `_at` column counts minutes from the bucket's start: 37 means 37 * 60000 ms after
        // it.
        p.lastAt = fromMs(start + s.integer(4) * minuteMs);
        p.gapBefore = s.integer(5) != 0;
        out.push_back(p);
    }
}

} // namespace brimwall::storage
