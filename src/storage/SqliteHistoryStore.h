#pragma once
// The history in one SQLite file (write-ahead log, synchronous=NORMAL: a power loss costs
// at most the last writes, a killed process nothing), written by HistoryWriter (samples
// with their aggregates, attacks, pruning) and read by HistoryReader (samples, attacks,
// series, whole buckets remembered between reads) on one connection; the tables are
// HistorySchema's. Raw samples are pruned after history::rawRetention, the aggregates and
// the ended attacks after history::aggregateRetention.
//
// The log is copied into the file by a thread of the store's own (sqlite::Checkpointer),
// not by the thread that writes, but for writes back to back (a seeding tool's, a
// benchmark's), which make it catch up. The store assumes it is the only writer of its
// file while it has it open.
//
// A file that cannot be opened or is damaged is renamed to "<path>.corrupt-<UTC time>"
// (its write-ahead log likewise) and a new one is started; when even that fails, the
// history of this run is kept in memory. Either way one line goes to the debug log.
// Damage is found where SQLite meets it, without reading the whole file at start-up: at
// the opening for a file that is not a database or is shorter than its header says, else
// at the first statement that reads a damaged page (that statement fails, the next one
// goes to the new file). A file held by another program is left alone. A file of the
// first version of the schema is brought up to date when opened, its data kept.
#include "device/Facilities.h"
#include "device/HistoryStore.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace brimwall::storage {

class SqliteHistoryStore : public HistoryStore {
public:
    // The log's size, in pages of 1 KiB, at which a commit has it copied into the file.
    static constexpr int defaultCheckpointPages = 1000;

    // `path` is a file name in the file system's encoding; ":memory:" keeps everything in
    // memory. The file is opened at the first call, not here. `clock` names moved files.
    SqliteHistoryStore(std::string path, DebugLog& log, Clock& clock, int checkpointPages = defaultCheckpointPages);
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

    // Groups the samples written while it lives into transactions of many, for writing
    // much history at once (the seeding tool): far fewer commits, and a crash loses the
    // group under way. What was written reads back at once all the same.
    class Batch {
    public:
        explicit Batch(SqliteHistoryStore& store);
        // Commits what is left.
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SqliteHistoryStore& store_;
    };

    // The checkpoints of the log so far; all zero for a history in memory.
    struct LogFigures {
        // By the store's thread, and by the writer catching up after writes back to back.
        std::uint64_t checkpoints = 0;
        std::uint64_t caughtUp = 0;
        // Of the last one: the pages in the log, and how many of them are in the file.
        int logPages = 0;
        int copiedPages = 0;
    };
    LogFigures logFigures() const;

    // The statement by which series() reads rows, for running it elsewhere (the benchmark
    // compares it with the sqlite3 shell): ?1 the server's id, ?2 and ?3 the range in ms
    // since the epoch, ?4 the metric's bit (1 << metric). Its rows are t, low, high, last
    // and whether a gap comes before, oldest first.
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
    void endOfWrite();
    void flushBatch();

    std::string path_;
    DebugLog& log_;
    Clock& clock_;
    const int checkpointPages_;
    std::unique_ptr<Connection> connection_;
    bool batching_ = false;
    int batched_ = 0;
};

} // namespace brimwall::storage
