// The tables, made in one go for a new file; the kept buckets added to a file of the first
// version, made from the minutes it holds, and the phone's gaps to a file of the first two.
#include "storage/HistorySchema.h"

#include "sqlite/Database.h"
#include "storage/BucketMath.h"
#include "storage/KeptBuckets.h"

#include <vector>

namespace brimwall::storage::schema {

namespace {

// Per kept width, every bucket before the one of the server's newest minute: of each
// figure the lowest and highest over the bucket's minutes, the last, and the minute of the
// last (from the bucket's start); `gaps` is those of its minutes together. Buckets that
// pruning cut into go; the others are rewritten whenever a minute of theirs changes.
std::string bucketsSql()
{
    std::string figures;
    for (const char* c : columns)
        figures += std::string(", ") + c + "_min INTEGER, " + c + "_max INTEGER, " + c + "_last INTEGER, " + c
            + "_at INTEGER";
    return "CREATE TABLE buckets (server INTEGER NOT NULL REFERENCES servers (id), width INTEGER NOT NULL,"
           " b INTEGER NOT NULL, gaps INTEGER NOT NULL"
        + figures + ", PRIMARY KEY (server, width, b)) STRICT, WITHOUT ROWID;";
}

// Spans of time, [started, ended] in ms, in which the phone could not watch: no network,
// asleep. Those before a file knew of them are not known.
std::string phoneGapsSql()
{
    return "CREATE TABLE phone_gaps (server INTEGER NOT NULL REFERENCES servers (id), started INTEGER NOT NULL,"
           " ended INTEGER NOT NULL, PRIMARY KEY (server, started)) STRICT, WITHOUT ROWID;";
}

// `gaps`, bit i: metric i has a value in this row and the previous row with one is more
// than the gap rule earlier (or there is none). Charts read breaks from it without
// comparing neighbouring rows, which costs SQLite a window function.
std::string schemaSql()
{
    std::string raw, minutes;
    for (const char* c : columns) {
        raw += std::string(", ") + c + " INTEGER";
        if (std::string(c) == "online")
            raw += " NOT NULL";
        minutes += std::string(", ") + c + "_min INTEGER, " + c + "_max INTEGER, " + c + "_last INTEGER";
    }
    return "CREATE TABLE servers (id INTEGER PRIMARY KEY, address BLOB NOT NULL UNIQUE) STRICT;"
           "CREATE TABLE samples (server INTEGER NOT NULL REFERENCES servers (id), t INTEGER NOT NULL,"
           " gaps INTEGER NOT NULL"
        + raw
        + ", PRIMARY KEY (server, t)) STRICT, WITHOUT ROWID;"
          "CREATE TABLE minutes (server INTEGER NOT NULL REFERENCES servers (id), t INTEGER NOT NULL,"
          " samples INTEGER NOT NULL, gaps INTEGER NOT NULL"
        + minutes
        + ", PRIMARY KEY (server, t)) STRICT, WITHOUT ROWID;"
          "CREATE TABLE attacks (id INTEGER PRIMARY KEY, server INTEGER NOT NULL REFERENCES servers (id),"
          " started INTEGER NOT NULL, ended INTEGER, last_growth INTEGER NOT NULL, last_sample INTEGER NOT NULL,"
          " blocked INTEGER NOT NULL, peak_rate INTEGER NOT NULL, players_before INTEGER, players_lowest INTEGER)"
          " STRICT;"
          "CREATE INDEX attacks_by_server ON attacks (server, started);"
        + bucketsSql() + phoneGapsSql() + "PRAGMA user_version = " + std::to_string(version) + ";";
}

// From the first version: the kept buckets, made from the minutes there are.
void migrateFromFirst(sqlite::Database& db)
{
    db.exec(bucketsSql());
    std::vector<std::int64_t> servers;
    {
        sqlite::Statement list(db, "SELECT id FROM servers", false);
        while (list.step())
            servers.push_back(list.integer(0));
    }
    RowEnds ends(db);
    KeptBuckets kept(db, ends);
    for (const std::int64_t id : servers) {
        const auto oldest = ends.oldest(id, false), newest = ends.newestMinute(id);
        if (!oldest || !newest)
            continue;
        for (const std::int64_t width : keptWidths)
            kept.rewrite(id, width, floorTo(*oldest, width), floorTo(*newest, width));
    }
}

} // namespace

std::string columnList(const char* suffix)
{
    std::string out;
    for (const char* c : columns)
        out += std::string(out.empty() ? "" : ", ") + c + suffix;
    return out;
}

std::string placeholders(int first, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += (i ? ", ?" : "?") + std::to_string(first + i);
    return out;
}

void prepare(sqlite::Database& db)
{
    sqlite::Statement userVersion(db, "PRAGMA user_version", false);
    userVersion.step();
    const std::int64_t found = userVersion.integer(0);
    userVersion.reset();
    if (found > version)
        throw HistoryError("the file was written by a newer version of the app (schema " + std::to_string(found) + ")");
    if (found == 0) {
        db.exec(schemaSql());
        return;
    }
    if (found == version)
        return;
    if (found < 2)
        migrateFromFirst(db);
    if (found < 3)
        db.exec(phoneGapsSql());
    db.exec("PRAGMA user_version = " + std::to_string(version) + ";");
}

} // namespace brimwall::storage::schema
