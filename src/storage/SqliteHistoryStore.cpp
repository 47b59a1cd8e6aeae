#include "storage/SqliteHistoryStore.h"

#include "sqlite/Checkpointer.h"
#include "sqlite/Database.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>
#include <type_traits>

namespace brimwall::storage {

namespace {

using namespace std::chrono;

// 2: the kept buckets (the table `buckets`).
constexpr std::int64_t schemaVersion = 2;
constexpr std::int64_t minuteMs = 60'000;
// Someone else holding the file (the sqlite3 shell, say) must not stall the UI thread long.
constexpr milliseconds busyTimeout{250};
// SQLite's page cache for the file. A refresh reads a few pages at the ends of the charts'
// ranges (the rest is remembered) and writes a few at the ends of each table: some thirty
// pages of 1 KiB. A chart's first reading takes up to a few hundred, each read once, which
// a larger cache does not speed up (2 MiB, SQLite's default, read no faster in
// bench/history.cpp than 64 KiB).
constexpr int pageCacheKiB = 128;
// series() remembers this many series (four ranges of two charts), each of at most this
// many buckets; a longer series is read whole every time.
constexpr std::size_t rememberedSeries = 8;
constexpr std::int64_t rememberedBuckets = 1024;
// Samples a transaction of a Batch takes.
constexpr int batchSamples = 300;
// What one round of upkeep may do at most, so that catching up after a long pause is
// spread over several rounds instead of one stall.
constexpr std::int64_t rawPruneSpanMs = 6 * 60 * minuteMs;
constexpr std::int64_t minutePruneSpanMs = 24 * 60 * minuteMs;

// One column per metric in the raw table, and <name>_min, _max, _last in the aggregates.
// In the order of Metric, which is also the order of the bits of the `gaps` columns.
constexpr std::array<const char*, 10> columns{"online", "players", "max_players", "blacklisted", "whitelisted",
    "global_blacklisted", "global_whitelisted", "servers_using", "top_blacklist", "top_whitelist"};
static_assert(static_cast<std::size_t>(Metric::topWhitelistSize) + 1 == columns.size());

constexpr std::array<Metric, 10> metrics{Metric::online, Metric::playersOnline, Metric::playersMax, Metric::blacklisted,
    Metric::whitelisted, Metric::globalBlacklisted, Metric::globalWhitelisted, Metric::serversUsing,
    Metric::topBlacklistSize, Metric::topWhitelistSize};

const std::int64_t rawGapMs = duration_cast<milliseconds>(history::sampleGap).count();
const std::int64_t minuteGapMs = duration_cast<milliseconds>(history::minuteGap).count();

constexpr std::array<std::int64_t, history::keptBucketWidths.size()> keptWidths = [] {
    std::array<std::int64_t, history::keptBucketWidths.size()> out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = duration_cast<milliseconds>(history::keptBucketWidths[i]).count();
    return out;
}();

bool isKept(std::int64_t width) { return std::find(keptWidths.begin(), keptWidths.end(), width) != keptWidths.end(); }

std::int64_t toMs(HistoryTime t) { return floor<milliseconds>(t).time_since_epoch().count(); }

HistoryTime fromMs(std::int64_t ms) { return HistoryTime(duration_cast<HistoryTime::duration>(milliseconds(ms))); }

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int64_t floorTo(std::int64_t ms, std::int64_t step) { return floorDiv(ms, step) * step; }

std::int64_t ceilTo(std::int64_t ms, std::int64_t step) { return -floorDiv(-ms, step) * step; }

std::int64_t floorMinute(std::int64_t ms) { return floorTo(ms, minuteMs); }

// The address's code units, little-endian: the key compares exactly what was stored.
std::string addressKey(TextView address)
{
    std::string key;
    key.reserve(address.size() * 2);
    for (char16_t unit : address) {
        key.push_back(static_cast<char>(unit & 0xff));
        key.push_back(static_cast<char>(unit >> 8));
    }
    return key;
}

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
        + bucketsSql() + "PRAGMA user_version = " + std::to_string(schemaVersion) + ";";
}

std::string columnList(const char* suffix = "")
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

// The minute's row takes each sample as it is written: min, max and the latest value.
std::string minuteUpsertSql()
{
    std::string names, values, updates;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string c(columns[i]);
        const std::string p = "?" + std::to_string(4 + i);
        names += ", " + c + "_min, " + c + "_max, " + c + "_last";
        values += ", " + p + ", " + p + ", " + p;
        updates += ", " + c + "_min = coalesce(min(" + c + "_min, excluded." + c + "_min), " + c + "_min, excluded." + c
            + "_min)";
        updates += ", " + c + "_max = coalesce(max(" + c + "_max, excluded." + c + "_max), " + c + "_max, excluded." + c
            + "_max)";
        updates += ", " + c + "_last = coalesce(excluded." + c + "_last, " + c + "_last)";
    }
    return "INSERT INTO minutes (server, t, samples, gaps" + names + ") VALUES (?1, ?2, 1, ?3" + values
        + ") ON CONFLICT (server, t) DO UPDATE SET samples = samples + 1, gaps = gaps | excluded.gaps" + updates;
}

// The kept buckets with a value of one figure, ?3 <= b <= ?4.
std::string keptSeriesSql(const char* c)
{
    const std::string col(c);
    return "SELECT b, " + col + "_min, " + col + "_max, " + col + "_last, " + col
        + "_at, (gaps & ?5) != 0 FROM buckets WHERE server = ?1 AND width = ?2 AND b BETWEEN ?3 AND ?4 AND " + col
        + "_last IS NOT NULL ORDER BY b";
}

// The rows that have a value of one figure, oldest first: its low, high and last, and
// whether a gap comes before. Bucketing them here rather than in SQL spares SQLite a sort
// and a look-up of each bucket's last row.
std::string seriesSql(const char* c, bool raw)
{
    const std::string col(c);
    const std::string table = raw ? "samples" : "minutes";
    const std::string lo = raw ? col : col + "_min";
    const std::string hi = raw ? col : col + "_max";
    const std::string last = raw ? col : col + "_last";
    return "SELECT t, " + lo + ", " + hi + ", " + last + ", (gaps & ?4) != 0 FROM " + table
        + " WHERE server = ?1 AND t BETWEEN ?2 AND ?3 AND " + last + " IS NOT NULL ORDER BY t";
}

HistorySample readSample(const sqlite::Statement& s)
{
    HistorySample sample;
    sample.time = fromMs(s.integer(0));
    sample.online = s.integer(1) != 0;
    Count* fields[] = {&sample.playersOnline, &sample.playersMax, &sample.blacklisted, &sample.whitelisted,
        &sample.globalBlacklisted, &sample.globalWhitelisted, &sample.serversUsing, &sample.topBlacklistSize,
        &sample.topWhitelistSize};
    for (int i = 0; i < 9; ++i)
        *fields[i] = s.optInteger(2 + i);
    return sample;
}

const char* const attackColumns
    = "id, started, ended, last_growth, last_sample, blocked, peak_rate, players_before, players_lowest";

AttackRecord readAttack(const sqlite::Statement& s)
{
    AttackRecord a;
    a.id = s.integer(0);
    a.start = fromMs(s.integer(1));
    if (const auto end = s.optInteger(2))
        a.end = fromMs(*end);
    a.lastGrowth = fromMs(s.integer(3));
    a.lastSample = fromMs(s.integer(4));
    a.blocked = s.integer(5);
    a.peakRate = s.integer(6);
    a.playersBefore = s.optInteger(7);
    a.playersLowest = s.optInteger(8);
    return a;
}

// Reasons from SQLite may span lines; the log takes one line per event.
Text logLine(std::string line)
{
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    return fromUtf8(line);
}

std::string utcStamp(HistoryTime now)
{
    const auto secs = floor<seconds>(now);
    const auto day = floor<days>(secs);
    const year_month_day ymd(day);
    const hh_mm_ss<seconds> hms(secs - day);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d%02u%02uT%02d%02d%02dZ", static_cast<int>(ymd.year()),
        static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), static_cast<int>(hms.hours().count()),
        static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
    return buffer;
}

} // namespace

// ---- the connection and its statements ---------------------------------------------------

struct SqliteHistoryStore::Connection {
    Connection(sqlite::Database database, std::string file) : db(std::move(database)), path(std::move(file)) {}

    // `sql` is a text or a function that makes it: made only the first time.
    template <class Sql> sqlite::Statement& prepared(std::unique_ptr<sqlite::Statement>& slot, Sql&& sql)
    {
        if (!slot) {
            if constexpr (std::is_invocable_v<Sql>)
                slot = std::make_unique<sqlite::Statement>(db, sql());
            else
                slot = std::make_unique<sqlite::Statement>(db, std::string_view(sql));
        }
        return *slot;
    }

    sqlite::Database db;
    // Empty when in memory.
    std::string path;
    std::unique_ptr<sqlite::Statement> insertSample, upsertMinute, findServer, addServer, servers, recentRaw,
        recentMinutes, pruneRaw, pruneMinutes, pruneAttacks, insertAttack, updateAttack, openAttack, attacks, oldestRaw,
        oldestMinute, newestMinute, samples, bucketMinutes, dropBuckets, addBucket, pruneBuckets;
    std::array<std::unique_ptr<sqlite::Statement>, columns.size() * 2> series;
    std::array<std::unique_ptr<sqlite::Statement>, columns.size()> keptSeries;
    // The transaction of a Batch, while one is open.
    std::unique_ptr<sqlite::Transaction> batch;
    // Last: stopped before anything else goes.
    std::unique_ptr<sqlite::Checkpointer> checkpointer;

    std::optional<std::int64_t> single(std::unique_ptr<sqlite::Statement>& slot, const char* sql, std::int64_t server)
    {
        auto& s = prepared(slot, sql);
        sqlite::Statement::Guard guard{s};
        s.bind(1, server);
        return s.step() ? s.optInteger(0) : std::nullopt;
    }
    std::optional<std::int64_t> oldest(std::int64_t server, bool raw)
    {
        return raw ? single(oldestRaw, "SELECT min(t) FROM samples WHERE server = ?1", server)
                   : single(oldestMinute, "SELECT min(t) FROM minutes WHERE server = ?1", server);
    }
    std::optional<std::int64_t> newest(std::int64_t server)
    {
        return single(newestMinute, "SELECT max(t) FROM minutes WHERE server = ?1", server);
    }

    // Rewrites the kept rows of the buckets of `width` in [from, to) (whole buckets) from
    // their minutes; none for a bucket that starts before the oldest minute, which pruning
    // cut into (or the history began in).
    void keepBuckets(std::int64_t server, std::int64_t width, std::int64_t from, std::int64_t to);

    // Appends the points of [from, to] (a whole series, or a part of one starting and
    // ending at its bucket boundaries or at its own ends), from the kept buckets where
    // they cover whole buckets, else from the rows.
    void readPoints(std::int64_t server, Metric metric, bool raw, std::int64_t width, std::int64_t from,
        std::int64_t to, std::optional<std::int64_t> oldestMinute, std::optional<std::int64_t> newestMinute,
        std::vector<SeriesPoint>& out);
    void rowPoints(std::int64_t server, Metric metric, bool raw, std::int64_t width, std::int64_t from, std::int64_t to,
        std::vector<SeriesPoint>& out);
    void keptPoints(std::int64_t server, Metric metric, std::int64_t width, std::int64_t from, std::int64_t to,
        std::vector<SeriesPoint>& out);
};

void SqliteHistoryStore::Connection::readPoints(std::int64_t server, Metric metric, bool raw, std::int64_t width,
    std::int64_t from, std::int64_t to, std::optional<std::int64_t> oldestMinute,
    std::optional<std::int64_t> newestMinute, std::vector<SeriesPoint>& out)
{
    if (!raw && oldestMinute && newestMinute && isKept(width)) {
        // Kept: the whole buckets of the range from the oldest minute's first whole one to
        // the newest minute's, which is under way.
        const std::int64_t lo = std::max(ceilTo(from, width), ceilTo(*oldestMinute, width));
        const std::int64_t hi = std::min(floorTo(to + 1, width), floorTo(*newestMinute, width));
        if (lo < hi) {
            if (from < lo)
                rowPoints(server, metric, raw, width, from, lo - 1, out);
            keptPoints(server, metric, width, lo, hi, out);
            if (hi <= to)
                rowPoints(server, metric, raw, width, hi, to, out);
            return;
        }
    }
    rowPoints(server, metric, raw, width, from, to, out);
}

void SqliteHistoryStore::Connection::rowPoints(std::int64_t server, Metric metric, bool raw, std::int64_t width,
    std::int64_t from, std::int64_t to, std::vector<SeriesPoint>& out)
{
    const std::size_t index = static_cast<std::size_t>(metric) * 2 + (raw ? 0 : 1);
    const char* column = columns[static_cast<std::size_t>(metric)];
    auto& s = prepared(series[index], [&] { return seriesSql(column, raw); });
    sqlite::Statement::Guard guard{s};
    s.bind(1, server).bind(2, from).bind(3, to).bind(4, std::int64_t(1) << static_cast<int>(metric));
    std::optional<std::int64_t> bucket;
    while (s.step()) {
        const std::int64_t t = s.integer(0);
        const std::int64_t lo = s.integer(1), hi = s.integer(2);
        if (const std::int64_t b = floorDiv(t, width); b != bucket) {
            bucket = b;
            SeriesPoint& p = out.emplace_back();
            p.start = fromMs(b * width);
            p.min = lo;
            p.max = hi;
        }
        SeriesPoint& p = out.back();
        p.min = std::min(p.min, lo);
        p.max = std::max(p.max, hi);
        p.last = s.integer(3);
        p.lastAt = fromMs(t);
        p.gapBefore = p.gapBefore || s.integer(4) != 0;
    }
}

// The kept buckets starting in [from, to).
void SqliteHistoryStore::Connection::keptPoints(std::int64_t server, Metric metric, std::int64_t width,
    std::int64_t from, std::int64_t to, std::vector<SeriesPoint>& out)
{
    const std::size_t index = static_cast<std::size_t>(metric);
    auto& s = prepared(keptSeries[index], [&] { return keptSeriesSql(columns[index]); });
    sqlite::Statement::Guard guard{s};
    s.bind(1, server).bind(2, width).bind(3, floorDiv(from, width)).bind(4, floorDiv(to, width) - 1);
    s.bind(5, std::int64_t(1) << static_cast<int>(metric));
    while (s.step()) {
        SeriesPoint p;
        const std::int64_t start = s.integer(0) * width;
        p.start = fromMs(start);
        p.min = s.integer(1);
        p.max = s.integer(2);
        p.last = s.integer(3);
        p.lastAt = fromMs(start + s.integer(4) * minuteMs);
        p.gapBefore = s.integer(5) != 0;
        out.push_back(p);
    }
}

void SqliteHistoryStore::Connection::keepBuckets(
    std::int64_t server, std::int64_t width, std::int64_t from, std::int64_t to)
{
    {
        auto& drop
            = prepared(dropBuckets, "DELETE FROM buckets WHERE server = ?1 AND width = ?2 AND b >= ?3 AND b < ?4");
        sqlite::Statement::Guard guard{drop};
        drop.bind(1, server).bind(2, width).bind(3, floorDiv(from, width)).bind(4, floorDiv(to, width)).run();
    }
    const auto first = oldest(server, false);
    if (!first)
        return;
    from = std::max(from, ceilTo(*first, width));
    struct Figure {
        bool has = false;
        std::int64_t min = 0, max = 0, last = 0, at = 0;
    };
    std::optional<std::int64_t> bucket;
    std::int64_t gaps = 0;
    std::array<Figure, columns.size()> figures{};
    auto& add = prepared(addBucket, [] {
        std::string names;
        for (const char* c : columns)
            names += std::string(", ") + c + "_min, " + c + "_max, " + c + "_last, " + c + "_at";
        return "INSERT INTO buckets (server, width, b, gaps" + names + ") VALUES (" + placeholders(1, 4 + 40) + ")";
    });
    const auto flush = [&] {
        sqlite::Statement::Guard guard{add};
        add.bind(1, server).bind(2, width).bind(3, *bucket).bind(4, gaps);
        for (std::size_t i = 0; i < figures.size(); ++i) {
            if (!figures[i].has)
                continue;
            const int at = static_cast<int>(5 + 4 * i);
            add.bind(at, figures[i].min).bind(at + 1, figures[i].max).bind(at + 2, figures[i].last);
            add.bind(at + 3, figures[i].at);
        }
        add.run();
    };
    auto& rows = prepared(bucketMinutes, [] {
        std::string names;
        for (const char* c : columns)
            names += std::string(", ") + c + "_min, " + c + "_max, " + c + "_last";
        return "SELECT t, gaps" + names + " FROM minutes WHERE server = ?1 AND t >= ?2 AND t < ?3 ORDER BY t";
    });
    sqlite::Statement::Guard guard{rows};
    rows.bind(1, server).bind(2, from).bind(3, to);
    while (rows.step()) {
        const std::int64_t t = rows.integer(0);
        const std::int64_t b = floorDiv(t, width);
        if (bucket != b) {
            if (bucket)
                flush();
            bucket = b;
            gaps = 0;
            figures = {};
        }
        gaps |= rows.integer(1);
        for (std::size_t i = 0; i < figures.size(); ++i) {
            const int at = static_cast<int>(2 + 3 * i);
            // A minute has its last value once it has any.
            if (rows.isNull(at + 2))
                continue;
            Figure& f = figures[i];
            const std::int64_t lo = rows.integer(at), hi = rows.integer(at + 1);
            f.min = f.has ? std::min(f.min, lo) : lo;
            f.max = f.has ? std::max(f.max, hi) : hi;
            f.last = rows.integer(at + 2);
            f.at = (t - b * width) / minuteMs;
            f.has = true;
        }
    }
    if (bucket)
        flush();
}

SqliteHistoryStore::SqliteHistoryStore(std::string path, DebugLog& log, Clock& clock, int checkpointPages)
    : path_(std::move(path)), log_(log), clock_(clock), checkpointPages_(checkpointPages)
{
}

SqliteHistoryStore::~SqliteHistoryStore() = default;

void SqliteHistoryStore::open() { connection(); }

std::string SqliteHistoryStore::seriesStatement(Metric metric, Series::Resolution resolution)
{
    return seriesSql(columns[static_cast<std::size_t>(metric)], resolution == Series::Resolution::raw);
}

std::string SqliteHistoryStore::currentPath() const { return connection_ ? connection_->path : std::string(); }

SqliteHistoryStore::Connection& SqliteHistoryStore::connection()
{
    if (!connection_) {
        servers_.clear();
        remembered_.clear();
        lastUpkeepMs_.reset();
        connection_ = openConnection();
    }
    return *connection_;
}

SqliteHistoryStore::LogFigures SqliteHistoryStore::logFigures() const
{
    if (!connection_ || !connection_->checkpointer)
        return {};
    const auto f = connection_->checkpointer->figures();
    return {f.checkpoints, f.caughtUp, f.logPages, f.copiedPages};
}

std::unique_ptr<SqliteHistoryStore::Connection> SqliteHistoryStore::tryOpen(const std::string& path)
{
    const bool inMemory = path == ":memory:";
    auto c = std::make_unique<Connection>(
        sqlite::Database(path, sqlite::readWrite | sqlite::create | sqlite::noMutex), inMemory ? "" : path);
    sqlite::Database& db = c->db;
    db.setBusyTimeout(busyTimeout);
    if (!inMemory) {
        // Every sample is a commit that appends the pages it changed to the log: small
        // pages write a third of the bytes that 4 KiB pages do, for the same file size.
        // Only a new file takes it.
        db.exec("PRAGMA page_size=1024");
        db.useWriteAheadLog();
        db.exec("PRAGMA synchronous=NORMAL");
        db.exec("PRAGMA cache_size=-" + std::to_string(pageCacheKiB));
    }
    sqlite::Transaction transaction(db, sqlite::Transaction::Kind::immediate);
    sqlite::Statement version(db, "PRAGMA user_version", false);
    version.step();
    const std::int64_t found = version.integer(0);
    version.reset();
    if (found > schemaVersion)
        throw HistoryError("the file was written by a newer version of the app (schema " + std::to_string(found) + ")");
    if (found == 0)
        db.exec(schemaSql());
    else if (found == 1)
        migrate(*c);
    transaction.commit();
    if (!inMemory) {
        try {
            c->checkpointer = std::make_unique<sqlite::Checkpointer>(db, path, checkpointPages_);
        } catch (const std::exception& e) {
            log_.write(logLine(std::string("History: cannot copy the log into the file on a thread of its own (")
                + e.what() + "); the writes do it"));
        }
    }
    return c;
}

// From the first version: the kept buckets, made from the minutes there are.
void SqliteHistoryStore::migrate(Connection& c)
{
    c.db.exec(bucketsSql() + "PRAGMA user_version = " + std::to_string(schemaVersion) + ";");
    std::vector<std::int64_t> servers;
    {
        sqlite::Statement list(c.db, "SELECT id FROM servers", false);
        while (list.step())
            servers.push_back(list.integer(0));
    }
    for (const std::int64_t id : servers) {
        const auto oldest = c.oldest(id, false), newest = c.newest(id);
        if (!oldest || !newest)
            continue;
        for (const std::int64_t width : keptWidths)
            c.keepBuckets(id, width, floorTo(*oldest, width), floorTo(*newest, width));
    }
}

std::unique_ptr<SqliteHistoryStore::Connection> SqliteHistoryStore::openConnection()
{
    const auto inMemory = [this](const std::string& reason) {
        log_.write(
            fromUtf8("History: cannot use " + path_ + " (" + reason + "); this run's history is kept in memory only"));
        return tryOpen(":memory:");
    };
    if (path_ == ":memory:")
        return tryOpen(path_);
    try {
        return tryOpen(path_);
    } catch (const sqlite::Error& e) {
        const int primary = e.code() & 0xff;
        // Another program holds it: it is not ours to move.
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
            return inMemory(e.what());
        std::error_code ec;
        if (!std::filesystem::exists(path_, ec))
            return inMemory(e.what());
        if (!moveAside(e.what()))
            return inMemory(e.what());
    } catch (const HistoryError& e) {
        return inMemory(e.what());
    }
    try {
        return tryOpen(path_);
    } catch (const std::exception& e) {
        return inMemory(e.what());
    }
}

bool SqliteHistoryStore::moveAside(const std::string& reason)
{
    namespace fs = std::filesystem;
    connection_.reset();
    servers_.clear();
    remembered_.clear();
    const std::string base = path_ + ".corrupt-" + utcStamp(clock_.nowUtc());
    std::string aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n)
        aside = base + "-" + std::to_string(n);
    fs::rename(path_, aside, ec);
    if (ec) {
        log_.write(logLine("History: " + path_ + " is not a usable database (" + reason
            + ") and cannot be moved aside (" + ec.message() + ")"));
        return false;
    }
    // The log belongs to the moved file; the shared-memory index is rebuilt from it.
    fs::rename(path_ + "-wal", aside + "-wal", ec);
    fs::remove(path_ + "-shm", ec);
    fs::remove(path_ + "-journal", ec);
    log_.write(logLine("History: " + path_ + " is not a usable database (" + reason + "); moved it to " + aside
        + " and started a new one"));
    return true;
}

void SqliteHistoryStore::failed(const char* what, const std::exception& error)
{
    log_.write(logLine(std::string("History: cannot ") + what + ": " + error.what()));
    const auto* sqliteError = dynamic_cast<const sqlite::Error*>(&error);
    if (sqliteError && sqliteError->isCorruption() && connection_ && !connection_->path.empty())
        moveAside(error.what()); // the next call starts a new file
}

std::optional<std::int64_t> SqliteHistoryStore::serverId(TextView address, bool create)
{
    const ServerState* state = server(address, create);
    return state ? std::optional<std::int64_t>(state->id) : std::nullopt;
}

SqliteHistoryStore::ServerState* SqliteHistoryStore::server(TextView address, bool create)
{
    const Text key(address);
    if (auto it = servers_.find(key); it != servers_.end())
        return &it->second;
    Connection& c = connection();
    const std::string blob = addressKey(address);
    std::optional<std::int64_t> id;
    {
        auto& find = c.prepared(c.findServer, "SELECT id FROM servers WHERE address = ?1");
        sqlite::Statement::Guard guard{find};
        find.bindBlob(1, blob.data(), blob.size());
        if (find.step())
            id = find.integer(0);
    }
    if (!id) {
        if (!create)
            return nullptr;
        auto& add = c.prepared(c.addServer, "INSERT INTO servers (address) VALUES (?1)");
        sqlite::Statement::Guard guard{add};
        add.bindBlob(1, blob.data(), blob.size()).run();
        id = c.db.lastInsertRowId();
    }
    ServerState& state = servers_[key];
    state.id = *id;
    return &state;
}

// Where each metric last had a value before `now`, as far back as the gap rules look.
void SqliteHistoryStore::prime(ServerState& state, std::int64_t now)
{
    Connection& c = connection();
    {
        auto& raw = c.prepared(c.recentRaw, [] {
            return "SELECT t, " + columnList() + " FROM samples WHERE server = ?1 AND t >= ?2 AND t <= ?3 ORDER BY t";
        });
        sqlite::Statement::Guard guard{raw};
        raw.bind(1, state.id).bind(2, now - rawGapMs).bind(3, now);
        while (raw.step())
            for (std::size_t i = 0; i < columns.size(); ++i)
                if (!raw.isNull(static_cast<int>(1 + i)))
                    state.lastValueAt[i] = raw.integer(0);
    }
    auto& minutes = c.prepared(c.recentMinutes, [] {
        return "SELECT t, " + columnList("_last")
            + " FROM minutes WHERE server = ?1 AND t >= ?2 AND t <= ?3 ORDER BY t";
    });
    sqlite::Statement::Guard guard{minutes};
    minutes.bind(1, state.id).bind(2, floorMinute(now) - minuteGapMs).bind(3, floorMinute(now));
    while (minutes.step())
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (!minutes.isNull(static_cast<int>(1 + i)))
                state.lastValueMinute[i] = minutes.integer(0);
    state.newestMinute = c.newest(state.id);
    state.primed = true;
}

// ---- writes ------------------------------------------------------------------------------

bool SqliteHistoryStore::recordSample(TextView address, const HistorySample& sample)
{
    const std::int64_t now = toMs(sample.time);
    const std::int64_t minute = floorMinute(now);
    try {
        Connection& c = connection();
        if (batching_ && !c.batch)
            c.batch = std::make_unique<sqlite::Transaction>(c.db, sqlite::Transaction::Kind::immediate);
        sqlite::Transaction transaction(c.db, sqlite::Transaction::Kind::immediate);
        ServerState& state = *server(address, true);
        if (!state.primed)
            prime(state, now - 1);
        // Before anything changes: a failure half-way leaves nothing remembered wrong.
        forgetFrom(state.id, now);

        std::int64_t rawGaps = 0;
        std::int64_t minuteGaps = 0;
        for (std::size_t i = 0; i < metrics.size(); ++i) {
            if (!sample.value(metrics[i]))
                continue;
            const auto& at = state.lastValueAt[i];
            if (!at || now - *at > rawGapMs)
                rawGaps |= std::int64_t(1) << i;
            const auto& inMinute = state.lastValueMinute[i];
            if (inMinute != minute && (!inMinute || minute - *inMinute > minuteGapMs))
                minuteGaps |= std::int64_t(1) << i;
        }

        auto& insert = c.prepared(c.insertSample, [] {
            return "INSERT OR REPLACE INTO samples (server, t, gaps, " + columnList() + ") VALUES (?1, ?2, ?3, "
                + placeholders(4, 10) + ")";
        });
        {
            sqlite::Statement::Guard guard{insert};
            insert.bind(1, state.id).bind(2, now).bind(3, rawGaps);
            for (std::size_t i = 0; i < metrics.size(); ++i)
                insert.bind(static_cast<int>(4 + i), sample.value(metrics[i]));
            insert.run();
        }
        auto& upsert = c.prepared(c.upsertMinute, minuteUpsertSql);
        {
            sqlite::Statement::Guard guard{upsert};
            upsert.bind(1, state.id).bind(2, minute).bind(3, minuteGaps);
            for (std::size_t i = 0; i < metrics.size(); ++i)
                upsert.bind(static_cast<int>(4 + i), sample.value(metrics[i]));
            upsert.run();
        }
        // The bucket the newest minute leaves behind is kept; so is again one of the past
        // that this minute changed (the clock went back).
        if (state.newestMinute) {
            for (const std::int64_t width : keptWidths) {
                const std::int64_t newest = floorTo(*state.newestMinute, width), here = floorTo(minute, width);
                if (here != newest) {
                    const std::int64_t kept = std::min(here, newest);
                    c.keepBuckets(state.id, width, kept, kept + width);
                }
            }
        }
        transaction.commit();
        for (std::size_t i = 0; i < metrics.size(); ++i) {
            if (!sample.value(metrics[i]))
                continue;
            state.lastValueAt[i] = std::max(now, state.lastValueAt[i].value_or(now));
            state.lastValueMinute[i] = std::max(minute, state.lastValueMinute[i].value_or(minute));
        }
        state.newestMinute = std::max(minute, state.newestMinute.value_or(minute));
    } catch (const std::exception& e) {
        failed("record a sample", e);
        return false;
    }
    if (!lastUpkeepMs_ || now - *lastUpkeepMs_ >= minuteMs || now < *lastUpkeepMs_) {
        lastUpkeepMs_ = now;
        try {
            prune(now);
        } catch (const std::exception& e) {
            failed("prune the history", e);
        }
    }
    if (batching_ && ++batched_ >= batchSamples)
        flushBatch();
    endOfWrite();
    return true;
}

// What the log's thread met is told on this one, where the log is written.
void SqliteHistoryStore::endOfWrite()
{
    if (!connection_ || !connection_->checkpointer)
        return;
    if (const auto failure = connection_->checkpointer->takeFailure())
        log_.write(logLine("History: cannot copy the log into the file: " + *failure));
}

SqliteHistoryStore::Batch::Batch(SqliteHistoryStore& store) : store_(store) { store_.batching_ = true; }

SqliteHistoryStore::Batch::~Batch()
{
    store_.flushBatch();
    store_.batching_ = false;
}

void SqliteHistoryStore::flushBatch()
{
    batched_ = 0;
    if (!connection_ || !connection_->batch)
        return;
    std::unique_ptr<sqlite::Transaction> batch = std::move(connection_->batch);
    try {
        batch->commit();
    } catch (const std::exception& e) {
        // What the samples of the batch left in memory may be gone from the file.
        batch.reset();
        servers_.clear();
        remembered_.clear();
        failed("record a sample", e);
    }
}

// Oldest first and a bounded slice a round, so that catching up after a long pause is
// spread over several rounds.
void SqliteHistoryStore::prune(std::int64_t now)
{
    Connection& c = connection();
    sqlite::Transaction transaction(c.db, sqlite::Transaction::Kind::immediate);
    std::vector<std::int64_t> servers;
    {
        auto& list = c.prepared(c.servers, "SELECT id FROM servers");
        sqlite::Statement::Guard guard{list};
        while (list.step())
            servers.push_back(list.integer(0));
    }
    const std::int64_t rawLimit = now - duration_cast<milliseconds>(history::rawRetention).count();
    const std::int64_t oldLimit = now - duration_cast<milliseconds>(history::aggregateRetention).count();
    // Per server: what is left of each kind after it, where it took something.
    std::vector<std::pair<std::int64_t, std::optional<std::int64_t>>> rawLeft, minutesLeft;
    for (std::int64_t id : servers) {
        auto& raw = c.prepared(c.pruneRaw,
            "DELETE FROM samples WHERE server = ?1 AND t < ?2"
            " AND t < (SELECT min(t) FROM samples WHERE server = ?1) + ?3");
        {
            sqlite::Statement::Guard guard{raw};
            raw.bind(1, id).bind(2, rawLimit).bind(3, rawPruneSpanMs).run();
        }
        if (c.db.changes() > 0)
            rawLeft.emplace_back(id, c.oldest(id, true));
        auto& minutes = c.prepared(c.pruneMinutes,
            "DELETE FROM minutes WHERE server = ?1 AND t < ?2"
            " AND t < (SELECT min(t) FROM minutes WHERE server = ?1) + ?3");
        {
            sqlite::Statement::Guard guard{minutes};
            minutes.bind(1, id).bind(2, oldLimit).bind(3, minutePruneSpanMs).run();
        }
        if (c.db.changes() > 0) {
            const auto left = c.oldest(id, false);
            minutesLeft.emplace_back(id, left);
            // The kept buckets that lost minutes go with them.
            for (const std::int64_t width : keptWidths) {
                auto& buckets
                    = c.prepared(c.pruneBuckets, "DELETE FROM buckets WHERE server = ?1 AND width = ?2 AND b < ?3");
                sqlite::Statement::Guard guard{buckets};
                buckets.bind(1, id).bind(2, width);
                buckets.bind(3, left ? -floorDiv(-*left, width) : std::numeric_limits<std::int64_t>::max()).run();
            }
        }
        auto& attacks
            = c.prepared(c.pruneAttacks, "DELETE FROM attacks WHERE server = ?1 AND ended IS NOT NULL AND ended < ?2");
        sqlite::Statement::Guard guard{attacks};
        attacks.bind(1, id).bind(2, oldLimit).run();
    }
    transaction.commit();
    for (const auto& [id, left] : rawLeft)
        forgetBefore(id, true, left);
    for (const auto& [id, left] : minutesLeft)
        forgetBefore(id, false, left);
}

bool SqliteHistoryStore::saveAttack(TextView address, AttackRecord& attack)
{
    try {
        Connection& c = connection();
        const std::int64_t id = *serverId(address, true);
        const auto bindFields = [&](sqlite::Statement& s) {
            s.bind(2, id).bind(3, toMs(attack.start));
            s.bind(4, attack.end ? Count(toMs(*attack.end)) : std::nullopt);
            s.bind(5, toMs(attack.lastGrowth)).bind(6, toMs(attack.lastSample));
            s.bind(7, attack.blocked).bind(8, attack.peakRate);
            s.bind(9, attack.playersBefore).bind(10, attack.playersLowest);
        };
        if (attack.id != 0) {
            auto& update = c.prepared(c.updateAttack,
                "UPDATE attacks SET started = ?3, ended = ?4, last_growth = ?5, last_sample = ?6, blocked = ?7,"
                " peak_rate = ?8, players_before = ?9, players_lowest = ?10 WHERE id = ?1 AND server = ?2");
            sqlite::Statement::Guard guard{update};
            update.bind(1, attack.id);
            bindFields(update);
            update.run();
            if (c.db.changes() == 1)
                return true;
            // Gone with a file that was moved aside: saved anew below.
        }
        auto& insert = c.prepared(c.insertAttack,
            "INSERT INTO attacks (server, started, ended, last_growth, last_sample, blocked, peak_rate,"
            " players_before, players_lowest) VALUES (?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
        sqlite::Statement::Guard guard{insert};
        bindFields(insert);
        insert.run();
        attack.id = c.db.lastInsertRowId();
        return true;
    } catch (const std::exception& e) {
        failed("save an attack", e);
        return false;
    }
}

// ---- reads -------------------------------------------------------------------------------

template <class F> auto SqliteHistoryStore::answer(F&& read) -> decltype(read())
{
    try {
        return read();
    } catch (const HistoryError&) {
        throw;
    } catch (const sqlite::Error& e) {
        if (e.isCorruption() && connection_ && !connection_->path.empty())
            moveAside(e.what());
        throw HistoryError(std::string("History: ") + e.what());
    } catch (const std::exception& e) {
        throw HistoryError(std::string("History: ") + e.what());
    }
}

std::vector<HistorySample> SqliteHistoryStore::samples(TextView address, HistoryTime from, HistoryTime to)
{
    return answer([&] {
        std::vector<HistorySample> out;
        const auto id = serverId(address, false);
        if (!id)
            return out;
        Connection& c = connection();
        auto& s = c.prepared(c.samples, [] {
            return "SELECT t, " + columnList() + " FROM samples WHERE server = ?1 AND t BETWEEN ?2 AND ?3 ORDER BY t";
        });
        sqlite::Statement::Guard guard{s};
        s.bind(1, *id).bind(2, toMs(from)).bind(3, toMs(to));
        while (s.step())
            out.push_back(readSample(s));
        return out;
    });
}

std::vector<AttackRecord> SqliteHistoryStore::attacks(TextView address, std::size_t limit)
{
    return answer([&] {
        std::vector<AttackRecord> out;
        const auto id = serverId(address, false);
        if (!id || limit == 0)
            return out;
        Connection& c = connection();
        auto& s = c.prepared(c.attacks, [] {
            return std::string("SELECT ") + attackColumns
                + " FROM attacks WHERE server = ?1 ORDER BY started DESC, id DESC LIMIT ?2";
        });
        sqlite::Statement::Guard guard{s};
        s.bind(1, *id).bind(2, static_cast<std::int64_t>(std::min<std::size_t>(limit, INT64_MAX)));
        while (s.step())
            out.push_back(readAttack(s));
        return out;
    });
}

std::optional<AttackRecord> SqliteHistoryStore::openAttack(TextView address)
{
    return answer([&]() -> std::optional<AttackRecord> {
        const auto id = serverId(address, false);
        if (!id)
            return std::nullopt;
        Connection& c = connection();
        auto& s = c.prepared(c.openAttack, [] {
            return std::string("SELECT ") + attackColumns
                + " FROM attacks WHERE server = ?1 AND ended IS NULL ORDER BY started DESC, id DESC LIMIT 1";
        });
        sqlite::Statement::Guard guard{s};
        s.bind(1, *id);
        if (!s.step())
            return std::nullopt;
        return readAttack(s);
    });
}

Series SqliteHistoryStore::series(TextView address, Metric metric, HistoryTime from, HistoryTime to, int maxBuckets)
{
    return answer([&] {
        Series out;
        const std::int64_t f = toMs(from);
        const std::int64_t t = toMs(to);
        const milliseconds span(t > f ? t - f : 0);
        const std::int64_t rawWidth = history::bucketWidth(span, maxBuckets, Series::Resolution::raw).count();
        const std::int64_t minuteWidth = history::bucketWidth(span, maxBuckets, Series::Resolution::minutes).count();

        const auto id = serverId(address, false);
        if (!id || t < f) {
            out.bucketWidth = milliseconds(rawWidth);
            return out;
        }
        Connection& c = connection();
        const Count oldestRaw = c.oldest(*id, true);
        const Count oldestMinute = c.oldest(*id, false);
        // Raw samples while a bucket is shorter than a minute and they reach back far enough
        // (or are all there is); aggregates otherwise.
        const bool raw = rawWidth < minuteMs && oldestRaw
            && (f >= *oldestRaw || !oldestMinute || *oldestMinute >= floorMinute(*oldestRaw));
        out.resolution = raw ? Series::Resolution::raw : Series::Resolution::minutes;
        const std::int64_t width = raw ? rawWidth : minuteWidth;
        out.bucketWidth = milliseconds(width);

        out.points = points(c, *id, metric, raw, width, f, t, oldestMinute);
        if (!out.points.empty()) {
            out.current = out.points.back().last;
            out.min = out.points.front().min;
            out.max = out.points.front().max;
            for (const SeriesPoint& p : out.points) {
                out.min = std::min(*out.min, p.min);
                out.max = std::max(*out.max, p.max);
            }
        }
        return out;
    });
}

// The buckets of [from, to]: those remembered from the last call, the others read.
std::vector<SeriesPoint> SqliteHistoryStore::points(Connection& c, std::int64_t server, Metric metric, bool raw,
    std::int64_t width, std::int64_t from, std::int64_t to, std::optional<std::int64_t> oldestMinute)
{
    std::optional<std::int64_t> newestMinute;
    if (!raw && isKept(width))
        newestMinute = c.newest(server);
    std::vector<SeriesPoint> out;
    const auto read = [&](std::int64_t a, std::int64_t b) {
        if (a <= b)
            c.readPoints(server, metric, raw, width, a, b, oldestMinute, newestMinute, out);
    };
    // The whole buckets of the range.
    const std::int64_t lo = ceilTo(from, width), hi = floorTo(to + 1, width);
    const auto known = std::find_if(remembered_.begin(), remembered_.end(), [&](const Remembered& r) {
        return r.server == server && r.metric == metric && r.raw == raw && r.width == width;
    });
    const std::int64_t keptLo = known != remembered_.end() ? std::max(known->lo, lo) : 0;
    const std::int64_t keptHi = known != remembered_.end() ? std::min(known->hi, hi) : 0;
    if (keptLo < keptHi) {
        read(from, keptLo - 1);
        for (const SeriesPoint& p : known->points) {
            const std::int64_t start = toMs(p.start);
            if (start >= keptLo && start < keptHi)
                out.push_back(p);
        }
        read(keptHi, to);
    } else {
        read(from, to);
    }
    remember(server, metric, raw, width, lo, hi, out);
    return out;
}

void SqliteHistoryStore::remember(std::int64_t server, Metric metric, bool raw, std::int64_t width, std::int64_t lo,
    std::int64_t hi, const std::vector<SeriesPoint>& points)
{
    if (lo >= hi || (hi - lo) / width > rememberedBuckets)
        return;
    auto entry = std::find_if(remembered_.begin(), remembered_.end(), [&](const Remembered& r) {
        return r.server == server && r.metric == metric && r.raw == raw && r.width == width;
    });
    if (entry == remembered_.end()) {
        if (remembered_.size() < rememberedSeries)
            entry = remembered_.emplace(remembered_.end());
        else
            entry = std::min_element(remembered_.begin(), remembered_.end(),
                [](const Remembered& a, const Remembered& b) { return a.used < b.used; });
    }
    entry->server = server;
    entry->metric = metric;
    entry->raw = raw;
    entry->width = width;
    entry->lo = lo;
    entry->hi = hi;
    entry->used = ++uses_;
    entry->points.clear();
    for (const SeriesPoint& p : points) {
        const std::int64_t start = toMs(p.start);
        if (start >= lo && start < hi)
            entry->points.push_back(p);
    }
}

void SqliteHistoryStore::forgetFrom(std::int64_t server, std::int64_t sampleMs)
{
    for (Remembered& r : remembered_) {
        if (r.server != server)
            continue;
        const std::int64_t at = r.raw ? sampleMs : floorMinute(sampleMs);
        if (at >= r.hi)
            continue;
        r.hi = std::max(r.lo, floorTo(at, r.width));
        std::erase_if(r.points, [&](const SeriesPoint& p) { return toMs(p.start) >= r.hi; });
    }
}

void SqliteHistoryStore::forgetBefore(std::int64_t server, bool raw, std::optional<std::int64_t> oldestMs)
{
    for (Remembered& r : remembered_) {
        if (r.server != server || r.raw != raw)
            continue;
        // A bucket that starts at the oldest row left lost nothing.
        r.lo = oldestMs ? std::max(r.lo, ceilTo(*oldestMs, r.width)) : r.hi;
        r.hi = std::max(r.lo, r.hi);
        std::erase_if(r.points, [&](const SeriesPoint& p) { return toMs(p.start) < r.lo; });
    }
}

} // namespace brimwall::storage
