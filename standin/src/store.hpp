#pragma once
#include "sqlite/Database.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brimwall::standin {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ServerRecord {
    std::string address;
    std::string licence;
    std::int64_t blacklisted = 0;
    std::int64_t whitelisted = 0;
};

struct GlobalFigures {
    std::int64_t blacklisted = 0;
    std::int64_t whitelisted = 0;
    std::int64_t servers = 0;
    std::int64_t topBlacklisted = 0;
    std::int64_t topWhitelisted = 0;
};

struct DataSnapshot {
    std::optional<ServerRecord> server;
    GlobalFigures globals;
};

// Counts are capped so that sums over many servers stay exact both in
// SQLite's 64-bit integers and in a client that reads JSON numbers as doubles.
inline constexpr std::int64_t kMaxCount = 1'000'000'000'000;

// One SQLite file in WAL mode. Every statement is prepared once and bound;
// one connection is shared under a mutex, which is plenty for a stand-in.
class Store {
public:
    explicit Store(const std::string& path);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // False when the address is taken already.
    bool addServer(std::string_view address, std::string_view passwordHash, std::string_view licence);
    // False when the address is unknown.
    bool setCounts(std::string_view address, std::int64_t blacklisted, std::int64_t whitelisted);
    bool addToCounts(std::string_view address, std::int64_t blacklisted, std::int64_t whitelisted);

    std::optional<std::string> passwordHash(std::string_view address);
    std::vector<ServerRecord> servers();
    std::vector<std::string> addresses();
    // The server's row and the global figures, read in one transaction so
    // they agree with each other while counts are being bumped.
    DataSnapshot snapshot(std::string_view address);

private:
    using Statement = sqlite::Statement;
    void exec(const char* sql);
    Statement& prepared(std::unique_ptr<Statement>& slot, const char* sql);
    GlobalFigures globalsLocked();

    std::mutex mutex_;
    sqlite::Database db_;
    std::unique_ptr<Statement> insert_, setCounts_, addCounts_, hashOf_, serverOf_, all_, addresses_, globals_;
};

} // namespace brimwall::standin
