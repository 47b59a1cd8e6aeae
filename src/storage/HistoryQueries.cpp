// The snapshot of a read transaction begins at its first read: the change log is applied
// after it, with what was settled before it (ChangeLog.h says why).
#include "storage/HistoryQueries.h"

#include "storage/ChangeLog.h"
#include "storage/Prepared.h"

#include <chrono>
#include <exception>

namespace brimwall::storage {

namespace {

// As the writer's: the reader runs beside it and must not wait long for a lock either.
constexpr std::chrono::milliseconds busyTimeout{250};
constexpr int pageCacheKiB = 128;

std::unique_ptr<sqlite::Database> openReader(const std::string& path)
{
    auto db = std::make_unique<sqlite::Database>(path, sqlite::readWrite | sqlite::noMutex);
    db->setBusyTimeout(busyTimeout);
    // It reads only; the schema and the log are the writer's to make.
    db->exec("PRAGMA query_only=1");
    db->exec("PRAGMA cache_size=-" + std::to_string(pageCacheKiB));
    return db;
}

} // namespace

QueryReader::QueryReader(const std::string& path, std::uint64_t generation)
    : own_(openReader(path)), db_(*own_), generation_(generation), reader_(db_)
{
}

QueryReader::QueryReader(sqlite::Database& db, std::uint64_t generation)
    : db_(db), generation_(generation), reader_(db_)
{
}

ReadResult QueryReader::run(const ReadJob& job, ChangeLog& changes)
{
    ReadResult result;
    result.id = job.id;
    result.generation = job.generation;
    try {
        result.answer = answer(job, changes);
    } catch (const sqlite::Error& e) {
        result.error = e.what();
        result.corrupt = e.isCorruption();
        // What it remembered was read from a file that may be damaged.
        reader_.cache().clear();
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    return result;
}

HistoryAnswer QueryReader::answer(const ReadJob& job, ChangeLog& changes)
{
    const std::uint64_t settled = changes.settledUpTo();
    sqlite::Transaction transaction(db_);
    {
        auto& begin = prepared(db_, begin_, "SELECT count(*) FROM servers");
        sqlite::Statement::Guard guard{begin};
        begin.step();
    }
    changes.apply(reader_.cache(), settled);

    const HistoryQuery& q = job.query;
    HistoryAnswer out;
    out.series.reserve(q.series.size());
    for (const Metric metric : q.series)
        out.series.push_back(reader_.series(job.server, metric, q.from, q.to, q.maxBuckets));
    out.attacks = reader_.attacks(job.server, q.attacks);
    if (q.openAttack)
        out.open = reader_.openAttack(job.server);
    transaction.commit();
    return out;
}

} // namespace brimwall::storage
