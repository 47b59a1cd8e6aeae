#include "store.hpp"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace brimwall::standin {

namespace {
constexpr int kSchemaVersion = 1;
}

class Store::Statement {
public:
    Statement(sqlite3 *db, const char *sql) : db_(db)
    {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
            throw StoreError(std::string("cannot prepare statement: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Resets the statement however the scope is left, so that it never keeps
    // a read transaction open.
    struct Guard {
        Statement &statement;
        ~Guard() { statement.reset(); }
    };

    Statement &bind(int index, std::string_view text)
    {
        check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement &bind(int index, std::int64_t value)
    {
        check(sqlite3_bind_int64(stmt_, index, value));
        return *this;
    }
    // True while a row is available.
    bool step()
    {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        const std::string message = sqlite3_errmsg(db_);
        const int code = rc;
        reset();
        throw StoreError("database error (" + std::to_string(code) + "): " + message);
    }
    void reset()
    {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    std::string text(int column) const
    {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, column));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    int changes() const { return sqlite3_changes(db_); }

private:
    void check(int rc)
    {
        if (rc != SQLITE_OK)
            throw StoreError(std::string("cannot bind parameter: ") + sqlite3_errmsg(db_));
    }
    sqlite3 *db_;
    sqlite3_stmt *stmt_ = nullptr;
};

Store::Statement &Store::prepared(std::unique_ptr<Statement> &slot, const char *sql)
{
    if (!slot)
        slot = std::make_unique<Statement>(db_, sql);
    return *slot;
}

void Store::exec(const char *sql)
{
    Statement statement(db_, sql);
    while (statement.step()) {
    }
}

Store::Store(const std::string &path)
{
    const bool existed = std::filesystem::exists(path);
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("cannot open database: " + message);
    }
    try {
        // Holds password hashes: keep it to the owner. SQLite gives the WAL
        // and shared-memory files the same mode.
        if (!existed)
            ::chmod(path.c_str(), 0600);
        sqlite3_busy_timeout(db_, 5000);
        sqlite3_extended_result_codes(db_, 1);
        {
            Statement mode(db_, "PRAGMA journal_mode=WAL");
            if (!mode.step() || mode.text(0) != "wal")
                throw StoreError("database cannot use write-ahead logging");
            mode.reset();
        }
        exec("PRAGMA synchronous=NORMAL");

        exec("BEGIN IMMEDIATE");
        try {
            Statement versionQuery(db_, "PRAGMA user_version");
            versionQuery.step();
            const auto version = versionQuery.integer(0);
            versionQuery.reset();
            if (version > kSchemaVersion)
                throw StoreError("database was made by a newer version (schema " + std::to_string(version) + ")");
            if (version < kSchemaVersion) {
                exec("CREATE TABLE IF NOT EXISTS servers ("
                     " address TEXT PRIMARY KEY NOT NULL,"
                     " password_hash TEXT NOT NULL,"
                     " licence_code TEXT NOT NULL,"
                     " blacklisted INTEGER NOT NULL DEFAULT 0 CHECK (blacklisted >= 0),"
                     " whitelisted INTEGER NOT NULL DEFAULT 0 CHECK (whitelisted >= 0)"
                     ") STRICT");
                exec("PRAGMA user_version=1");
            }
            exec("COMMIT");
        } catch (...) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

Store::~Store()
{
    insert_.reset();
    setCounts_.reset();
    addCounts_.reset();
    hashOf_.reset();
    serverOf_.reset();
    all_.reset();
    addresses_.reset();
    globals_.reset();
    begin_.reset();
    commit_.reset();
    rollback_.reset();
    sqlite3_close(db_);
}

bool Store::addServer(std::string_view address, std::string_view passwordHash, std::string_view licence)
{
    std::lock_guard lock(mutex_);
    auto &s = prepared(insert_, "INSERT INTO servers (address, password_hash, licence_code) VALUES (?1, ?2, ?3)"
                                " ON CONFLICT (address) DO NOTHING");
    Statement::Guard guard{s};
    s.bind(1, address).bind(2, passwordHash).bind(3, licence).step();
    return s.changes() == 1;
}

bool Store::setCounts(std::string_view address, std::int64_t blacklisted, std::int64_t whitelisted)
{
    if (blacklisted < 0 || whitelisted < 0 || blacklisted > kMaxCount || whitelisted > kMaxCount)
        throw StoreError("counts must be between 0 and " + std::to_string(kMaxCount));
    std::lock_guard lock(mutex_);
    auto &s = prepared(setCounts_, "UPDATE servers SET blacklisted = ?2, whitelisted = ?3 WHERE address = ?1");
    Statement::Guard guard{s};
    s.bind(1, address).bind(2, blacklisted).bind(3, whitelisted).step();
    return s.changes() == 1;
}

bool Store::addToCounts(std::string_view address, std::int64_t blacklisted, std::int64_t whitelisted)
{
    blacklisted = std::clamp<std::int64_t>(blacklisted, -kMaxCount, kMaxCount);
    whitelisted = std::clamp<std::int64_t>(whitelisted, -kMaxCount, kMaxCount);
    std::lock_guard lock(mutex_);
    auto &s = prepared(addCounts_, "UPDATE servers SET"
                                   " blacklisted = MAX(0, MIN(?4, blacklisted + ?2)),"
                                   " whitelisted = MAX(0, MIN(?4, whitelisted + ?3))"
                                   " WHERE address = ?1");
    Statement::Guard guard{s};
    s.bind(1, address).bind(2, blacklisted).bind(3, whitelisted).bind(4, kMaxCount).step();
    return s.changes() == 1;
}

std::optional<std::string> Store::passwordHash(std::string_view address)
{
    std::lock_guard lock(mutex_);
    auto &s = prepared(hashOf_, "SELECT password_hash FROM servers WHERE address = ?1");
    Statement::Guard guard{s};
    s.bind(1, address);
    if (!s.step())
        return std::nullopt;
    return s.text(0);
}

std::vector<ServerRecord> Store::servers()
{
    std::lock_guard lock(mutex_);
    auto &s = prepared(all_, "SELECT address, licence_code, blacklisted, whitelisted FROM servers ORDER BY address");
    Statement::Guard guard{s};
    std::vector<ServerRecord> out;
    while (s.step())
        out.push_back({s.text(0), s.text(1), s.integer(2), s.integer(3)});
    return out;
}

std::vector<std::string> Store::addresses()
{
    std::lock_guard lock(mutex_);
    auto &s = prepared(addresses_, "SELECT address FROM servers ORDER BY address");
    Statement::Guard guard{s};
    std::vector<std::string> out;
    while (s.step())
        out.push_back(s.text(0));
    return out;
}

GlobalFigures Store::globalsLocked()
{
    auto &s = prepared(globals_, "SELECT COALESCE(SUM(blacklisted), 0), COALESCE(SUM(whitelisted), 0), COUNT(*),"
                                 " COALESCE(MAX(blacklisted), 0), COALESCE(MAX(whitelisted), 0) FROM servers");
    Statement::Guard guard{s};
    GlobalFigures g;
    if (s.step())
        g = {s.integer(0), s.integer(1), s.integer(2), s.integer(3), s.integer(4)};
    return g;
}

DataSnapshot Store::snapshot(std::string_view address)
{
    std::lock_guard lock(mutex_);
    auto &begin = prepared(begin_, "BEGIN");
    auto &commit = prepared(commit_, "COMMIT");
    auto &rollback = prepared(rollback_, "ROLLBACK");
    {
        Statement::Guard guard{begin};
        begin.step();
    }
    try {
        DataSnapshot snap;
        {
            auto &s = prepared(serverOf_, "SELECT address, licence_code, blacklisted, whitelisted FROM servers"
                                          " WHERE address = ?1");
            Statement::Guard guard{s};
            s.bind(1, address);
            if (s.step())
                snap.server = ServerRecord{s.text(0), s.text(1), s.integer(2), s.integer(3)};
        }
        snap.globals = globalsLocked();
        Statement::Guard guard{commit};
        commit.step();
        return snap;
    } catch (...) {
        Statement::Guard guard{rollback};
        try {
            rollback.step();
        } catch (const StoreError &) {
        }
        throw;
    }
}

} // namespace brimwall::standin
