#pragma once
// The history in one SQLite file (write-ahead log, synchronous=NORMAL: a power loss costs
// at most the last writes, a killed process nothing), written by HistoryWriter (samples
// with their aggregates, attacks, pruning) and read by HistoryReader (samples, attacks,
// series, whole buckets remembered between reads) on one connection; the tables are
// HistorySchema's. Raw samples are pruned after history::rawRetention, the aggregates, the
// ended attacks and the phone's gaps after history::aggregateRetention.
//
// The log is copied into the file by a thread of the store's own (sqlite::Checkpointer),
// not by the thread that writes, but for writes back to back (a seeding tool's, a
// benchmark's), which make it catch up. The store assumes it is the only writer of its
// file while it has it open.
//
// read() is answered by another HistoryReader on a connection of its own, on a thread of
// the store's own (ReadThread), in one read transaction each (the write-ahead log lets it
// read beside the writer), and completes on the UI thread through UiThread; what the
// writes change reaches its remembered buckets through a ChangeLog. Made without a
// UiThread, the store answers read() when runReads() is called, on that thread: a test's
// history completes its reads when the test wants. A history in memory has no second
// connection: its reads run on the UI thread, a turn after they were asked for.
//
// A file that cannot be opened or is damaged is renamed to "<path>.corrupt-<UTC time>"
// (its write-ahead log likewise) and a new one is started; when even that fails, the
// history of this run is kept in memory. Either way one line goes to the debug log.
// Damage is found where SQLite meets it, without reading the whole file at start-up: at
// the opening for a file that is not a database or is shorter than its header says, else
// at the first statement that reads a damaged page (that statement fails, the next one
// goes to the new file). A file held by another program is left alone. A file of an older
// version of the schema is brought up to date when opened, its data kept.
#include "device/Facilities.h"
#include "device/HistoryStore.h"
#include "device/UiThread.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace brimwall::storage {

struct ReadJob;
struct ReadResult;

class SqliteHistoryStore : public HistoryStore {
public:
    // The log's size, in pages of 1 KiB, at which a commit has it copied into the file.
    static constexpr int defaultCheckpointPages = 1000;

    // `path` is a file name in the file system's encoding; ":memory:" keeps everything in
    // memory. The file is opened at the first call, not here. `clock` names moved files.
    // read() waits for runReads().
    SqliteHistoryStore(std::string path, DebugLog& log, Clock& clock, int checkpointPages = defaultCheckpointPages);
    // read() is answered on a thread of the store's own and completes through `ui`, which
    // outlives the store, as does whatever awaits its reads' futures.
    SqliteHistoryStore(
        std::string path, DebugLog& log, Clock& clock, UiThread& ui, int checkpointPages = defaultCheckpointPages);
    // Waits for the read under way on its thread; the others are never answered.
    ~SqliteHistoryStore() override;
    SqliteHistoryStore(const SqliteHistoryStore&) = delete;
    SqliteHistoryStore& operator=(const SqliteHistoryStore&) = delete;

    bool recordSample(TextView address, const HistorySample& sample) override;
    bool saveAttack(TextView address, AttackRecord& attack) override;
    bool recordPhoneGap(TextView address, const PhoneGap& gap) override;
    std::vector<HistorySample> samples(TextView address, HistoryTime from, HistoryTime to) override;
    std::optional<AttackRecord> openAttack(TextView address) override;
    std::vector<PhoneGap> phoneGaps(TextView address, HistoryTime from, HistoryTime to) override;
    // Sees what was committed when its read began: the samples of a Batch once it commits.
    Future<HistoryAnswer> read(TextView address, HistoryQuery query) override;

    // What read() answers, read here and now on the calling thread (the store's), for the
    // tests and the tools. They throw HistoryError when the store cannot answer.
    std::vector<AttackRecord> attacks(TextView address, std::size_t limit);
    Series series(TextView address, Metric metric, HistoryTime from, HistoryTime to, int maxBuckets);

    // A store made without a UiThread: answers the reads waiting, and those asked for by
    // what their completions resume, on this thread; how many.
    int runReads();
    // Reads asked for and not answered yet.
    std::size_t pendingReads() const;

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
    SqliteHistoryStore(std::string path, DebugLog& log, Clock& clock, UiThread* ui, int checkpointPages);
    struct Connection;
    struct Reads;
    struct Mailbox;
    Connection& connection();
    std::unique_ptr<Connection> openConnection();
    std::unique_ptr<Connection> tryOpen(const std::string& path);
    bool moveAside(const std::string& reason);
    void failed(const char* what, const std::exception& error);
    // Runs a read; its failure becomes a HistoryError.
    template <class F> auto answer(F&& read) -> decltype(read());
    void endOfWrite();
    void flushBatch();
    // After a write outside a transaction: what it changed is committed or undone.
    void settle();
    void submit(ReadJob job);
    void finish(ReadResult result);

    std::string path_;
    DebugLog& log_;
    Clock& clock_;
    UiThread* const ui_;
    const int checkpointPages_;
    std::unique_ptr<Connection> connection_;
    // Which file the connection is on: one moved aside and its replacement differ.
    std::uint64_t generation_ = 0;
    // After the connection, gone before it: a reader may use its database.
    std::unique_ptr<Reads> reads_;
    bool batching_ = false;
    int batched_ = 0;
};

} // namespace brimwall::storage
