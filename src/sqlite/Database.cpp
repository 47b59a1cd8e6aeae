/*
 * Wraps SQLite connections, prepared statements and transactions, and turns failures to open,
 * prepare, bind or step into Error exceptions. A Statement keeps the connection's raw handle, is
 * bound, stepped and read column by column, and must be reset before it is bound again.
 * Transaction borrows its BEGIN, COMMIT and savepoint statements from a cache in Database, which
 * prepares each at first use, and a Guard resets them after each run.
 */
#include "sqlite/Database.h"

#include <sqlite3.h>

#include <utility>

namespace brimwall::sqlite {

// The header repeats these values instead of including sqlite3.h; a mismatch stops the build here.
static_assert(OpenFlags::readOnly == SQLITE_OPEN_READONLY && OpenFlags::readWrite == SQLITE_OPEN_READWRITE
    && OpenFlags::create == SQLITE_OPEN_CREATE && OpenFlags::noMutex == SQLITE_OPEN_NOMUTEX
    && OpenFlags::fullMutex == SQLITE_OPEN_FULLMUTEX);

namespace {

// Must be called right after the failing call, since the message is read from the connection and a
// later call on it may replace it.
[[noreturn]] void fail(sqlite3* db, int rc, const std::string& what)
{
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw Error(rc, what + " (" + std::to_string(rc) + "): " + message);
}

} // namespace

bool Error::isCorruption() const
{
    // An extended code keeps its primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and
    // 779 & 0xff is 11, SQLITE_CORRUPT.
    const int primary = code_ & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// ---- Database --------------------------------------------------------------------------

struct Database::Cached {
    std::unique_ptr<Statement> begin, beginImmediate, commit, rollback, savepoint, release, rollbackTo;
};

Database::Database(const std::string& path, int flags) : cached_(std::make_unique<Cached>())
{
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and the destructor does not
        // run for a constructor that throws, so it is closed here. The message is copied first
        // because closing frees it.
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw Error(rc, "cannot open database (" + std::to_string(rc) + "): " + message);
    }
    sqlite3_extended_result_codes(db_, 1);
}

Database::~Database()
{
    // Finalizes the cached statements first, so that the close can free the connection at once if
    // nobody else holds a statement.
    cached_.reset();
    // The _v2 form waits for statements the owner still holds instead of failing.
    sqlite3_close_v2(db_);
}

// Statements hold the sqlite3 handle and not this object, so those already prepared keep working
// after the move. The source is left without handle or cache and can only be destroyed or assigned
// to.
Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), cached_(std::move(other.cached_))
{
}

Database& Database::operator=(Database&& other) noexcept
{
    if (this != &other) {
        cached_.reset();
        sqlite3_close_v2(db_);
        db_ = std::exchange(other.db_, nullptr);
        cached_ = std::move(other.cached_);
    }
    return *this;
}

void Database::exec(std::string_view sql)
{
    char* message = nullptr;
    // sqlite3_exec needs a terminating NUL, which a string_view does not promise.
    const std::string text(sql);
    const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const std::string detail = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw Error(sqlite3_extended_errcode(db_), "database error (" + std::to_string(rc) + "): " + detail);
    }
}

void Database::useWriteAheadLog()
{
    Statement mode(*this, "PRAGMA journal_mode=WAL", false);
    if (!mode.step() || mode.text(0) != "wal")
        throw Error(SQLITE_ERROR, "database cannot use write-ahead logging");
}

void Database::setBusyTimeout(std::chrono::milliseconds timeout)
{
    sqlite3_busy_timeout(db_, static_cast<int>(timeout.count()));
}

std::int64_t Database::changes() const { return sqlite3_changes64(db_); }

std::int64_t Database::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

bool Database::autocommit() const { return sqlite3_get_autocommit(db_) != 0; }

// `sql` is used only when the slot is still empty, so a slot must be given the same text by every
// caller.
Statement& Database::cached(std::unique_ptr<Statement> Cached::*slot, const char* sql)
{
    auto& statement = (*cached_).*slot;
    if (!statement)
        statement = std::make_unique<Statement>(*this, sql);
    return *statement;
}

// ---- Statement -------------------------------------------------------------------------

Statement::Statement(Database& db, std::string_view sql, bool persistent) : db_(db.handle())
{
    const int rc = sqlite3_prepare_v3(
        db_, sql.data(), static_cast<int>(sql.size()), persistent ? SQLITE_PREPARE_PERSISTENT : 0, &stmt_, nullptr);
    if (rc != SQLITE_OK)
        fail(db_, rc, "cannot prepare statement");
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement& Statement::check(int rc, const char* what)
{
    if (rc != SQLITE_OK)
        fail(db_, rc, what);
    return *this;
}

// SQLite accepts a binding only before the first step or after a reset; in between it returns
// SQLITE_MISUSE, which check() throws.
Statement& Statement::bind(int index, std::string_view text)
{
    return check(sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
        "cannot bind parameter");
}

Statement& Statement::bind(int index, std::int64_t value)
{
    return check(sqlite3_bind_int64(stmt_, index, value), "cannot bind parameter");
}

Statement& Statement::bind(int index, std::optional<std::int64_t> value)
{
    return value ? bind(index, *value) : bindNull(index);
}

Statement& Statement::bindNull(int index) { return check(sqlite3_bind_null(stmt_, index), "cannot bind parameter"); }

Statement& Statement::bindBlob(int index, const void* data, std::size_t size)
{
    // A null pointer would bind NULL rather than an empty blob.
    static const char empty = 0;
    return check(
        sqlite3_bind_blob64(stmt_, index, size ? data : &empty, size, SQLITE_TRANSIENT), "cannot bind parameter");
}

bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const std::string message = sqlite3_errmsg(db_);
    // Ends the failed run, so that the statement holds no locks while the exception travels.
    sqlite3_reset(stmt_);
    throw Error(rc, "database error (" + std::to_string(rc) + "): " + message);
}

void Statement::run()
{
    while (step()) {}
}

void Statement::reset()
{
    // The result is ignored because it only repeats the error of the last step, which step() has
    // already thrown. Resetting alone would keep the bindings, so they are cleared separately.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::columns() const { return sqlite3_column_count(stmt_); }

bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

std::optional<std::int64_t> Statement::optInteger(int column) const
{
    // SQLite reads NULL as the integer 0, so only this test tells it from a stored 0.
    if (isNull(column))
        return std::nullopt;
    return integer(column);
}

std::string Statement::text(int column) const
{
    // The text is fetched before its size, so that the size is that of the UTF-8 form. NULL
    // becomes an empty string.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

std::string Statement::blob(int column) const
{
    const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

// ---- Transaction -----------------------------------------------------------------------

// Savepoints of one name nest: RELEASE and ROLLBACK TO take the innermost of that name.
Transaction::Transaction(Database& db, Kind kind) : db_(db), nested_(!db.autocommit())
{
    Statement& begin = nested_    ? db.cached(&Database::Cached::savepoint, "SAVEPOINT nested")
        : kind == Kind::immediate ? db.cached(&Database::Cached::beginImmediate, "BEGIN IMMEDIATE")
                                  : db.cached(&Database::Cached::begin, "BEGIN");
    // If BEGIN throws, the destructor never runs, and there is nothing to roll back.
    Statement::Guard guard{begin};
    begin.run();
}

Transaction::~Transaction()
{
    if (!open_)
        return;
    // SQLite may have rolled back already (a full disk, an interrupted write).
    if (db_.autocommit())
        return;
    // An exception leaving a destructor would end the program, so a failed rollback is swallowed.
    try {
        if (nested_) {
            // ROLLBACK TO leaves the savepoint open.
            Statement& back = db_.cached(&Database::Cached::rollbackTo, "ROLLBACK TO nested");
            Statement::Guard guard{back};
            back.run();
            Statement& release = db_.cached(&Database::Cached::release, "RELEASE nested");
            Statement::Guard releaseGuard{release};
            release.run();
            return;
        }
        Statement& rollback = db_.cached(&Database::Cached::rollback, "ROLLBACK");
        Statement::Guard guard{rollback};
        rollback.run();
    } catch (...) {
    }
}

void Transaction::commit()
{
    Statement& commit = nested_ ? db_.cached(&Database::Cached::release, "RELEASE nested")
                                : db_.cached(&Database::Cached::commit, "COMMIT");
    Statement::Guard guard{commit};
    commit.run();
    // Reached only if the commit succeeded. After one that threw, for example with SQLITE_BUSY,
    // open_ stays true, so the caller may try again or let the destructor roll back.
    open_ = false;
}

} // namespace brimwall::sqlite
