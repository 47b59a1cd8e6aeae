#pragma once
// A thin RAII layer over the SQLite C API: a connection, statements prepared once and
// bound for every use, and transactions that roll back unless committed. Failures are
// sqlite::Error exceptions carrying SQLite's extended result code.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace brimwall::sqlite {

class Error : public std::runtime_error {
public:
    Error(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    // SQLite's extended result code, e.g. SQLITE_BUSY_SNAPSHOT.
    int code() const { return code_; }
    // The file is not a database or its content is damaged.
    bool isCorruption() const;

private:
    int code_;
};

// The SQLITE_OPEN_* flags of sqlite3_open_v2, so that users need not include sqlite3.h.
enum OpenFlags : int {
    readOnly = 0x1,
    readWrite = 0x2,
    create = 0x4,
    noMutex = 0x8000,
    fullMutex = 0x10000,
};

class Statement;

class Database {
public:
    // Throws sqlite::Error when the file cannot be opened (it need not be a database yet:
    // SQLite reads it at the first statement).
    Database(const std::string& path, int flags);
    ~Database();
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs one or more statements that return no rows.
    void exec(std::string_view sql);
    // Switches to write-ahead logging; throws if the file cannot use it.
    void useWriteAheadLog();
    void setBusyTimeout(std::chrono::milliseconds timeout);
    // Rows changed by the last INSERT, UPDATE or DELETE.
    std::int64_t changes() const;
    std::int64_t lastInsertRowId() const;
    // False inside an explicit transaction.
    bool autocommit() const;

    sqlite3* handle() const { return db_; }

private:
    friend class Transaction;
    struct Cached;
    Statement& cached(std::unique_ptr<Statement> Cached::*slot, const char* sql);

    sqlite3* db_ = nullptr;
    std::unique_ptr<Cached> cached_;
};

class Statement {
public:
    // `persistent` tells SQLite that the statement is kept and used many times.
    Statement(Database& db, std::string_view sql, bool persistent = true);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters count from 1. Texts and blobs are copied.
    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, std::int64_t value);
    // None binds NULL.
    Statement& bind(int index, std::optional<std::int64_t> value);
    Statement& bindNull(int index);
    Statement& bindBlob(int index, const void* data, std::size_t size);

    // True while a row is available; false when the statement has finished.
    bool step();
    // Steps to the end, for statements that return no rows.
    void run();
    // Ready to run again, with every parameter back to NULL.
    void reset();

    // How many columns a row has.
    int columns() const;
    // Columns count from 0, on the current row.
    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    std::optional<std::int64_t> optInteger(int column) const;
    std::string text(int column) const;
    std::string blob(int column) const;

    // Resets the statement however the scope is left, so that it never keeps a read
    // transaction open.
    struct Guard {
        Statement& statement;
        ~Guard() { statement.reset(); }
    };

private:
    Statement& check(int rc, const char* what);
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// BEGIN on construction; ROLLBACK on destruction unless committed. Inside a transaction
// already open it is a savepoint of it instead: committing keeps its changes in the outer
// transaction, which commits them or not; destroying it uncommitted undoes its changes only.
class Transaction {
public:
    enum class Kind { deferred, immediate };
    explicit Transaction(Database& db, Kind kind = Kind::deferred);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Database& db_;
    bool nested_;
    bool open_ = true;
};

} // namespace brimwall::sqlite
