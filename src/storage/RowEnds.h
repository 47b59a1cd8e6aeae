#pragma once
// The oldest and newest times of a server's rows, by statements of one connection.
#include "sqlite/Database.h"
#include "storage/Prepared.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace brimwall::storage {

class RowEnds {
public:
    explicit RowEnds(sqlite::Database& db) : db_(db) {}

    // Of the raw samples, or of the one-minute aggregates.
    std::optional<std::int64_t> oldest(std::int64_t server, bool raw)
    {
        return raw ? single(oldestRaw_, "SELECT min(t) FROM samples WHERE server = ?1", server)
                   : single(oldestMinute_, "SELECT min(t) FROM minutes WHERE server = ?1", server);
    }
    std::optional<std::int64_t> newestMinute(std::int64_t server)
    {
        return single(newestMinute_, "SELECT max(t) FROM minutes WHERE server = ?1", server);
    }

private:
    std::optional<std::int64_t> single(std::unique_ptr<sqlite::Statement>& slot, const char* sql, std::int64_t server)
    {
        auto& s = prepared(db_, slot, sql);
        sqlite::Statement::Guard guard{s};
        s.bind(1, server);
        return s.step() ? s.optInteger(0) : std::nullopt;
    }

    sqlite::Database& db_;
    std::unique_ptr<sqlite::Statement> oldestRaw_, oldestMinute_, newestMinute_;
};

} // namespace brimwall::storage
