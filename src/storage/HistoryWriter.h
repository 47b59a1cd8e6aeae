#pragma once
// The writes of the history on the connection that writes: each sample into the raw table
// and into its minute's aggregate (min, max, last of every figure) in one transaction, so
// that the aggregates are always current, with the kept buckets it leaves behind; the
// attacks; the phone's gaps; and the pruning of what is past its retention, at most once a
// minute of sample time, a bounded slice a round.
#include "device/HistoryStore.h"
#include "sqlite/Database.h"
#include "storage/KeptBuckets.h"
#include "storage/RowEnds.h"
#include "text/Text.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace brimwall::storage {

class HistoryWriter {
public:
    // Told what a write changed, for what remembers reads.
    class Changes {
    public:
        virtual ~Changes() = default;
        // Both before the change commits. A sample of this time is being written: the
        // buckets from its own on change.
        virtual void changedFrom(std::int64_t server, std::int64_t sampleMs) = 0;
        // Pruning leaves these oldest rows (none: no row).
        virtual void prunedBefore(std::int64_t server, bool raw, std::optional<std::int64_t> oldestMs) = 0;
    };

    HistoryWriter(sqlite::Database& db, Changes& changes);

    // The server's id in the file, its row made first with `create`; none when it has none.
    std::optional<std::int64_t> serverId(TextView address, bool create);
    // Forgets what it knows of the servers, for writes that may be lost after all.
    void forgetServers() { servers_.clear(); }

    // In a transaction of its own (a savepoint of one already open). Throws on failure.
    void record(TextView address, const HistorySample& sample);
    // Inserts the attack (an id of 0, which it then sets) or updates it. Throws on failure.
    void save(TextView address, AttackRecord& attack);
    // Keeps the gap; the next sample of the server is the first after it. Throws on failure.
    void recordPhoneGap(TextView address, std::int64_t fromMs, std::int64_t toMs);

    // Whether a sample of this time is due the pruning (the first one, then one a minute of
    // sample time later, or any earlier one); true marks it done.
    bool upkeepDue(std::int64_t nowMs);
    // Oldest first and a bounded slice a round. Throws on failure.
    void prune(std::int64_t nowMs);

private:
    struct ServerState {
        std::int64_t id = 0;
        bool primed = false;
        // Per metric: the latest raw sample and the latest minute that had a value.
        std::array<std::optional<std::int64_t>, 10> lastValueAt;
        std::array<std::optional<std::int64_t>, 10> lastValueMinute;
        // The latest minute of all: the kept buckets are those before its bucket.
        std::optional<std::int64_t> newestMinute;
        // The phone's latest gap, [from, to] in ms, and the latest raw sample before now.
        std::optional<std::pair<std::int64_t, std::int64_t>> phoneGap;
        std::optional<std::int64_t> lastSample;
    };
    ServerState* server(TextView address, bool create);
    void prime(ServerState& state, std::int64_t nowMs);

    sqlite::Database& db_;
    Changes& changes_;
    RowEnds ends_;
    KeptBuckets kept_;
    std::map<Text, ServerState> servers_;
    std::optional<std::int64_t> lastUpkeepMs_;
    std::unique_ptr<sqlite::Statement> insertSample_, upsertMinute_, findServer_, addServer_, listServers_, recentRaw_,
        recentMinutes_, pruneRaw_, pruneMinutes_, pruneAttacks_, pruneBuckets_, insertAttack_, updateAttack_,
        latestPhoneGap_, latestSample_, insertPhoneGap_, prunePhoneGaps_;
};

} // namespace brimwall::storage
