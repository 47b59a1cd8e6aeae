// Entries are found by a linear search: there are at most eight.
#include "storage/SeriesCache.h"

#include "storage/BucketMath.h"

#include <algorithm>

namespace brimwall::storage {

namespace {

// This many series (four ranges of two charts), each of at most this many buckets; a
// longer series is read whole every time.
constexpr std::size_t rememberedSeries = 8;
constexpr std::int64_t rememberedBuckets = 1024;

} // namespace

const SeriesCache::Entry* SeriesCache::find(const Key& key) const
{
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
    return it != entries_.end() ? &*it : nullptr;
}

void SeriesCache::remember(const Key& key, std::int64_t lo, std::int64_t hi, const std::vector<SeriesPoint>& points)
{
    if (lo >= hi || (hi - lo) / key.width > rememberedBuckets)
        return;
    auto entry = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
    if (entry == entries_.end()) {
        if (entries_.size() < rememberedSeries)
            entry = entries_.emplace(entries_.end());
        else
            entry = std::min_element(
                entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
    }
    entry->key = key;
    entry->lo = lo;
    entry->hi = hi;
    entry->used = ++uses_;
    entry->points.clear();
    for (const SeriesPoint& p : points) {
        const std::int64_t start = toMs(p.start);
        if (start >= lo && start < hi)
            entry->points.push_back(p);
    }
}

void SeriesCache::forgetFrom(std::int64_t server, std::int64_t sampleMs)
{
    for (Entry& e : entries_) {
        if (e.key.server != server)
            continue;
        const std::int64_t at = e.key.raw ? sampleMs : floorMinute(sampleMs);
        if (at >= e.hi)
            continue;
        e.hi = std::max(e.lo, floorTo(at, e.key.width));
        std::erase_if(e.points, [&](const SeriesPoint& p) { return toMs(p.start) >= e.hi; });
    }
}

void SeriesCache::forgetBefore(std::int64_t server, bool raw, std::optional<std::int64_t> oldestMs)
{
    for (Entry& e : entries_) {
        if (e.key.server != server || e.key.raw != raw)
            continue;
        // A bucket that starts at the oldest row left lost nothing.
        e.lo = oldestMs ? std::max(e.lo, ceilTo(*oldestMs, e.key.width)) : e.hi;
        e.hi = std::max(e.lo, e.hi);
        std::erase_if(e.points, [&](const SeriesPoint& p) { return toMs(p.start) < e.lo; });
    }
}

void SeriesCache::clear() { entries_.clear(); }

} // namespace brimwall::storage
