#pragma once
// The history in one SQLite file (write-ahead log, synchronous=NORMAL: a power loss costs
// at most the last writes, a killed process nothing). Raw samples are rolled up into
// one-minute aggregates as minutes complete and pruned after history::rawRetention; the
// aggregates and the attacks after history::aggregateRetention. That upkeep runs at most
// once a minute of sample time, inside the write of a sample, in one short transaction.
//
// A file that cannot be opened or is damaged is renamed to "<path>.corrupt-<UTC time>"
// (its write-ahead log likewise) and a new one is started; when even that fails, the
// history of this run is kept in memory. Either way one line goes to the debug log.
#include "device/Facilities.h"
#include "device/HistoryStore.h"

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

private:
    struct Connection;
    Connection& connection();
    std::unique_ptr<Connection> openConnection();
    std::unique_ptr<Connection> tryOpen(const std::string& path);
    bool moveAside(const std::string& reason);
    void failed(const char* what, const std::exception& error);
    // Runs a read; its failure becomes a HistoryError.
    template <class F> auto answer(F&& read) -> decltype(read());
    void maintain(std::int64_t nowMs);
    std::optional<std::int64_t> serverId(TextView address, bool create);

    std::string path_;
    DebugLog& log_;
    Clock& clock_;
    std::unique_ptr<Connection> connection_;
    std::map<Text, std::int64_t> ids_;
    std::optional<std::int64_t> lastUpkeepMs_;
};

} // namespace brimwall::storage
