// The store's file: opened at its first use with the connection's settings, its schema
// made or brought up to date, a damaged one moved aside, memory when no file will do; the
// calls of HistoryStore passed to the writer (HistoryWriter) and the reader
// (HistoryReader) on that connection, their failures logged or turned into HistoryError;
// and read()'s jobs handed to the store's thread (ReadThread) or kept for runReads(),
// their results back on the UI thread.
#include "storage/SqliteHistoryStore.h"

#include "sqlite/Checkpointer.h"
#include "sqlite/Database.h"
#include "storage/BucketMath.h"
#include "storage/ChangeLog.h"
#include "storage/HistoryQueries.h"
#include "storage/HistoryReader.h"
#include "storage/HistorySchema.h"
#include "storage/HistoryWriter.h"
#include "storage/ReadThread.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

namespace brimwall::storage {

namespace {

using namespace std::chrono;

// Someone else holding the file (the sqlite3 shell, say) must not stall the UI thread long.
constexpr milliseconds busyTimeout{250};
// SQLite's page cache for the file. A refresh reads a few pages at the ends of the charts'
// ranges (the rest is remembered) and writes a few at the ends of each table: some thirty
// pages of 1 KiB. A chart's first reading takes up to a few hundred, each read once, which
// a larger cache does not speed up (2 MiB, SQLite's default, read no faster in
// bench/history.cpp than 64 KiB).
constexpr int pageCacheKiB = 128;
// Samples a transaction of a Batch takes.
constexpr int batchSamples = 300;

// Reasons from SQLite may span lines; the log takes one line per event.
Text logLine(std::string line)
{
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    return fromUtf8(line);
}

std::string utcStamp(HistoryTime now)
{
    const auto secs = floor<seconds>(now);
    const auto day = floor<days>(secs);
    const year_month_day ymd(day);
    const hh_mm_ss<seconds> hms(secs - day);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d%02u%02uT%02d%02d%02dZ", static_cast<int>(ymd.year()),
        static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), static_cast<int>(hms.hours().count()),
        static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
    return buffer;
}

} // namespace

// The writer tells the reader's cache what it changed, and the change log the readers of
// read(), which have caches of their own.
struct SqliteHistoryStore::Connection : HistoryWriter::Changes {
    Connection(sqlite::Database database, std::string file, ChangeLog& log)
        : db(std::move(database)), path(std::move(file)), changes(log), reader(db), writer(db, *this)
    {
    }
    void changedFrom(std::int64_t server, std::int64_t sampleMs) override
    {
        reader.cache().forgetFrom(server, sampleMs);
        changes.changedFrom(server, sampleMs);
    }
    void prunedBefore(std::int64_t server, bool raw, std::optional<std::int64_t> oldestMs) override
    {
        reader.cache().forgetBefore(server, raw, oldestMs);
        changes.prunedBefore(server, raw, oldestMs);
    }

    sqlite::Database db;
    // Empty when in memory.
    std::string path;
    ChangeLog& changes;
    HistoryReader reader;
    HistoryWriter writer;
    // The transaction of a Batch, while one is open.
    std::unique_ptr<sqlite::Transaction> batch;
    // Last: stopped before anything else goes.
    std::unique_ptr<sqlite::Checkpointer> checkpointer;
};

// What the store's thread has answered, until the UI thread takes it.
struct SqliteHistoryStore::Mailbox {
    std::mutex mutex;
    std::deque<ReadResult> results;
    // The UI thread's alone; none once the store has gone.
    SqliteHistoryStore* owner = nullptr;

    void put(ReadResult result)
    {
        const std::lock_guard lock(mutex);
        results.push_back(std::move(result));
    }
    void deliver()
    {
        std::deque<ReadResult> taken;
        {
            const std::lock_guard lock(mutex);
            taken.swap(results);
        }
        for (ReadResult& result : taken)
            if (owner)
                owner->finish(std::move(result));
    }
};

struct SqliteHistoryStore::Reads {
    ChangeLog changes;
    // The reads asked for, by id, until answered.
    std::map<std::uint64_t, Promise<HistoryAnswer>> promised;
    std::uint64_t next = 0;
    // Without the store's thread: the jobs for runReads(), its reader and what is answered
    // already (a file that could not be opened).
    std::deque<ReadJob> waiting;
    std::deque<ReadResult> answered;
    std::unique_ptr<QueryReader> reader;
    std::shared_ptr<Mailbox> mailbox = std::make_shared<Mailbox>();
    // Last: stopped before anything else goes.
    std::unique_ptr<ReadThread> thread;
};

SqliteHistoryStore::SqliteHistoryStore(std::string path, DebugLog& log, Clock& clock, int checkpointPages)
    : SqliteHistoryStore(std::move(path), log, clock, nullptr, checkpointPages)
{
}

SqliteHistoryStore::SqliteHistoryStore(std::string path, DebugLog& log, Clock& clock, UiThread& ui, int checkpointPages)
    : SqliteHistoryStore(std::move(path), log, clock, &ui, checkpointPages)
{
}

SqliteHistoryStore::SqliteHistoryStore(std::string path, DebugLog& log, Clock& clock, UiThread* ui, int checkpointPages)
    : path_(std::move(path)),
      log_(log),
      clock_(clock),
      ui_(ui),
      checkpointPages_(checkpointPages),
      reads_(std::make_unique<Reads>())
{
    reads_->mailbox->owner = this;
}

SqliteHistoryStore::~SqliteHistoryStore()
{
    // The thread first, then what reads through the connection, then the connection, which
    // tells the change log of its writes.
    reads_->thread.reset();
    reads_->mailbox->owner = nullptr;
    reads_->reader.reset();
    connection_.reset();
    reads_.reset();
}

void SqliteHistoryStore::open() { connection(); }

std::string SqliteHistoryStore::seriesStatement(Metric metric, Series::Resolution resolution)
{
    return HistoryReader::seriesStatement(metric, resolution);
}

std::string SqliteHistoryStore::currentPath() const { return connection_ ? connection_->path : std::string(); }

SqliteHistoryStore::Connection& SqliteHistoryStore::connection()
{
    if (!connection_) {
        // A new file, or memory: nothing a reader remembers is of it.
        reads_->changes.clear();
        ++generation_;
        connection_ = openConnection();
    }
    return *connection_;
}

SqliteHistoryStore::LogFigures SqliteHistoryStore::logFigures() const
{
    if (!connection_ || !connection_->checkpointer)
        return {};
    const auto f = connection_->checkpointer->figures();
    return {f.checkpoints, f.caughtUp, f.logPages, f.copiedPages};
}

// ---- the file ----------------------------------------------------------------------------

std::unique_ptr<SqliteHistoryStore::Connection> SqliteHistoryStore::tryOpen(const std::string& path)
{
    const bool inMemory = path == ":memory:";
    auto c = std::make_unique<Connection>(sqlite::Database(path, sqlite::readWrite | sqlite::create | sqlite::noMutex),
        inMemory ? "" : path, reads_->changes);
    sqlite::Database& db = c->db;
    db.setBusyTimeout(busyTimeout);
    if (!inMemory) {
        // Every sample is a commit that appends the pages it changed to the log: small
        // pages write a third of the bytes that 4 KiB pages do, for the same file size.
        // Only a new file takes it.
        db.exec("PRAGMA page_size=1024");
        db.useWriteAheadLog();
        db.exec("PRAGMA synchronous=NORMAL");
        db.exec("PRAGMA cache_size=-" + std::to_string(pageCacheKiB));
    }
    sqlite::Transaction transaction(db, sqlite::Transaction::Kind::immediate);
    schema::prepare(db);
    transaction.commit();
    if (!inMemory) {
        try {
            c->checkpointer = std::make_unique<sqlite::Checkpointer>(db, path, checkpointPages_);
        } catch (const std::exception& e) {
            log_.write(logLine(std::string("History: cannot copy the log into the file on a thread of its own (")
                + e.what() + "); the writes do it"));
        }
    }
    return c;
}

std::unique_ptr<SqliteHistoryStore::Connection> SqliteHistoryStore::openConnection()
{
    const auto inMemory = [this](const std::string& reason) {
        log_.write(
            fromUtf8("History: cannot use " + path_ + " (" + reason + "); this run's history is kept in memory only"));
        return tryOpen(":memory:");
    };
    if (path_ == ":memory:")
        return tryOpen(path_);
    try {
        return tryOpen(path_);
    } catch (const sqlite::Error& e) {
        const int primary = e.code() & 0xff;
        // Another program holds it: it is not ours to move.
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
            return inMemory(e.what());
        std::error_code ec;
        if (!std::filesystem::exists(path_, ec))
            return inMemory(e.what());
        if (!moveAside(e.what()))
            return inMemory(e.what());
    } catch (const HistoryError& e) {
        return inMemory(e.what());
    }
    try {
        return tryOpen(path_);
    } catch (const std::exception& e) {
        return inMemory(e.what());
    }
}

bool SqliteHistoryStore::moveAside(const std::string& reason)
{
    namespace fs = std::filesystem;
    // The reader of runReads() may read through the connection.
    reads_->reader.reset();
    connection_.reset();
    const std::string base = path_ + ".corrupt-" + utcStamp(clock_.nowUtc());
    std::string aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n)
        aside = base + "-" + std::to_string(n);
    fs::rename(path_, aside, ec);
    if (ec) {
        log_.write(logLine("History: " + path_ + " is not a usable database (" + reason
            + ") and cannot be moved aside (" + ec.message() + ")"));
        return false;
    }
    // The log belongs to the moved file; the shared-memory index is rebuilt from it.
    fs::rename(path_ + "-wal", aside + "-wal", ec);
    fs::remove(path_ + "-shm", ec);
    fs::remove(path_ + "-journal", ec);
    log_.write(logLine("History: " + path_ + " is not a usable database (" + reason + "); moved it to " + aside
        + " and started a new one"));
    return true;
}

void SqliteHistoryStore::failed(const char* what, const std::exception& error)
{
    log_.write(logLine(std::string("History: cannot ") + what + ": " + error.what()));
    const auto* sqliteError = dynamic_cast<const sqlite::Error*>(&error);
    if (sqliteError && sqliteError->isCorruption() && connection_ && !connection_->path.empty())
        moveAside(error.what()); // the next call starts a new file
}

// ---- writes ------------------------------------------------------------------------------

bool SqliteHistoryStore::recordSample(TextView address, const HistorySample& sample)
{
    Connection* c = nullptr;
    try {
        c = &connection();
        if (batching_ && !c->batch)
            c->batch = std::make_unique<sqlite::Transaction>(c->db, sqlite::Transaction::Kind::immediate);
        c->writer.record(address, sample);
    } catch (const std::exception& e) {
        failed("record a sample", e);
        settle();
        return false;
    }
    if (const std::int64_t now = toMs(sample.time); c->writer.upkeepDue(now)) {
        try {
            c->writer.prune(now);
        } catch (const std::exception& e) {
            failed("prune the history", e);
        }
    }
    if (batching_ && ++batched_ >= batchSamples)
        flushBatch();
    settle();
    endOfWrite();
    return true;
}

bool SqliteHistoryStore::saveAttack(TextView address, AttackRecord& attack)
{
    try {
        connection().writer.save(address, attack);
        return true;
    } catch (const std::exception& e) {
        failed("save an attack", e);
        return false;
    }
}

bool SqliteHistoryStore::recordPhoneGap(TextView address, const PhoneGap& gap)
{
    if (gap.to < gap.from)
        return false;
    try {
        connection().writer.recordPhoneGap(address, toMs(gap.from), toMs(gap.to));
    } catch (const std::exception& e) {
        failed("record a gap of the phone's", e);
        return false;
    }
    endOfWrite();
    return true;
}

// What the log's thread met is told on this one, where the log is written.
void SqliteHistoryStore::endOfWrite()
{
    if (!connection_ || !connection_->checkpointer)
        return;
    if (const auto failure = connection_->checkpointer->takeFailure())
        log_.write(logLine("History: cannot copy the log into the file: " + *failure));
}

SqliteHistoryStore::Batch::Batch(SqliteHistoryStore& store) : store_(store) { store_.batching_ = true; }

SqliteHistoryStore::Batch::~Batch()
{
    store_.flushBatch();
    store_.batching_ = false;
}

void SqliteHistoryStore::flushBatch()
{
    batched_ = 0;
    if (!connection_ || !connection_->batch)
        return;
    std::unique_ptr<sqlite::Transaction> batch = std::move(connection_->batch);
    try {
        batch->commit();
    } catch (const std::exception& e) {
        // What the samples of the batch left in memory may be gone from the file.
        batch.reset();
        connection_->writer.forgetServers();
        connection_->reader.cache().clear();
        failed("record a sample", e);
    }
    settle();
}

void SqliteHistoryStore::settle()
{
    if (connection_ && connection_->db.autocommit())
        reads_->changes.settled();
}

// ---- reads -------------------------------------------------------------------------------

template <class F> auto SqliteHistoryStore::answer(F&& read) -> decltype(read())
{
    try {
        return read();
    } catch (const HistoryError&) {
        throw;
    } catch (const sqlite::Error& e) {
        if (e.isCorruption() && connection_ && !connection_->path.empty())
            moveAside(e.what());
        throw HistoryError(std::string("History: ") + e.what());
    } catch (const std::exception& e) {
        throw HistoryError(std::string("History: ") + e.what());
    }
}

std::vector<HistorySample> SqliteHistoryStore::samples(TextView address, HistoryTime from, HistoryTime to)
{
    return answer([&] {
        Connection& c = connection();
        return c.reader.samples(c.writer.serverId(address, false), from, to);
    });
}

std::vector<AttackRecord> SqliteHistoryStore::attacks(TextView address, std::size_t limit)
{
    return answer([&] {
        Connection& c = connection();
        return c.reader.attacks(c.writer.serverId(address, false), limit);
    });
}

std::optional<AttackRecord> SqliteHistoryStore::openAttack(TextView address)
{
    return answer([&] {
        Connection& c = connection();
        return c.reader.openAttack(c.writer.serverId(address, false));
    });
}

std::vector<PhoneGap> SqliteHistoryStore::phoneGaps(TextView address, HistoryTime from, HistoryTime to)
{
    return answer([&] {
        Connection& c = connection();
        return c.reader.phoneGaps(c.writer.serverId(address, false), from, to);
    });
}

Series SqliteHistoryStore::series(TextView address, Metric metric, HistoryTime from, HistoryTime to, int maxBuckets)
{
    return answer([&] {
        Connection& c = connection();
        return c.reader.series(c.writer.serverId(address, false), metric, from, to, maxBuckets);
    });
}

// ---- reads off the UI thread -------------------------------------------------------------

Future<HistoryAnswer> SqliteHistoryStore::read(TextView address, HistoryQuery query)
{
    Reads& r = *reads_;
    ReadJob job;
    job.id = ++r.next;
    job.query = std::move(query);
    Future<HistoryAnswer> future = r.promised[job.id].future();
    try {
        Connection& c = connection();
        job.server = c.writer.serverId(address, false);
    } catch (const std::exception& e) {
        // Answered as a read of the file would be: later, and moving a damaged file aside.
        ReadResult failed;
        failed.id = job.id;
        failed.generation = generation_;
        failed.error = e.what();
        const auto* sqliteError = dynamic_cast<const sqlite::Error*>(&e);
        failed.corrupt = sqliteError && sqliteError->isCorruption();
        if (ui_) {
            r.mailbox->put(std::move(failed));
            ui_->post([mailbox = r.mailbox] { mailbox->deliver(); });
        } else {
            r.answered.push_back(std::move(failed));
        }
        return future;
    }
    job.generation = generation_;
    submit(std::move(job));
    return future;
}

void SqliteHistoryStore::submit(ReadJob job)
{
    Reads& r = *reads_;
    if (ui_ && !connection_->path.empty()) {
        if (!r.thread) {
            r.thread
                = std::make_unique<ReadThread>(path_, r.changes, [mailbox = r.mailbox, ui = ui_](ReadResult result) {
                      mailbox->put(std::move(result));
                      ui->post([mailbox] { mailbox->deliver(); });
                  });
        }
        r.thread->submit(std::move(job));
        return;
    }
    r.waiting.push_back(std::move(job));
    // In memory: on the UI thread, in a turn of its own.
    if (ui_)
        ui_->post([mailbox = r.mailbox] {
            if (mailbox->owner)
                mailbox->owner->runReads();
        });
}

int SqliteHistoryStore::runReads()
{
    Reads& r = *reads_;
    int count = 0;
    while (!r.answered.empty() || !r.waiting.empty()) {
        ReadResult result;
        if (!r.answered.empty()) {
            result = std::move(r.answered.front());
            r.answered.pop_front();
        } else {
            ReadJob job = std::move(r.waiting.front());
            r.waiting.pop_front();
            result.id = job.id;
            result.generation = job.generation;
            if (job.generation != generation_ || !connection_) {
                result.error = "the file was replaced";
            } else {
                try {
                    if (!r.reader || r.reader->generation() != generation_) {
                        r.reader.reset();
                        r.reader = connection_->path.empty()
                            ? std::make_unique<QueryReader>(connection_->db, generation_)
                            : std::make_unique<QueryReader>(connection_->path, generation_);
                    }
                    result = r.reader->run(job, r.changes);
                } catch (const sqlite::Error& e) {
                    result.error = e.what();
                    result.corrupt = e.isCorruption();
                } catch (const std::exception& e) {
                    result.error = e.what();
                }
            }
        }
        finish(std::move(result));
        ++count;
    }
    return count;
}

std::size_t SqliteHistoryStore::pendingReads() const { return reads_->promised.size(); }

void SqliteHistoryStore::finish(ReadResult result)
{
    Reads& r = *reads_;
    const auto it = r.promised.find(result.id);
    if (it == r.promised.end())
        return;
    Promise<HistoryAnswer> promise = std::move(it->second);
    r.promised.erase(it);
    const bool current = result.generation == generation_ && connection_;
    if (result.answer && current) {
        promise.setValue(std::move(*result.answer));
        return;
    }
    const std::string why = result.answer ? std::string("the file was replaced") : result.error;
    if (result.corrupt && current && !connection_->path.empty())
        moveAside(result.error); // the next call starts a new file
    promise.setError(std::make_exception_ptr(HistoryError("History: " + why)));
}

} // namespace brimwall::storage
