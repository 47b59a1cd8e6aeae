// The store's file: opened at its first use with the connection's settings, its schema
// made or brought up to date, a damaged one moved aside, memory when no file will do; and
// the calls of HistoryStore passed to the writer (HistoryWriter) and the reader
// (HistoryReader) on that connection, their failures logged or turned into HistoryError.
#include "storage/SqliteHistoryStore.h"

#include "sqlite/Checkpointer.h"
#include "sqlite/Database.h"
#include "storage/BucketMath.h"
#include "storage/HistoryReader.h"
#include "storage/HistorySchema.h"
#include "storage/HistoryWriter.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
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

// The writer tells the reader's cache what it changed: both are on this connection.
struct SqliteHistoryStore::Connection : HistoryWriter::Changes {
    Connection(sqlite::Database database, std::string file)
        : db(std::move(database)), path(std::move(file)), reader(db), writer(db, *this)
    {
    }
    void changedFrom(std::int64_t server, std::int64_t sampleMs) override
    {
        reader.cache().forgetFrom(server, sampleMs);
    }
    void prunedBefore(std::int64_t server, bool raw, std::optional<std::int64_t> oldestMs) override
    {
        reader.cache().forgetBefore(server, raw, oldestMs);
    }

    sqlite::Database db;
    // Empty when in memory.
    std::string path;
    HistoryReader reader;
    HistoryWriter writer;
    // The transaction of a Batch, while one is open.
    std::unique_ptr<sqlite::Transaction> batch;
    // Last: stopped before anything else goes.
    std::unique_ptr<sqlite::Checkpointer> checkpointer;
};

SqliteHistoryStore::SqliteHistoryStore(std::string path, DebugLog& log, Clock& clock, int checkpointPages)
    : path_(std::move(path)), log_(log), clock_(clock), checkpointPages_(checkpointPages)
{
}

SqliteHistoryStore::~SqliteHistoryStore() = default;

void SqliteHistoryStore::open() { connection(); }

std::string SqliteHistoryStore::seriesStatement(Metric metric, Series::Resolution resolution)
{
    return HistoryReader::seriesStatement(metric, resolution);
}

std::string SqliteHistoryStore::currentPath() const { return connection_ ? connection_->path : std::string(); }

SqliteHistoryStore::Connection& SqliteHistoryStore::connection()
{
    if (!connection_)
        connection_ = openConnection();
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
    auto c = std::make_unique<Connection>(
        sqlite::Database(path, sqlite::readWrite | sqlite::create | sqlite::noMutex), inMemory ? "" : path);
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

Series SqliteHistoryStore::series(TextView address, Metric metric, HistoryTime from, HistoryTime to, int maxBuckets)
{
    return answer([&] {
        Connection& c = connection();
        return c.reader.series(c.writer.serverId(address, false), metric, from, to, maxBuckets);
    });
}

} // namespace brimwall::storage
