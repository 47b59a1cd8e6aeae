// The store's series against a full read of the same file: what it remembers between
// reads and the buckets it keeps must give, refresh after refresh, what one statement over
// all the rows gives (the store's first version read them so), across bucket boundaries,
// gaps, an offline server, the clock going back, range changes and a restart; a file of
// the first schema brought up to date without losing anything; and batched writes leaving
// the file as writes one by one do.
#include "TestPlatform.h"

#include "sqlite/Database.h"
#include "storage/SqliteHistoryStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <functional>
#include <map>

using namespace brimwall;
using namespace brimwall::testing;
using namespace std::chrono;
using storage::SqliteHistoryStore;

namespace {

const Text address = u"203.0.113.7:25565";
const Text otherAddress = u"198.51.100.4:27015";

std::int64_t ms(HistoryTime t) { return floor<milliseconds>(t).time_since_epoch().count(); }

std::string file(const QTemporaryDir& dir, const char* name = "history.sqlite")
{
    return QFile::encodeName(dir.filePath(QString::fromLatin1(name))).toStdString();
}

// The address as the store keys it: its code units, little-endian.
std::string key(TextView address)
{
    std::string out;
    for (char16_t unit : address) {
        out.push_back(static_cast<char>(unit & 0xff));
        out.push_back(static_cast<char>(unit >> 8));
    }
    return out;
}

// The columns of the two figures the charts draw.
// The columns of the two figures the charts draw, and of a third.
const std::map<Metric, std::string> columnOf{
    {Metric::playersOnline, "players"}, {Metric::blacklisted, "blacklisted"}, {Metric::whitelisted, "whitelisted"}};

// The series as one statement over all its rows gives it: buckets of `width` aligned to the
// epoch, each with the lowest, the highest and the last value of its rows in the range, and
// a break where a row of it is marked as coming after a gap.
Series fullRead(const std::string& path, TextView server, Metric metric, Series::Resolution resolution,
    milliseconds width, HistoryTime from, HistoryTime to)
{
    const bool raw = resolution == Series::Resolution::raw;
    const std::string c = columnOf.at(metric);
    const std::string table = raw ? "samples" : "minutes";
    const std::string lo = raw ? c : c + "_min", hi = raw ? c : c + "_max", last = raw ? c : c + "_last";
    sqlite::Database db(path, sqlite::readOnly);
    sqlite::Statement s(db,
        "SELECT b, lo, hi, (SELECT " + last + " FROM " + table + " WHERE server = ?1 AND t = g.lt), lt, gap"
            + " FROM (SELECT t / ?4 AS b, min(" + lo + ") AS lo, max(" + hi + ") AS hi, max(t) AS lt,"
            + " max(gaps & ?5) != 0 AS gap FROM " + table + " WHERE server = ?1 AND t BETWEEN ?2 AND ?3 AND " + last
            + " IS NOT NULL GROUP BY b) AS g ORDER BY b",
        false);
    sqlite::Statement id(db, "SELECT id FROM servers WHERE address = ?1", false);
    const std::string blob = key(server);
    id.bindBlob(1, blob.data(), blob.size());
    Series out;
    out.resolution = resolution;
    out.bucketWidth = width;
    if (!id.step())
        return out;
    s.bind(1, id.integer(0)).bind(2, ms(from)).bind(3, ms(to)).bind(4, std::int64_t(width.count()));
    s.bind(5, std::int64_t(1) << static_cast<int>(metric));
    while (s.step()) {
        SeriesPoint p;
        p.start = HistoryTime(milliseconds(s.integer(0) * width.count()));
        p.min = s.integer(1);
        p.max = s.integer(2);
        p.last = s.integer(3);
        p.lastAt = HistoryTime(milliseconds(s.integer(4)));
        p.gapBefore = s.integer(5) != 0;
        out.points.push_back(p);
    }
    for (const SeriesPoint& p : out.points) {
        out.min = std::min(out.min.value_or(p.min), p.min);
        out.max = std::max(out.max.value_or(p.max), p.max);
    }
    if (!out.points.empty())
        out.current = out.points.back().last;
    return out;
}

QString describe(const SeriesPoint& p)
{
    return QStringLiteral("%1 [%2 %3 %4] at %5%6")
        .arg(ms(p.start))
        .arg(p.min)
        .arg(p.max)
        .arg(p.last)
        .arg(ms(p.lastAt))
        .arg(p.gapBefore ? " after a gap" : "");
}

QString describe(const Count& c) { return c ? QString::number(*c) : QStringLiteral("-"); }

// Empty when the two are the same; else the first difference.
QString difference(const Series& got, const Series& want)
{
    if (got.resolution != want.resolution || got.bucketWidth != want.bucketWidth)
        return QStringLiteral("resolution or width: %1/%2 against %3/%4")
            .arg(int(got.resolution))
            .arg(got.bucketWidth.count())
            .arg(int(want.resolution))
            .arg(want.bucketWidth.count());
    for (std::size_t i = 0; i < std::max(got.points.size(), want.points.size()); ++i) {
        const QString g = i < got.points.size() ? describe(got.points[i]) : QStringLiteral("nothing");
        const QString w = i < want.points.size() ? describe(want.points[i]) : QStringLiteral("nothing");
        if (g != w)
            return QStringLiteral("point %1 of %2: %3, should be %4").arg(i).arg(want.points.size()).arg(g, w);
    }
    const QString g = describe(got.current) + " " + describe(got.min) + " " + describe(got.max);
    const QString w = describe(want.current) + " " + describe(want.min) + " " + describe(want.max);
    return g == w ? QString() : QStringLiteral("now/min/max %1, should be %2").arg(g, w);
}

HistorySample sampleAt(HistoryTime t, std::int64_t i, bool online = true)
{
    HistorySample s;
    s.time = t;
    s.online = online;
    if (online) {
        s.playersOnline = 20 + (i * 7) % 31 + (i % 1000 == 0 ? 300 : 0);
        s.playersMax = 500;
    }
    s.blacklisted = 10'000 + i / 7;
    s.whitelisted = 40 + i % 3;
    return s;
}

struct Range {
    const char* name;
    seconds span;
    Series::Resolution resolution;
};
// The charts' ranges.
const std::array<Range, 4> ranges{
    {{"1h", hours(1), Series::Resolution::raw}, {"24h", hours(24), Series::Resolution::minutes},
        {"7d", days(7), Series::Resolution::minutes}, {"30d", days(30), Series::Resolution::minutes}}};

// The first version's tables, as it made them.
const char* const firstSchema
    = "CREATE TABLE attacks (id INTEGER PRIMARY KEY, server INTEGER NOT NULL REFERENCES servers (id), started INTEGER "
      "NOT NULL, ended INTEGER, last_growth INTEGER NOT NULL, last_sample INTEGER NOT NULL, blocked INTEGER NOT NULL, "
      "peak_rate INTEGER NOT NULL, players_before INTEGER, players_lowest INTEGER) STRICT\n"
      "CREATE INDEX attacks_by_server ON attacks (server, started)\n"
      "CREATE TABLE minutes (server INTEGER NOT NULL REFERENCES servers (id), t INTEGER NOT NULL, samples INTEGER NOT "
      "NULL, gaps INTEGER NOT NULL, online_min INTEGER, online_max INTEGER, online_last INTEGER, players_min INTEGER, "
      "players_max INTEGER, players_last INTEGER, max_players_min INTEGER, max_players_max INTEGER, max_players_last "
      "INTEGER, blacklisted_min INTEGER, blacklisted_max INTEGER, blacklisted_last INTEGER, whitelisted_min INTEGER, "
      "whitelisted_max INTEGER, whitelisted_last INTEGER, global_blacklisted_min INTEGER, global_blacklisted_max "
      "INTEGER, global_blacklisted_last INTEGER, global_whitelisted_min INTEGER, global_whitelisted_max INTEGER, "
      "global_whitelisted_last INTEGER, servers_using_min INTEGER, servers_using_max INTEGER, servers_using_last "
      "INTEGER, top_blacklist_min INTEGER, top_blacklist_max INTEGER, top_blacklist_last INTEGER, top_whitelist_min "
      "INTEGER, top_whitelist_max INTEGER, top_whitelist_last INTEGER, PRIMARY KEY (server, t)) STRICT, WITHOUT "
      "ROWID\n"
      "CREATE TABLE samples (server INTEGER NOT NULL REFERENCES servers (id), t INTEGER NOT NULL, gaps INTEGER NOT "
      "NULL, online INTEGER NOT NULL, players INTEGER, max_players INTEGER, blacklisted INTEGER, whitelisted INTEGER, "
      "global_blacklisted INTEGER, global_whitelisted INTEGER, servers_using INTEGER, top_blacklist INTEGER, "
      "top_whitelist INTEGER, PRIMARY KEY (server, t)) STRICT, WITHOUT ROWID\n"
      "CREATE TABLE servers (id INTEGER PRIMARY KEY, address BLOB NOT NULL UNIQUE) STRICT";

const QStringList firstTables{"servers", "samples", "minutes", "attacks"};

// A month up to `now`: a sample a minute until two hours before it, every 5 s since; the
// app closed for three hours twelve days ago, the server offline for an hour five days ago.
void seedMonth(HistoryStore& store, HistoryTime now, TextView server = address)
{
    std::int64_t i = 0;
    const HistoryTime dense = now - hours(2);
    for (HistoryTime t = now - days(30) - hours(1); t <= now; t += t < dense ? seconds(60) : seconds(5), ++i) {
        if (t >= now - days(12) && t < now - days(12) + hours(3))
            continue;
        const bool offline = t >= now - days(5) && t < now - days(5) + hours(1);
        QVERIFY(store.recordSample(server, sampleAt(t, i, !offline)));
    }
}

// Every row of these tables, sorted.
QStringList contents(const std::string& path, const QStringList& tables)
{
    sqlite::Database db(path, sqlite::readOnly);
    QStringList out;
    for (const QString& table : tables) {
        sqlite::Statement rows(db, "SELECT * FROM " + table.toStdString(), false);
        while (rows.step()) {
            QStringList row{table};
            for (int i = 0; i < rows.columns(); ++i)
                row << (rows.isNull(i) ? QStringLiteral("NULL") : QString::fromStdString(rows.text(i)));
            out << row.join('|');
        }
    }
    out.sort();
    return out;
}

std::int64_t userVersion(const std::string& path)
{
    sqlite::Database db(path, sqlite::readOnly);
    sqlite::Statement version(db, "PRAGMA user_version", false);
    version.step();
    return version.integer(0);
}

} // namespace

class HistorySeriesTest : public QObject {
    Q_OBJECT

    RecordingLog log;
    FakeClock clock;

    // Each chart range's series of the charts' figures against the full read, for both servers.
    void sameAsAFullRead(const std::string& path, SqliteHistoryStore& store, HistoryTime now, const char* when)
    {
        for (const Text& server : {address, otherAddress})
            for (const Range& r : ranges)
                for (const Metric metric : {Metric::playersOnline, Metric::blacklisted}) {
                    const milliseconds width = history::bucketWidth(r.span, 300, r.resolution);
                    const Series got = store.series(server, metric, now - r.span, now, 300);
                    const QString diff
                        = difference(got, fullRead(path, server, metric, r.resolution, width, now - r.span, now));
                    QVERIFY2(diff.isEmpty(),
                        qPrintable(QStringLiteral("%1, %2 of %3: %4").arg(when, r.name, q(server), diff)));
                }
    }

private slots:
    void init()
    {
        log.lines.clear();
        clock.setUtc(2026, 12, 30, 3, 4, 5);
    }

    // Three hours of refreshes every 5 s on a seeded month. The chart range on show changes
    // every 20 minutes and is read at every refresh, the others once a minute, each time in
    // both figures (and once a minute in a third, so that the store has more series than it
    // remembers). Every read of the 1-hour and 24-hour ranges is checked against a full
    // read; the longer ones, costlier to read in full, once a minute and whenever their
    // range crossed into a new bucket since they were last read.
    void seriesFollowRefreshesAsAFullReadGivesThem()
    {
        QTemporaryDir dir;
        const std::string path = file(dir);
        HistoryTime now = utc(2026, 3, 10, 14, 7, 3) + milliseconds(250);
        auto store = std::make_unique<SqliteHistoryStore>(path, log, clock);
        seedMonth(*store, now);
        std::array<HistoryTime, ranges.size()> lastRead{};
        std::array<int, ranges.size()> crossingsChecked{};
        std::int64_t i = 1'000'000;
        for (int step = 0; step < 3 * 720; ++step) {
            now += seconds(5);
            // The refreshes fail for 20 minutes; the server is offline for 5.
            if (step < 300 || step >= 540)
                QVERIFY(store->recordSample(address, sampleAt(now, ++i, step < 700 || step >= 760)));
            // The clock went back for a refresh, into buckets that both long ranges keep.
            if (step == 1008) {
                HistoryTime back = now;
                for (const auto width : history::keptBucketWidths)
                    back = std::min(back, floor<milliseconds>(now - HistoryTime()) / width * width + HistoryTime());
                QVERIFY(store->recordSample(address, sampleAt(back - seconds(30), ++i)));
            }
            // The app starts again.
            if (step == 1500)
                store = std::make_unique<SqliteHistoryStore>(path, log, clock);
            const std::size_t shown = std::size_t(step / 240) % ranges.size();
            for (std::size_t k = 0; k < ranges.size(); ++k) {
                if (k != shown && step % 12 != 0)
                    continue;
                const Range& r = ranges[k];
                const milliseconds width = history::bucketWidth(r.span, 300, r.resolution);
                const auto bucket = [&](HistoryTime t) { return floor<milliseconds>(t).time_since_epoch() / width; };
                const bool crossed = lastRead[k] != HistoryTime()
                    && (bucket(lastRead[k] - r.span) != bucket(now - r.span) || bucket(lastRead[k]) != bucket(now));
                const bool check = r.span <= hours(24) || step % 12 == 0 || crossed;
                lastRead[k] = now;
                std::vector<Metric> metrics{Metric::playersOnline, Metric::blacklisted};
                if (step % 12 == 0)
                    metrics.push_back(Metric::whitelisted);
                for (const Metric metric : metrics) {
                    const Series got = store->series(address, metric, now - r.span, now, 300);
                    if (!check)
                        continue;
                    const Series want = fullRead(path, address, metric, r.resolution, width, now - r.span, now);
                    QVERIFY(want.points.size() > 100);
                    const QString diff = difference(got, want);
                    QVERIFY2(diff.isEmpty(),
                        qPrintable(QStringLiteral("%1 at step %2: %3").arg(r.name).arg(step).arg(diff)));
                }
                crossingsChecked[k] += check && crossed;
            }
        }
        for (std::size_t k = 0; k < ranges.size(); ++k)
            QVERIFY2(crossingsChecked[k] > 0, ranges[k].name);
        QCOMPARE(log.qlines(), QStringList());
    }

    // read(), refresh after refresh, with a late sample written while a read is under way
    // (into buckets that it may remember whole) and pruning as time goes on: the next read
    // gives what a full read gives, whatever the reads beside the writes remembered. On the
    // store's own thread, where the write may come before or after the reader's snapshot
    // begins (either is right), and run by the test itself.
    void readsOffTheUiThreadAsAFullReadGivesThem_data()
    {
        QTest::addColumn<bool>("thread");
        QTest::newRow("on the store's thread") << true;
        QTest::newRow("run by the test") << false;
    }
    void readsOffTheUiThreadAsAFullReadGivesThem()
    {
        QFETCH(bool, thread);
        QTemporaryDir dir;
        const std::string path = file(dir);
        HistoryTime now = utc(2026, 3, 10, 14, 7, 3) + milliseconds(250);
        PostedQueue ui;
        auto store = thread ? std::make_unique<SqliteHistoryStore>(path, log, clock, ui)
                            : std::make_unique<SqliteHistoryStore>(path, log, clock);
        seedMonth(*store, now);
        const auto answered = [&](const AwaitedRead& read) {
            while (!read.done)
                thread ? ui.waitAndRun() : store->runReads();
        };
        std::int64_t i = 2'000'000;
        for (int step = 0; step < 240; ++step) {
            const Range& r = ranges[std::size_t(step / 20) % ranges.size()];
            now += seconds(5);
            QVERIFY(store->recordSample(address, sampleAt(now, ++i)));
            const HistoryQuery query{now - r.span, now, 300, {Metric::playersOnline, Metric::blacklisted}, 0, false};
            AwaitedRead beside(*store, address, query);
            // A refresh of two and a half minutes ago completing late.
            QVERIFY(store->recordSample(address, sampleAt(now - seconds(150) + milliseconds(step % 5 * 700), ++i)));
            AwaitedRead after(*store, address, query);
            answered(beside);
            answered(after);
            QVERIFY2(after.answer, qPrintable(after.error));
            const milliseconds width = history::bucketWidth(r.span, 300, r.resolution);
            for (std::size_t m = 0; m < query.series.size(); ++m) {
                const Series want = fullRead(path, address, query.series[m], r.resolution, width, now - r.span, now);
                const QString diff = difference(after.answer->series[m], want);
                QVERIFY2(
                    diff.isEmpty(), qPrintable(QStringLiteral("%1 at step %2: %3").arg(r.name).arg(step).arg(diff)));
            }
        }
        QCOMPARE(log.qlines(), QStringList());
    }

    // A range that reaches back past what the store keeps: pruning takes from its oldest
    // buckets as time goes on, minute after minute.
    void pruningTakesFromTheOldestBuckets()
    {
        QTemporaryDir dir;
        const std::string path = file(dir);
        HistoryTime now = utc(2026, 3, 10, 14, 7, 3);
        SqliteHistoryStore store(path, log, clock);
        seedMonth(store, now);
        const Range past{"31d", days(31), Series::Resolution::minutes};
        const milliseconds width = history::bucketWidth(past.span, 300, past.resolution);
        std::int64_t i = 0;
        for (int step = 0; step < 30 * 12; ++step) {
            now += seconds(5);
            QVERIFY(store.recordSample(address, sampleAt(now, ++i)));
            if (step % 12 != 0)
                continue;
            for (const Metric metric : {Metric::playersOnline, Metric::blacklisted}) {
                const Series got = store.series(address, metric, now - past.span, now, 300);
                const QString diff
                    = difference(got, fullRead(path, address, metric, past.resolution, width, now - past.span, now));
                QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("at step %1: %2").arg(step).arg(diff)));
            }
        }
        QCOMPARE(log.qlines(), QStringList());
    }

    // A month of two servers in a file of the first schema: opened, it has the kept buckets
    // the store would have kept, all of its data as it was, and series as before.
    void aFirstVersionFileIsBroughtUpToDate()
    {
        QTemporaryDir dir;
        const std::string path = file(dir);
        const HistoryTime now = utc(2026, 3, 10, 14, 7, 3);
        {
            SqliteHistoryStore store(path, log, clock);
            seedMonth(store, now);
            for (HistoryTime t = now - days(3); t <= now; t += minutes(1))
                QVERIFY(store.recordSample(otherAddress, sampleAt(t, ms(t) / 60'000)));
            AttackRecord ended, open;
            ended.start = ended.lastGrowth = ended.lastSample = now - days(9);
            ended.end = ended.start + minutes(4);
            ended.blocked = 420;
            open.start = open.lastGrowth = open.lastSample = now - minutes(2);
            open.blocked = 35;
            QVERIFY(store.saveAttack(address, ended));
            QVERIFY(store.saveAttack(otherAddress, open));
        }
        const QStringList kept = contents(path, {"buckets"});
        QVERIFY(kept.size() > 1000);
        {
            sqlite::Database db(path, sqlite::readWrite);
            db.exec("DROP TABLE buckets; DROP TABLE phone_gaps; PRAGMA user_version = 1");
            sqlite::Statement schema(db, "SELECT sql FROM sqlite_schema WHERE sql IS NOT NULL ORDER BY name", false);
            QStringList tables;
            while (schema.step())
                tables << QString::fromStdString(schema.text(0));
            QCOMPARE(tables.join('\n'), QString::fromLatin1(firstSchema));
        }
        const QStringList before = contents(path, firstTables);
        QVERIFY(before.size() > 45'000);

        SqliteHistoryStore store(path, log, clock);
        store.open();
        QCOMPARE(userVersion(path), 3);
        QCOMPARE(contents(path, firstTables), before);
        QCOMPARE(contents(path, {"buckets"}), kept);
        QCOMPARE(contents(path, {"phone_gaps"}), QStringList());
        sameAsAFullRead(path, store, now, "after the upgrade");
        QCOMPARE(store.openAttack(otherAddress)->blocked, 35);

        // It goes on as any file of the store: samples, kept buckets and series.
        HistoryTime later = now;
        for (std::int64_t k = 0; k < 3 * 720; ++k) {
            later += seconds(5);
            QVERIFY(store.recordSample(address, sampleAt(later, k)));
        }
        sameAsAFullRead(path, store, later, "three hours later");
        QVERIFY(store.recordPhoneGap(address, {later, later + seconds(3)}));
        QCOMPARE(store.phoneGaps(address, later, later + seconds(3)).size(), std::size_t(1));
        QCOMPARE(log.qlines(), QStringList());
    }

    // A file of the second schema (the kept buckets, no phone's gaps): opened, it keeps the
    // phone's gaps from then on, its data as it was.
    void aSecondVersionFileGetsThePhonesGaps()
    {
        QTemporaryDir dir;
        const std::string path = file(dir);
        const HistoryTime now = utc(2026, 3, 10, 14, 7, 3);
        {
            SqliteHistoryStore store(path, log, clock);
            for (std::int64_t k = 0; k < 100; ++k)
                QVERIFY(store.recordSample(address, sampleAt(now + seconds(5 * k), k)));
        }
        {
            sqlite::Database db(path, sqlite::readWrite);
            db.exec("DROP TABLE phone_gaps; PRAGMA user_version = 2");
        }
        const QStringList before = contents(path, firstTables + QStringList{"buckets"});
        SqliteHistoryStore store(path, log, clock);
        const PhoneGap gap{now + seconds(500), now + seconds(501)};
        QVERIFY(store.recordPhoneGap(address, gap));
        QCOMPARE(userVersion(path), 3);
        QCOMPARE(contents(path, firstTables + QStringList{"buckets"}), before);
        QCOMPARE(store.phoneGaps(address, now, now + hours(1)), std::vector<PhoneGap>{gap});
        QCOMPARE(log.qlines(), QStringList());
    }

    void aFileOfANewerSchemaIsLeftAlone()
    {
        QTemporaryDir dir;
        const std::string path = file(dir);
        {
            SqliteHistoryStore store(path, log, clock);
            QVERIFY(store.recordSample(address, sampleAt(utc(2026, 3, 10), 1)));
        }
        {
            sqlite::Database db(path, sqlite::readWrite);
            db.exec("PRAGMA user_version = 4");
        }
        const QStringList before = contents(path, firstTables);
        SqliteHistoryStore store(path, log, clock);
        QVERIFY(store.recordSample(address, sampleAt(utc(2026, 3, 11), 2)));
        QCOMPARE(store.currentPath(), std::string());
        QCOMPARE(log.lines.size(), std::size_t(1));
        QVERIFY2(
            log.qlines()[0].contains("written by a newer version of the app (schema 4)"), qPrintable(log.qlines()[0]));
        QCOMPARE(userVersion(path), 4);
        QCOMPARE(contents(path, firstTables), before);
    }

    // The same samples and attacks written in a batch and one by one: the same rows in every
    // table, kept buckets included; what a batch wrote reads back before it ends.
    void aBatchLeavesTheFileAsSamplesOneByOne()
    {
        QTemporaryDir dir;
        const HistoryTime now = utc(2026, 3, 10, 14, 7, 3);
        const auto write = [&](HistoryStore& store, const std::function<void()>& midway) {
            std::int64_t i = 0;
            for (HistoryTime t = now - days(3); t <= now; t += seconds(20), ++i) {
                if (t >= now - days(2) && t < now - days(2) + minutes(50))
                    continue;
                QVERIFY(store.recordSample(i % 5 ? address : otherAddress, sampleAt(t, i, i % 400 > 20)));
                if (i == 6000) {
                    AttackRecord attack;
                    attack.start = attack.lastGrowth = attack.lastSample = t;
                    attack.blocked = 64;
                    QVERIFY(store.saveAttack(address, attack));
                    midway();
                }
            }
        };
        const std::string single = file(dir, "single.sqlite"), batched = file(dir, "batched.sqlite");
        {
            SqliteHistoryStore store(single, log, clock);
            write(store, [] {});
        }
        {
            SqliteHistoryStore store(batched, log, clock);
            SqliteHistoryStore::Batch batch(store);
            write(store, [&] {
                QCOMPARE(store.openAttack(address)->blocked, 64);
                QCOMPARE(store.samples(address, now - days(3), now).back().time, now - days(3) + seconds(20 * 5999));
            });
        }
        QCOMPARE(contents(batched, firstTables + QStringList{"buckets"}),
            contents(single, firstTables + QStringList{"buckets"}));
        QCOMPARE(log.qlines(), QStringList());
    }
};

QTEST_GUILESS_MAIN(HistorySeriesTest)

#include "tst_history_series.moc"
