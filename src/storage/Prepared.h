#pragma once
// Statements prepared at their first use, so that a connection prepares only what it runs.
#include "sqlite/Database.h"

#include <memory>
#include <string_view>
#include <type_traits>

namespace brimwall::storage {

// `sql` is a text or a function that makes it: made only the first time.
template <class Sql>
sqlite::Statement& prepared(sqlite::Database& db, std::unique_ptr<sqlite::Statement>& slot, Sql&& sql)
{
    if (!slot) {
        if constexpr (std::is_invocable_v<Sql>)
            slot = std::make_unique<sqlite::Statement>(db, sql());
        else
            slot = std::make_unique<sqlite::Statement>(db, std::string_view(sql));
    }
    return *slot;
}

} // namespace brimwall::storage
