// brimwall-bench-history: the figures of the on-device history, on a real file.
//
//   brimwall-bench-history [--dir DIR] [--days N] [--rounds N]
//
// Writes N days (default 32) of 5 s samples of one server through SqliteHistoryStore
// on a virtual clock, timing every write; then reports the space per table, the chart
// queries of the last 7 days, 24 h and 1 h, and the 7-day statement run by the sqlite3
// shell on the same file (`sqlite3` from PATH, with `.timer on`). The file is kept in DIR
// (default: a new folder under /tmp) for a look afterwards.
#include "sqlite/Database.h"
#include "storage/SqliteHistoryStore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace brimwall;
using namespace std::chrono;

namespace {

class QuietLog : public DebugLog {
public:
    using DebugLog::write;
    void write(const OptText& line) override
    {
        std::fprintf(stderr, "log: %s\n", toUtf8(line.value_or(u"Null")).c_str());
        ++lines;
    }
    int lines = 0;
};

class FixedClock : public Clock {
public:
    system_clock::time_point nowUtc() const override { return {}; }
};

double quantile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(q * double(v.size() - 1) + 0.5))];
}

// Bytes handed to write() so far by this process (/proc/self/io).
long long writtenBytes()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "wchar:")
            return value;
    return -1;
}

HistorySample sampleAt(system_clock::time_point start, std::int64_t i)
{
    HistorySample s;
    s.time = start + seconds(5 * i) + milliseconds((i * 37) % 300);
    s.online = i % 2000 != 0;
    if (s.online) {
        s.playersOnline = 60 + (i * 7919) % 60;
        s.playersMax = 500;
    }
    s.blacklisted = 12'000 + i / 40;
    s.whitelisted = 306 + i / 100'000;
    s.globalBlacklisted = 8'900'000 + i * 3;
    s.globalWhitelisted = 310'000 + i / 200;
    s.serversUsing = 58 + i / 300'000;
    s.topBlacklistSize = 1'200'000 + i / 10;
    s.topWhitelistSize = 77'012;
    return s;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

int main(int argc, char* argv[])
{
    std::string dir;
    int daysToWrite = 32;
    int rounds = 50;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--dir"))
            dir = argv[i + 1];
        else if (!std::strcmp(argv[i], "--days"))
            daysToWrite = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--rounds"))
            rounds = std::atoi(argv[i + 1]);
    }
    if (dir.empty()) {
        char pattern[] = "/tmp/brimwall-bench-history-XXXXXX";
        if (!mkdtemp(pattern))
            return 1;
        dir = pattern;
    }
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/history.sqlite";
    std::filesystem::remove(path);
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");

    QuietLog log;
    FixedClock clock;
    const Text address = u"203.0.113.7:25565";
    const system_clock::time_point start = sys_days(year(2026) / 1 / 1);
    const std::int64_t count = std::int64_t(daysToWrite) * 17'280;
    std::vector<double> writes;
    writes.reserve(std::size_t(count));
    system_clock::time_point now;
    long long written = 0;
    {
        storage::SqliteHistoryStore store(path, log, clock);
        store.open();
        const long long before = writtenBytes();
        for (std::int64_t i = 0; i < count; ++i) {
            const HistorySample s = sampleAt(start, i);
            const auto t0 = steady_clock::now();
            store.recordSample(address, s);
            writes.push_back(duration<double, std::micro>(steady_clock::now() - t0).count());
            now = s.time;
        }
        written = writtenBytes() - before;
    }
    if (log.lines)
        return 1;

    std::printf("history benchmark: %lld samples of one server, %d days of 5 s refreshes, in %s\n",
        static_cast<long long>(count), daysToWrite, path.c_str());
    std::printf("sample write (us): median %.1f, p90 %.1f, p99 %.1f, p99.9 %.1f, max %.1f\n", quantile(writes, 0.5),
        quantile(writes, 0.9), quantile(writes, 0.99), quantile(writes, 0.999), quantile(writes, 1));
    // Upkeep runs with the first sample of each minute of sample time (every 12th here).
    std::vector<double> upkeep, plain;
    for (std::size_t i = 0; i < writes.size(); ++i)
        (i % 12 == 0 ? upkeep : plain).push_back(writes[i]);
    std::printf("  with the upkeep (1 in 12): median %.1f, p99 %.1f; the others: median %.1f, p99 %.1f\n",
        quantile(upkeep, 0.5), quantile(upkeep, 0.99), quantile(plain, 0.5), quantile(plain, 0.99));
    std::size_t slow = 0;
    for (double w : writes)
        slow += w > 5000;
    std::printf("  writes over 5 ms: %zu (checkpoints of the log into the file, each with an fsync)\n", slow);
    std::printf("bytes written (write calls, WAL and checkpoints) per sample: %.0f\n", double(written) / double(count));

    {
        sqlite::Database db(path, sqlite::readOnly);
        sqlite::Statement tables(db,
            "SELECT name, sum(pgsize), count(*) FROM dbstat WHERE name IN ('samples', 'minutes', 'attacks', 'servers')"
            " GROUP BY name ORDER BY name",
            false);
        while (tables.step())
            std::printf("table %-8s %9lld bytes in %lld pages\n", tables.text(0).c_str(),
                static_cast<long long>(tables.integer(1)), static_cast<long long>(tables.integer(2)));
        sqlite::Statement rows(db, "SELECT (SELECT count(*) FROM samples), (SELECT count(*) FROM minutes)", false);
        rows.step();
        sqlite::Statement bytes(db,
            "SELECT name, sum(pgsize) FROM dbstat WHERE name IN ('samples', 'minutes') GROUP BY name ORDER BY name",
            false);
        double minuteBytes = 0, rawBytes = 0;
        while (bytes.step())
            (bytes.text(0) == "samples" ? rawBytes : minuteBytes) = double(bytes.integer(1));
        const double rawRows = double(rows.integer(0)), minuteRows = double(rows.integer(1));
        std::printf("raw samples: %.0f rows, %.1f bytes a row, %.0f bytes a day (kept 2 days)\n", rawRows,
            rawBytes / rawRows, rawBytes / rawRows * 17'280);
        std::printf("minute aggregates: %.0f rows, %.1f bytes a row, %.0f bytes a day (kept 30 days)\n", minuteRows,
            minuteBytes / minuteRows, minuteBytes / minuteRows * 1'440);
        std::printf("file %lld bytes, write-ahead log %lld bytes\n",
            static_cast<long long>(std::filesystem::file_size(path)),
            std::filesystem::exists(path + "-wal") ? static_cast<long long>(std::filesystem::file_size(path + "-wal"))
                                                   : 0LL);
    }

    // What the dashboard's start costs: opening the file and resuming the detector.
    {
        std::vector<double> opens;
        for (int k = 0; k < 11; ++k) {
            const auto t0 = steady_clock::now();
            storage::SqliteHistoryStore fresh(path, log, clock);
            (void)fresh.openAttack(address);
            (void)fresh.samples(address, now - seconds(45), now);
            opens.push_back(duration<double, std::milli>(steady_clock::now() - t0).count());
        }
        std::printf("open the file and resume attack detection: median %.2f ms\n", quantile(opens, 0.5));
    }

    storage::SqliteHistoryStore store(path, log, clock);
    struct Range {
        const char* name;
        system_clock::duration span;
    };
    Series week;
    for (const Range& r : {Range{"7 days", days(7)}, Range{"24 h", hours(24)}, Range{"1 h", hours(1)}}) {
        std::vector<double> times;
        Series s;
        for (int k = 0; k < rounds + 1; ++k) {
            const auto t0 = steady_clock::now();
            s = store.series(address, Metric::playersOnline, now - r.span, now, 300);
            if (k > 0) // the first one prepares the statement
                times.push_back(duration<double, std::milli>(steady_clock::now() - t0).count());
        }
        if (r.span == days(7))
            week = s;
        double mean = 0;
        for (double t : times)
            mean += t / double(times.size());
        std::printf("chart query, players over %s: median %.2f ms, mean %.2f ms, p90 %.2f ms (%zu points, %s, buckets "
                    "of %lld s)\n",
            r.name, quantile(times, 0.5), mean, quantile(times, 0.9), s.points.size(),
            s.resolution == Series::Resolution::raw ? "raw" : "minutes",
            static_cast<long long>(duration_cast<seconds>(s.bucketWidth).count()));
    }

    // The 7-day statement with its parameters written in, run by the sqlite3 shell.
    const auto ms
        = [](system_clock::time_point t) { return std::to_string(floor<milliseconds>(t).time_since_epoch().count()); };
    std::string sql = storage::SqliteHistoryStore::seriesStatement(Metric::playersOnline, week.resolution);
    sql = replaceAll(sql, "?1", "1");
    sql = replaceAll(sql, "?2", ms(now - days(7)));
    sql = replaceAll(sql, "?3", ms(now));
    sql = replaceAll(sql, "?4", std::to_string(week.bucketWidth.count()));
    sql = replaceAll(sql, "?5", std::to_string(1 << static_cast<int>(Metric::playersOnline)));
    // The shell's own timer counts whole milliseconds: time the whole process instead, with
    // one statement and with 1 + rounds, and take the difference per statement.
    const auto runShell = [&](int statements) {
        const std::string script = dir + "/week.sql";
        {
            std::ofstream out(script);
            out << ".output /dev/null\n";
            for (int k = 0; k < statements; ++k)
                out << sql << ";\n";
        }
        const std::string command = "sqlite3 -bail -readonly " + path + " < " + script;
        const auto t0 = steady_clock::now();
        const int status = std::system(command.c_str());
        const double elapsed = duration<double, std::milli>(steady_clock::now() - t0).count();
        return status == 0 ? elapsed : -1.0;
    };
    double best = -1;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const double one = runShell(1);
        const double many = runShell(1 + rounds);
        if (one < 0 || many < 0) {
            std::printf("sqlite3 shell: not run (is it installed? apt-get install sqlite3)\n");
            return 0;
        }
        const double per = (many - one) / rounds;
        best = best < 0 ? per : std::min(best, per);
    }
    std::printf("sqlite3 shell, the same 7-day statement: %.2f ms a run (mean of %d, best of 3 tries)\n", best, rounds);
    return 0;
}
