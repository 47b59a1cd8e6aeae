#pragma once
// The history in one SQLite file (write-ahead log, synchronous=NORMAL: a power loss costs
// at most the last writes, a killed process nothing). Each sample goes into the raw table
// and into its minute's aggregate (min, max, last of every figure) in one transaction, so
// the aggregates are always current. Raw samples are pruned after history::rawRetention,
// the aggregates and the ended attacks after history::aggregateRetention; that upkeep
// runs at most once a minute of sample time, after the write of a sample, in one short
// transaction that deletes a bounded slice.
//
// A file that cannot be opened or is damaged is renamed to "<path>.corrupt-<UTC time>"
// (its write-ahead log likewise) and a new one is started; when even that fails, the
// history of this run is kept in memory. Either way one line goes to the debug log.
// Damage is found where SQLite meets it, without reading the whole file at start-up: at
// the opening for a file that is not a database or is shorter than its header says, else
// at the first statement that reads a damaged page (that statement fails, the next one
// goes to the new file). A file held by another program is left alone.
#include "device/Facilities.h"
#include "device/HistoryStore.h"

#include <array>
#include <map>
#include <memory>
#include <string>

namespace brimwall::storage {

class SqliteHistoryStore : public HistoryStore {
public:
    // `path` is a file name in the file system's encoding; ":memory:" keeps everything in
    // memory. The file is opened at the first call, not here. `clock` names moved files.
    SqliteHistoryStore(std::string path, DebugLog& log, Clock& clock);
    ~SqliteHistoryStore() override;
    SqliteHistoryStore(const SqliteHistoryStore&) = delete;
    SqliteHistoryStore& operator=(const SqliteHistoryStore&) = delete;

    bool recordSample(TextView address, const HistorySample& sample) override;
    bool saveAttack(TextView address, AttackRecord& attack) override;
    std::vector<HistorySample> samples(TextView address, HistoryTime from, HistoryTime to) override;
    std::vector<AttackRecord> attacks(TextView address, std::size_t limit) override;
    std::optional<AttackRecord> openAttack(TextView address) override;
    Series series(TextView address, Metric metric, HistoryTime from, HistoryTime to, int maxBuckets) override;

    // Opens the file now (it is opened at the first call otherwise).
    void open();
    // The file in use; empty once the history fell back to memory.
    std::string currentPath() const;

    // The statement behind series(), for running it elsewhere (the benchmark compares it
    // with the sqlite3 shell): ?1 the server's id, ?2 and ?3 the range in ms since the
    // epoch, ?4 the bucket width in ms, ?5 the metric's bit (1 << metric).
    static std::string seriesStatement(Metric metric, Series::Resolution resolution);

private:
    struct Connection;
    Connection& connection();
    std::unique_ptr<Connection> openConnection();
    std::unique_ptr<Connection> tryOpen(const std::string& path);
    bool moveAside(const std::string& reason);
    void failed(const char* what, const std::exception& error);
    // Runs a read; its failure becomes a HistoryError.
    template <class F> auto answer(F&& read) -> decltype(read());
    struct ServerState {
        std::int64_t id = 0;
        bool primed = false;
        // Per metric: the latest raw sample and the latest minute that had a value.
        std::array<std::optional<std::int64_t>, 10> lastValueAt;
        std::array<std::optional<std::int64_t>, 10> lastValueMinute;
    };
    ServerState* server(TextView address, bool create);
    std::optional<std::int64_t> serverId(TextView address, bool create);
    void prime(ServerState& state, std::int64_t nowMs);
    void prune(std::int64_t nowMs);

    std::string path_;
    DebugLog& log_;
    Clock& clock_;
    std::unique_ptr<Connection> connection_;
    std::map<Text, ServerState> servers_;
    std::optional<std::int64_t> lastUpkeepMs_;
};

} // namespace brimwall::storage
