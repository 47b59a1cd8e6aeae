/*
 * Queues what the writer changed until the reader applies it to its SeriesCache. Changes are
 * numbered in the order told, and settled() publishes the latest number, which decides when
 * apply() may drop them.
 */
#include "storage/ChangeLog.h"

#include "storage/SeriesCache.h"

#include <algorithm>

namespace brimwall::storage {

namespace {

// Changes kept at most: writes without reads (a tool's) stand for all of them as one.
constexpr std::size_t keptChanges = 1024;

} // namespace

void ChangeLog::add(Change change)
{
    change.seq = ++told_;
    const std::lock_guard lock(mutex_);
    // With 1024 changes listed, the next one replaces them all as a single `all`; carrying the
    // newest number, it outlasts every change it stands for.
    if (changes_.size() >= keptChanges) {
        changes_.clear();
        change.kind = Change::Kind::all;
    }
    changes_.push_back(change);
}

void ChangeLog::changedFrom(std::int64_t server, std::int64_t sampleMs)
{
    add({0, Change::Kind::from, server, false, sampleMs});
}

void ChangeLog::prunedBefore(std::int64_t server, bool raw, std::optional<std::int64_t> oldestMs)
{
    add({0, Change::Kind::before, server, raw, oldestMs});
}

void ChangeLog::settled() { settled_.store(told_, std::memory_order_release); }

void ChangeLog::clear()
{
    const std::lock_guard lock(mutex_);
    changes_.clear();
}

void ChangeLog::apply(SeriesCache& cache, std::uint64_t settledBefore)
{
    std::vector<Change> changes;
    {
        const std::lock_guard lock(mutex_);
        // Copied before erasing, so settled changes are applied one last time: with settledBefore
        // 5, changes 5 and 6 both reach the cache and only 6 stays listed.
        changes = changes_;
        std::erase_if(changes_, [&](const Change& c) { return c.seq <= settledBefore; });
    }
    for (const Change& c : changes) {
        switch (c.kind) {
        case Change::Kind::from:
            cache.forgetFrom(c.server, *c.ms);
            break;
        case Change::Kind::before:
            cache.forgetBefore(c.server, c.raw, c.ms);
            break;
        case Change::Kind::all:
            cache.clear();
            break;
        }
    }
}

} // namespace brimwall::storage
