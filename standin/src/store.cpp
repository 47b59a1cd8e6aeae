#include "store.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace brimwall::standin {

namespace {
constexpr int kSchemaVersion = 1;

sqlite::Database openDatabase(const std::string& path)
{
    const bool existed = std::filesystem::exists(path);
    try {
        sqlite::Database db(path, sqlite::readWrite | sqlite::create | sqlite::fullMutex);
        // Holds password hashes: keep it to the owner. SQLite gives the WAL
        // and shared-memory files the same mode.
        if (!existed)
            ::chmod(path.c_str(), 0600);
        return db;
    } catch (const sqlite::Error& e) {
        throw StoreError(e.what());
    }
}
} // namespace

Store::Statement& Store::prepared(std::unique_ptr<Statement>& slot, const char* sql)
{
    if (!slot)
        slot = std::make_unique<Statement>(db_, sql);
    return *slot;
}

void Store::exec(const char* sql) { db_.exec(sql); }

Store::Store(const std::string& path) : db_(openDatabase(path))
{
    try {
        db_.setBusyTimeout(std::chrono::milliseconds(5000));
        db_.useWriteAheadLog();
        exec("PRAGMA synchronous=NORMAL");

        sqlite::Transaction transaction(db_, sqlite::Transaction::Kind::immediate);
        Statement versionQuery(db_, "PRAGMA user_version", false);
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
        transaction.commit();
    } catch (const sqlite::Error& e) {
        throw StoreError(e.what());
    }
}

Store::~Store() = default;

bool Store::addServer(std::string_view address, std::string_view passwordHash, std::string_view licence)
{
    std::lock_guard lock(mutex_);
    auto& s = prepared(insert_,
        "INSERT INTO servers (address, password_hash, licence_code) VALUES (?1, ?2, ?3)"
        " ON CONFLICT (address) DO NOTHING");
    Statement::Guard guard{s};
    s.bind(1, address).bind(2, passwordHash).bind(3, licence).step();
    return db_.changes() == 1;
}

bool Store::setCounts(std::string_view address, std::int64_t blacklisted, std::int64_t whitelisted)
{
    if (blacklisted < 0 || whitelisted < 0 || blacklisted > kMaxCount || whitelisted > kMaxCount)
        throw StoreError("counts must be between 0 and " + std::to_string(kMaxCount));
    std::lock_guard lock(mutex_);
    auto& s = prepared(setCounts_, "UPDATE servers SET blacklisted = ?2, whitelisted = ?3 WHERE address = ?1");
    Statement::Guard guard{s};
    s.bind(1, address).bind(2, blacklisted).bind(3, whitelisted).step();
    return db_.changes() == 1;
}

bool Store::addToCounts(std::string_view address, std::int64_t blacklisted, std::int64_t whitelisted)
{
    blacklisted = std::clamp<std::int64_t>(blacklisted, -kMaxCount, kMaxCount);
    whitelisted = std::clamp<std::int64_t>(whitelisted, -kMaxCount, kMaxCount);
    std::lock_guard lock(mutex_);
    auto& s = prepared(addCounts_,
        "UPDATE servers SET"
        " blacklisted = MAX(0, MIN(?4, blacklisted + ?2)),"
        " whitelisted = MAX(0, MIN(?4, whitelisted + ?3))"
        " WHERE address = ?1");
    Statement::Guard guard{s};
    s.bind(1, address).bind(2, blacklisted).bind(3, whitelisted).bind(4, kMaxCount).step();
    return db_.changes() == 1;
}

std::optional<std::string> Store::passwordHash(std::string_view address)
{
    std::lock_guard lock(mutex_);
    auto& s = prepared(hashOf_, "SELECT password_hash FROM servers WHERE address = ?1");
    Statement::Guard guard{s};
    s.bind(1, address);
    if (!s.step())
        return std::nullopt;
    return s.text(0);
}

std::vector<ServerRecord> Store::servers()
{
    std::lock_guard lock(mutex_);
    auto& s = prepared(all_, "SELECT address, licence_code, blacklisted, whitelisted FROM servers ORDER BY address");
    Statement::Guard guard{s};
    std::vector<ServerRecord> out;
    while (s.step())
        out.push_back({s.text(0), s.text(1), s.integer(2), s.integer(3)});
    return out;
}

std::vector<std::string> Store::addresses()
{
    std::lock_guard lock(mutex_);
    auto& s = prepared(addresses_, "SELECT address FROM servers ORDER BY address");
    Statement::Guard guard{s};
    std::vector<std::string> out;
    while (s.step())
        out.push_back(s.text(0));
    return out;
}

GlobalFigures Store::globalsLocked()
{
    auto& s = prepared(globals_,
        "SELECT COALESCE(SUM(blacklisted), 0), COALESCE(SUM(whitelisted), 0), COUNT(*),"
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
    sqlite::Transaction transaction(db_);
    DataSnapshot snap;
    {
        auto& s = prepared(serverOf_,
            "SELECT address, licence_code, blacklisted, whitelisted FROM servers"
            " WHERE address = ?1");
        Statement::Guard guard{s};
        s.bind(1, address);
        if (s.step())
            snap.server = ServerRecord{s.text(0), s.text(1), s.integer(2), s.integer(3)};
    }
    snap.globals = globalsLocked();
    transaction.commit();
    return snap;
}

} // namespace brimwall::standin
