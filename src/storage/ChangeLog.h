#pragma once
// What the writes changed, told to a reader on another connection (another thread), so
// that the whole buckets it remembers follow the file. A reader's snapshot may begin
// before or after a write commits; so a change stays listed, and is applied at each read,
// until a read whose snapshot began after the write was settled (committed or rolled
// back), which certainly sees it.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace brimwall::storage {

class SeriesCache;

class ChangeLog {
public:
    // The writer, before its transaction commits.
    void changedFrom(std::int64_t server, std::int64_t sampleMs);
    void prunedBefore(std::int64_t server, bool raw, std::optional<std::int64_t> oldestMs);
    // The writer, outside any transaction: every change told so far is committed or undone.
    void settled();
    // Forgets every change: the file was replaced.
    void clear();

    // The reader, before its snapshot begins: what every change up to it is settled by.
    std::uint64_t settledUpTo() const { return settled_.load(std::memory_order_acquire); }
    // The reader, once its snapshot has begun: applies every change to `cache`, and forgets
    // those settled by `settledBefore` (settledUpTo() read before the snapshot began).
    void apply(SeriesCache& cache, std::uint64_t settledBefore);

private:
    struct Change {
        // A sample of `ms` written, pruning that left `ms` oldest, or anything at all (the
        // changes told without a read between them grew past a bound).
        enum class Kind { from, before, all };
        std::uint64_t seq = 0;
        Kind kind = Kind::all;
        std::int64_t server = 0;
        bool raw = false;
        std::optional<std::int64_t> ms;
    };
    void add(Change change);

    std::mutex mutex_;
    std::vector<Change> changes_;
    // The writer's alone.
    std::uint64_t told_ = 0;
    std::atomic<std::uint64_t> settled_{0};
};

} // namespace brimwall::storage
