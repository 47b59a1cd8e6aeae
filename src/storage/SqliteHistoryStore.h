#pragma once
// The history in one SQLite file (write-ahead log, synchronous=NORMAL: a power loss costs
// at most the last writes, a killed process nothing). Each sample goes into the raw table
// and into its minute's aggregate (min, max, last of every figure) in one transaction, so
// the aggregates are always current; the same transaction keeps the aggregates of the
// wider buckets of history::keptBucketWidths when it leaves one behind. Raw samples are
// pruned after history::rawRetention, the aggregates and the ended attacks after
// history::aggregateRetention; that upkeep runs at most once a minute of sample time,
// after the write of a sample, in one short transaction that deletes a bounded slice.
//
// The log is copied into the file by a thread of the store's own (sqlite::Checkpointer),
// not by the thread that writes, but for writes back to back (a seeding tool's, a
// benchmark's), which make it catch up. series() keeps the whole buckets it read in memory,
// so that the next call over a range moved on reads only the buckets at its two ends;
// every write and every pruning forgets what it changed. The store assumes it is the
// only writer of its file while it has it open.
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

#include <array>
#include <cstdint>
#include <map>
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
    struct ServerState {
        std::int64_t id = 0;
        bool primed = false;
        // Per metric: the latest raw sample and the latest minute that had a value.
        std::array<std::optional<std::int64_t>, 10> lastValueAt;
        std::array<std::optional<std::int64_t>, 10> lastValueMinute;
        // The latest minute of all: the kept buckets are those before its bucket.
        std::optional<std::int64_t> newestMinute;
    };
    ServerState* server(TextView address, bool create);
    std::optional<std::int64_t> serverId(TextView address, bool create);
    void prime(ServerState& state, std::int64_t nowMs);
    void prune(std::int64_t nowMs);
    void migrate(Connection& c);
    void endOfWrite();
    void flushBatch();

    // The whole buckets [lo, hi) of one series, as series() last read them.
    struct Remembered {
        std::int64_t server = 0;
        Metric metric = Metric::online;
        bool raw = false;
        std::int64_t width = 0;
        std::int64_t lo = 0;
        std::int64_t hi = 0;
        std::vector<SeriesPoint> points;
        std::uint64_t used = 0;
    };
    std::vector<SeriesPoint> points(Connection& c, std::int64_t server, Metric metric, bool raw, std::int64_t width,
        std::int64_t from, std::int64_t to, std::optional<std::int64_t> oldestMinute);
    void remember(std::int64_t server, Metric metric, bool raw, std::int64_t width, std::int64_t lo, std::int64_t hi,
        const std::vector<SeriesPoint>& points);
    // A sample of this time changed the buckets from its own on.
    void forgetFrom(std::int64_t server, std::int64_t sampleMs);
    // Pruning left these oldest rows: the buckets before them may have changed.
    void forgetBefore(std::int64_t server, bool raw, std::optional<std::int64_t> oldestMs);

    std::string path_;
    DebugLog& log_;
    Clock& clock_;
    const int checkpointPages_;
    std::unique_ptr<Connection> connection_;
    std::map<Text, ServerState> servers_;
    std::optional<std::int64_t> lastUpkeepMs_;
    std::vector<Remembered> remembered_;
    std::uint64_t uses_ = 0;
    bool batching_ = false;
    int batched_ = 0;
};

} // namespace brimwall::storage
