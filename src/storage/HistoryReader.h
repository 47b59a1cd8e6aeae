#pragma once
// The reads of the history on one connection: raw samples, attacks, the phone's gaps, and the series that
// charts draw, in buckets, from the rows of the finest resolution that covers the range
// and from the kept buckets where a whole one is wanted. Whole buckets read once are
// remembered (SeriesCache) until a write or a pruning changes them.
#include "device/HistoryStore.h"
#include "sqlite/Database.h"
#include "storage/RowEnds.h"
#include "storage/SeriesCache.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brimwall::storage {

class HistoryReader {
public:
    explicit HistoryReader(sqlite::Database& db);

    // Of a server by its id in the file; none is a server with no history.
    std::vector<HistorySample> samples(std::optional<std::int64_t> server, HistoryTime from, HistoryTime to);
    std::vector<AttackRecord> attacks(std::optional<std::int64_t> server, std::size_t limit);
    std::optional<AttackRecord> openAttack(std::optional<std::int64_t> server);
    std::vector<PhoneGap> phoneGaps(std::optional<std::int64_t> server, HistoryTime from, HistoryTime to);
    Series series(std::optional<std::int64_t> server, Metric metric, HistoryTime from, HistoryTime to, int maxBuckets);

    // What writes and pruning tell what they changed.
    SeriesCache& cache() { return cache_; }

    // The statement by which series() reads rows (SqliteHistoryStore::seriesStatement).
    static std::string seriesStatement(Metric metric, Series::Resolution resolution);

private:
    // The buckets of [from, to]: those remembered from the last read, the others read.
    std::vector<SeriesPoint> points(std::int64_t server, Metric metric, bool raw, std::int64_t width, std::int64_t from,
        std::int64_t to, std::optional<std::int64_t> oldestMinute);
    // Appends the points of [from, to] (a whole series, or a part of one starting and
    // ending at its bucket boundaries or at its own ends), from the kept buckets where
    // they cover whole buckets, else from the rows.
    void readPoints(std::int64_t server, Metric metric, bool raw, std::int64_t width, std::int64_t from,
        std::int64_t to, std::optional<std::int64_t> oldestMinute, std::optional<std::int64_t> newestMinute,
        std::vector<SeriesPoint>& out);
    void rowPoints(std::int64_t server, Metric metric, bool raw, std::int64_t width, std::int64_t from, std::int64_t to,
        std::vector<SeriesPoint>& out);
    void keptPoints(std::int64_t server, Metric metric, std::int64_t width, std::int64_t from, std::int64_t to,
        std::vector<SeriesPoint>& out);

    sqlite::Database& db_;
    RowEnds ends_;
    SeriesCache cache_;
    std::unique_ptr<sqlite::Statement> samples_, attacks_, openAttack_, phoneGaps_;
    // Per metric, from the raw samples and from the minutes.
    std::array<std::unique_ptr<sqlite::Statement>, 20> series_;
    std::array<std::unique_ptr<sqlite::Statement>, 10> keptSeries_;
};

} // namespace brimwall::storage
