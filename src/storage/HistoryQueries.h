#pragma once
// The reads of SqliteHistoryStore::read(): a query answered on one connection in one read
// transaction, the reader's remembered buckets first brought up to date from the change
// log. On a connection of its own to the file (a thread's, or the caller's) or on the
// writer's own for a history in memory.
#include "device/HistoryStore.h"
#include "sqlite/Database.h"
#include "storage/HistoryReader.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace brimwall::storage {

class ChangeLog;

struct ReadJob {
    std::uint64_t id = 0;
    // Of the store's file: a job of another one goes to a new connection.
    std::uint64_t generation = 0;
    // None: a server with no history.
    std::optional<std::int64_t> server;
    HistoryQuery query;
};

struct ReadResult {
    std::uint64_t id = 0;
    std::uint64_t generation = 0;
    std::optional<HistoryAnswer> answer;
    // Why there is none; `corrupt` when SQLite found the file damaged.
    std::string error;
    bool corrupt = false;
};

class QueryReader {
public:
    // Opens a connection of its own to the file (not creating it); throws sqlite::Error.
    QueryReader(const std::string& path, std::uint64_t generation);
    // Reads through `db`, which outlives it (the writer's connection to a history in memory).
    QueryReader(sqlite::Database& db, std::uint64_t generation);
    QueryReader(const QueryReader&) = delete;
    QueryReader& operator=(const QueryReader&) = delete;

    std::uint64_t generation() const { return generation_; }
    // Never throws: a failure is the result's error.
    ReadResult run(const ReadJob& job, ChangeLog& changes);

private:
    HistoryAnswer answer(const ReadJob& job, ChangeLog& changes);

    std::unique_ptr<sqlite::Database> own_;
    sqlite::Database& db_;
    std::uint64_t generation_;
    HistoryReader reader_;
    std::unique_ptr<sqlite::Statement> begin_;
};

} // namespace brimwall::storage
