// brimwall-bench-history: the figures of the on-device history, on a real file.
//
//   brimwall-bench-history [--dir DIR] [--days N] [--rounds N]
//   brimwall-bench-history --history FILE --address IP:PORT --now UNIX-SECONDS [--dir DIR] [--rounds N]
//
// Writes N days (default 32) of 5 s samples of one server through SqliteHistoryStore
// on a virtual clock, timing every write; then reports the space per table, the chart
// queries of the last 7 days, 24 h and 1 h, and the 7-day statement run by the sqlite3
// shell on the same file (`sqlite3` from PATH, with `.timer on`); writes at a pace, as
// refreshes make them, with the log copied often. Then the dashboard's
// charts (HistoryCharts) on each range: their first drawing from a store just opened,
// and their redrawing after each of `rounds` refreshes, a sample written before each;
// each the UI thread's time (the calls into the charts, and their drawing once the store
// has answered) apart from the wait for the store's thread to answer; and what SQLite
// holds in memory.
// Last, the range buttons pressed in turn, 1 h, 24 h, 7 d, 30 d and round again: the UI
// thread's time from a press to the charts drawn, for each range, and the wait for the
// store's thread apart.
// With --history, a copy of FILE (a month written by brimwall-seed-history with --end
// UNIX-SECONDS) stands for the written month, as of that moment: only the charts' parts run.
// The file is kept in DIR (default: a new folder under /tmp) for a look afterwards.
#include "charts/HistoryCharts.h"
#include "device/UiThread.h"
#include "protocol/StoredKeys.h"
#include "sqlite/Database.h"
#include "storage/SqliteHistoryStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace brimwall;
using namespace std::chrono;

namespace {

class FixedClock : public Clock {
public:
    system_clock::time_point nowUtc() const override { return {}; }
    steady_clock::time_point monotonicNow() const override { return {}; }
};

// What the charts component needs of the device: the stored address and range, a clock
// the benchmark moves, widgets that take what they are given. It makes no requests,
// loads no scene and runs no step sequence.
using Settings = MemorySettingsStore;

class NoRequests : public HttpClient {
public:
    Future<Text> get(std::string) override { throw std::logic_error("no requests"); }
    Future<Text> post(std::string, RequestBody) override { throw std::logic_error("no requests"); }
};

class NoScenes : public SceneLoader {
public:
    void loadScene(std::string_view) override { throw std::logic_error("no scenes"); }
};

class NoSequences : public SequenceRunnerFactory {
    class Runner : public SequenceRunner {
    public:
        void start(std::unique_ptr<StepSequence>) override { throw std::logic_error("no step sequences"); }
    };

public:
    std::unique_ptr<SequenceRunner> makeRunner() override { return std::make_unique<Runner>(); }
    double seconds() const override { return 0; }
};

class Widgets : public Binder {
public:
    class Chart : public ChartView {
    public:
        void setChart(const ChartData& chart) override { points += chart.segments.size(); }
        std::size_t points = 0;
    };
    class List : public AttackListView {
    public:
        void setAttacks(const std::vector<AttackRow>& rows) override { shown = rows.size(); }
        std::size_t shown = 0;
    };
    void field(Bound<Panel>&) override {}
    void field(Bound<TextLabel>&) override {}
    void field(Bound<Image>&) override {}
    void field(Bound<InputField>&) override {}
    void field(Bound<AnimationController>&) override {}
    void field(Bound<StateView>&) override {}
    void field(Bound<ChartView>& f) override { f.bind(&charts[f.name()]); }
    void field(Bound<AttackListView>& f) override { f.bind(&list); }
    void field(Bound<TextListView>&) override {}
    void handler(std::string_view name, std::function<void()> onClick) override
    {
        handlers[std::string(name)] = std::move(onClick);
    }
    void rowHandler(std::string_view, std::function<void(std::size_t)>) override {}
    std::map<std::string, Chart> charts;
    List list;
    std::map<std::string, std::function<void()>> handlers;
};

// The UI thread's part of what the charts asked of the store, run until every read is
// answered: the time spent running it, and the time waited for the store's thread.
struct Split {
    double ui = 0;
    double waited = 0;
};
Split answerReads(PostedQueue& ui, storage::SqliteHistoryStore& store)
{
    Split split;
    while (store.pendingReads() > 0) {
        const auto t0 = steady_clock::now();
        ui.wait();
        const auto t1 = steady_clock::now();
        ui.run();
        split.waited += duration<double, std::milli>(t1 - t0).count();
        split.ui += duration<double, std::milli>(steady_clock::now() - t1).count();
    }
    return split;
}

double since(steady_clock::time_point t0) { return duration<double, std::milli>(steady_clock::now() - t0).count(); }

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

double mean(const std::vector<double>& v)
{
    double sum = 0;
    for (double x : v)
        sum += x;
    return v.empty() ? 0 : sum / double(v.size());
}

std::string kib(sqlite3_int64 bytes) { return std::to_string((bytes + 512) / 1024) + " KiB"; }

// The charts on each range, as the dashboard draws them: first from a store just opened,
// then after each refresh, its sample written first. The samples go on from `next`.
void benchCharts(
    const std::string& path, const Text& address, system_clock::time_point start, std::int64_t next, int rounds)
{
    std::printf("charts (HistoryCharts: two series, the attacks, the three charts and the list), %d refreshes a "
                "range:\n",
        rounds);
    for (const char* key : {"1h", "24h", "7d", "30d"}) {
        StderrLog log("log: ");
        Settings settings;
        settings.set(keys::serverIp, address);
        settings.set(keys::chartRange, fromUtf8(key));
        SteppedClock clock;
        NoRequests http;
        NoScenes scenes;
        NoSequences sequences;
        PostedQueue ui;
        storage::SqliteHistoryStore store(path, log, clock, ui);
        Services services{settings, http, scenes, log, clock, sequences, store};
        Widgets widgets;
        charts::HistoryCharts charts(services);
        charts.describe(widgets);
        clock.now = sampleAt(start, next - 1).time;

        sqlite3_int64 before = sqlite3_memory_used(), unused = 0;
        sqlite3_memory_highwater(1);
        sqlite3_status64(SQLITE_STATUS_PAGECACHE_OVERFLOW, &unused, &unused, 1);
        auto t0 = steady_clock::now();
        charts.created();
        charts.started();
        Split beforeFrame = answerReads(ui, store);
        beforeFrame.ui = since(t0) - beforeFrame.waited;
        t0 = steady_clock::now();
        charts.shown();
        Split first = answerReads(ui, store);
        first.ui = since(t0) - first.waited;
        const sqlite3_int64 afterFirst = sqlite3_memory_used();

        std::vector<double> draws, reads;
        for (int k = 0; k < rounds; ++k) {
            const HistorySample s = sampleAt(start, next++);
            clock.now = s.time;
            store.recordSample(address, s);
            t0 = steady_clock::now();
            charts.refreshCompleted(RefreshResult{});
            const double asked = since(t0);
            const Split drawn = answerReads(ui, store);
            draws.push_back(asked + drawn.ui);
            reads.push_back(drawn.waited);
        }
        std::printf("  %-3s first drawing: the UI thread %.2f ms (before the first frame %.2f ms), the store's thread "
                    "%.2f ms; after a refresh: the UI thread median %.2f ms, p90 %.2f ms, mean %.2f ms (the store's "
                    "thread: median %.2f ms, mean %.2f ms)\n",
            key, beforeFrame.ui + first.ui, beforeFrame.ui, beforeFrame.waited + first.waited, quantile(draws, 0.5),
            quantile(draws, 0.9), mean(draws), quantile(reads, 0.5), mean(reads));
        sqlite3_int64 cache = 0, cachePeak = 0;
        sqlite3_status64(SQLITE_STATUS_PAGECACHE_OVERFLOW, &cache, &cachePeak, 0);
        std::printf("      SQLite's memory: %s before opening, %s after the first drawing, %s after the refreshes "
                    "(peak %s; of it the page cache %s, peak %s)\n",
            kib(before).c_str(), kib(afterFirst).c_str(), kib(sqlite3_memory_used()).c_str(),
            kib(sqlite3_memory_highwater(0)).c_str(), kib(cache).c_str(), kib(cachePeak).c_str());
        if (log.lines)
            std::exit(1);
    }
}

// The range buttons, as an operator taps them with the charts on show: the UI thread's
// time from a press to the three charts drawn (the wait for the store's thread apart). First the first press of each
// range, from a screen that showed another (median of `tries` screens), with the file's pages
// in the system's cache and evicted from it; then the buttons in turn, 1 h, 24 h, 7 d, 30
// d and round again, where each range finds its whole buckets remembered.
struct RangeStage {
    RangeStage(const std::string& path, const Text& address, system_clock::time_point now, const char* range)
        : store(path, log, clock, ui), services{settings, http, scenes, log, clock, sequences, store}, charts(services)
    {
        settings.set(keys::serverIp, address);
        settings.set(keys::chartRange, fromUtf8(range));
        clock.now = now;
        charts.describe(widgets);
        charts.created();
        charts.started();
        charts.shown();
        answerReads(ui, store);
    }
    // The UI thread's time of a press, and the wait for the answer in `waited`.
    double press(const char* handler)
    {
        const auto t0 = steady_clock::now();
        widgets.handlers.at(handler)();
        const double asked = since(t0);
        const Split drawn = answerReads(ui, store);
        waited = drawn.waited;
        return asked + drawn.ui;
    }
    StderrLog log{"log: "};
    Settings settings;
    SteppedClock clock;
    NoRequests http;
    NoScenes scenes;
    NoSequences sequences;
    PostedQueue ui;
    storage::SqliteHistoryStore store;
    double waited = 0;
    Services services;
    Widgets widgets;
    charts::HistoryCharts charts;
};

// Drops the file's pages from the system's cache, as after the app was long in the background.
void evict(const std::string& path)
{
    for (const std::string& file : {path, path + "-wal"}) {
        const int fd = ::open(file.c_str(), O_RDONLY);
        if (fd < 0)
            continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

void benchRangeSwitches(const std::string& path, const Text& address, system_clock::time_point now, int rounds)
{
    const std::pair<const char*, const char*> buttons[]
        = {{"1h", "OnClickRange1h"}, {"24h", "OnClickRange24h"}, {"7d", "OnClickRange7d"}, {"30d", "OnClickRange30d"}};
    const int tries = 5;
    std::printf("range buttons: the UI thread from the press to the charts drawn (the store's thread apart):\n");
    for (const auto& [key, handler] : buttons) {
        std::vector<double> warm, cold, coldWait;
        for (int k = 0; k < 2 * tries; ++k) {
            RangeStage stage(path, address, now, std::string(key) == "24h" ? "1h" : "24h");
            if (k % 2)
                evict(path);
            (k % 2 ? cold : warm).push_back(stage.press(handler));
            if (k % 2)
                coldWait.push_back(stage.waited);
        }
        std::printf(
            "  %-3s first press: median %.2f ms, the file's pages evicted %.2f ms (the store's thread %.2f ms)\n", key,
            quantile(warm, 0.5), quantile(cold, 0.5), quantile(coldWait, 0.5));
    }
    RangeStage stage(path, address, now, "24h");
    std::map<std::string, std::vector<double>> again;
    for (int k = 0; k < rounds; ++k)
        for (const auto& [key, handler] : buttons)
            again[key].push_back(stage.press(handler));
    std::printf("  in turn, %d rounds:", rounds);
    for (const auto& [key, handler] : buttons)
        std::printf(" %s median %.2f ms, max %.2f ms;", key, quantile(again[key], 0.5), quantile(again[key], 1));
    std::printf("\n");
}

} // namespace

int main(int argc, char* argv[])
{
    std::string dir, seeded, seededAddress;
    long long seededNow = 0;
    int daysToWrite = 32;
    int rounds = 50;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--dir"))
            dir = argv[i + 1];
        else if (!std::strcmp(argv[i], "--days"))
            daysToWrite = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--rounds"))
            rounds = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--history"))
            seeded = argv[i + 1];
        else if (!std::strcmp(argv[i], "--address"))
            seededAddress = argv[i + 1];
        else if (!std::strcmp(argv[i], "--now"))
            seededNow = std::atoll(argv[i + 1]);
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

    if (!seeded.empty()) {
        if (seededAddress.empty() || seededNow <= 0) {
            std::fprintf(stderr, "--history needs --address and --now\n");
            return 2;
        }
        std::filesystem::copy_file(seeded, path);
        if (std::filesystem::exists(seeded + "-wal"))
            std::filesystem::copy_file(seeded + "-wal", path + "-wal");
        const Text address = fromUtf8(seededAddress);
        const system_clock::time_point now{seconds(seededNow)};
        std::printf(
            "history benchmark on a copy of %s, %s, as of %lld\n", seeded.c_str(), seededAddress.c_str(), seededNow);
        benchCharts(path, address, now, 1, rounds);
        benchRangeSwitches(path, address, now, std::max(rounds / 10, 3));
        return 0;
    }

    StderrLog log("log: ");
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
        const auto f = store.logFigures();
        std::printf("log copied into the file %llu times by its thread, %llu times by the writer catching up\n",
            static_cast<unsigned long long>(f.checkpoints), static_cast<unsigned long long>(f.caughtUp));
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

    // Writes at a pace, with a pause between them as refreshes have, and a log copied every
    // few samples rather than every few hundred: the writes never copy it themselves.
    {
        const std::string paced = dir + "/paced.sqlite";
        std::filesystem::remove(paced);
        std::vector<double> times;
        storage::SqliteHistoryStore store(paced, log, clock, 30);
        store.open();
        for (std::int64_t i = 0; i < 400; ++i) {
            const HistorySample s = sampleAt(start, i);
            const auto t0 = steady_clock::now();
            store.recordSample(address, s);
            times.push_back(duration<double, std::micro>(steady_clock::now() - t0).count());
            usleep(50'000);
        }
        const auto f = store.logFigures();
        std::printf("writes 50 ms apart, the log copied every 30 pages: median %.1f us, p99 %.1f us, max %.1f us; "
                    "copied %llu times by its thread, %llu by the writer\n",
            quantile(times, 0.5), quantile(times, 0.99), quantile(times, 1),
            static_cast<unsigned long long>(f.checkpoints), static_cast<unsigned long long>(f.caughtUp));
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

    // A month in a file of the first schema, brought up to date at its opening.
    {
        const std::string old = dir + "/history-v1.sqlite";
        std::filesystem::copy_file(path, old, std::filesystem::copy_options::overwrite_existing);
        {
            sqlite::Database db(old, sqlite::readWrite);
            db.exec("DROP TABLE buckets; PRAGMA user_version = 1; VACUUM");
        }
        const auto t0 = steady_clock::now();
        storage::SqliteHistoryStore migrated(old, log, clock);
        migrated.open();
        std::printf("open a month's file of the first schema, bringing it up to date: %.1f ms (once)\n",
            duration<double, std::milli>(steady_clock::now() - t0).count());
    }

    // Before the chart queries' store is opened: SQLite's memory is then the charts' alone.
    benchCharts(path, address, start, count, rounds);
    benchRangeSwitches(path, address, now, std::max(rounds / 10, 3));

    // One series as a chart's first drawing reads it: from a store just opened.
    struct Range {
        const char* name;
        system_clock::duration span;
    };
    Series week;
    for (const Range& r :
        {Range{"30 days", days(30)}, Range{"7 days", days(7)}, Range{"24 h", hours(24)}, Range{"1 h", hours(1)}}) {
        std::vector<double> times;
        Series s;
        for (int k = 0; k < rounds; ++k) {
            storage::SqliteHistoryStore fresh(path, log, clock);
            (void)fresh.openAttack(address); // opens the file and finds the server
            const auto t0 = steady_clock::now();
            s = fresh.series(address, Metric::playersOnline, now - r.span, now, 300);
            times.push_back(duration<double, std::milli>(steady_clock::now() - t0).count());
        }
        if (r.span == days(7))
            week = s;
        std::printf("chart query from a store just opened, players over %s: median %.2f ms, mean %.2f ms, p90 %.2f ms "
                    "(%zu points, %s, buckets of %lld s)\n",
            r.name, quantile(times, 0.5), mean(times), quantile(times, 0.9), s.points.size(),
            s.resolution == Series::Resolution::raw ? "raw" : "minutes",
            static_cast<long long>(duration_cast<seconds>(s.bucketWidth).count()));
    }

    // The statement over the rows alone (what series() reads where it has neither kept
    // nor remembered buckets), here and in the sqlite3 shell: 10,080 rows for 7 days.
    double inProcess = 0;
    {
        sqlite::Database db(path, sqlite::readOnly);
        sqlite::Statement statement(
            db, storage::SqliteHistoryStore::seriesStatement(Metric::playersOnline, week.resolution));
        std::vector<double> times;
        for (int k = 0; k < rounds + 1; ++k) {
            const auto t0 = steady_clock::now();
            statement.bind(1, std::int64_t(1)).bind(2, floor<milliseconds>(now - days(7)).time_since_epoch().count());
            statement.bind(3, floor<milliseconds>(now).time_since_epoch().count());
            statement.bind(4, std::int64_t(1) << static_cast<int>(Metric::playersOnline));
            while (statement.step()) {}
            statement.reset();
            if (k > 0)
                times.push_back(duration<double, std::milli>(steady_clock::now() - t0).count());
        }
        inProcess = quantile(times, 0.5);
        std::printf("the 7-day statement over the minutes, in this process: median %.2f ms\n", inProcess);
    }

    // The 7-day statement with its parameters written in, run by the sqlite3 shell.
    const auto ms
        = [](system_clock::time_point t) { return std::to_string(floor<milliseconds>(t).time_since_epoch().count()); };
    std::string sql = storage::SqliteHistoryStore::seriesStatement(Metric::playersOnline, week.resolution);
    sql = replaceAll(sql, "?1", "1");
    sql = replaceAll(sql, "?2", ms(now - days(7)));
    sql = replaceAll(sql, "?3", ms(now));
    sql = replaceAll(sql, "?4", std::to_string(1 << static_cast<int>(Metric::playersOnline)));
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
    std::printf("sqlite3 shell, the same 7-day statement: %.2f ms a run (mean of %d, best of 3 tries; ratio %.2f)\n",
        best, rounds, inProcess / best);
    return 0;
}
