#pragma once
// The whole buckets of the series read last, kept so that the next read of a range moved
// on reads only the buckets at its two ends. A few series (four ranges of two charts),
// each of a bounded number of buckets, the least recently used giving way; every write
// and every pruning forgets what it changed.
#include "device/HistoryStore.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace brimwall::storage {

class SeriesCache {
public:
    // Which series: of one server and metric, in raw samples or minutes, in buckets of `width`.
    struct Key {
        std::int64_t server = 0;
        Metric metric = Metric::online;
        bool raw = false;
        std::int64_t width = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    // The whole buckets [lo, hi) of one series, as last read.
    struct Entry {
        Key key;
        std::int64_t lo = 0;
        std::int64_t hi = 0;
        std::vector<SeriesPoint> points;
        std::uint64_t used = 0;
    };

    const Entry* find(const Key& key) const;
    // Keeps the points of `points` in [lo, hi) as the series' whole buckets there; nothing
    // when that is more buckets than it keeps.
    void remember(const Key& key, std::int64_t lo, std::int64_t hi, const std::vector<SeriesPoint>& points);
    // A sample of this time changed the buckets from its own on.
    void forgetFrom(std::int64_t server, std::int64_t sampleMs);
    // Pruning left these oldest rows (none: no row): the buckets before them may have changed.
    void forgetBefore(std::int64_t server, bool raw, std::optional<std::int64_t> oldestMs);
    void clear();

private:
    std::vector<Entry> entries_;
    std::uint64_t uses_ = 0;
};

} // namespace brimwall::storage
