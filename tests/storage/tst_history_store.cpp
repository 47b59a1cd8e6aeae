// The SQLite history store on real files: what a sample keeps, exact address keys, the
// retention and the aggregates over a simulated month, the chart series, attacks across
// restarts, a process killed while writing (while the log is copied too), the log copied
// on the store's own thread, reads off the UI thread, unusable files and failing writes.
#include "TestPlatform.h"

#include "sqlite/Database.h"
#include "storage/SqliteHistoryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace brimwall;
using namespace brimwall::testing;
using namespace std::chrono;
using storage::SqliteHistoryStore;

namespace {

const Text address = u"203.0.113.7:25565";

// The clock time is what remains after the whole days are taken off. Flooring, not truncating,
// keeps the remainder from going negative for a time before 1970. Milliseconds are dropped, so
// tests that care about them compare the time itself.
QString hms(HistoryTime t)
{
    const auto secs = floor<seconds>(t);
    const hh_mm_ss<seconds> x(secs - floor<days>(secs));
    return QString::asprintf(
        "%02d:%02d:%02d", int(x.hours().count()), int(x.minutes().count()), int(x.seconds().count()));
}

// Gives the path as bytes in the file system's encoding, the form the store and sqlite::Database
// are opened with here. The name may hold a folder, as in unusablePlaceKeepsHistoryInMemory. Code
// that goes back to Qt's file classes has to undo this with QFile::decodeName.
std::string file(const QTemporaryDir& dir, const char* name = "history.sqlite")
{
    return QFile::encodeName(dir.filePath(QString::fromLatin1(name))).toStdString();
}

// A dash stands for no value, so a missing figure and a zero give different text when samples and
// summaries are compared.
QString describe(const Count& c) { return c ? QString::number(*c) : QStringLiteral("-"); }

// Joins the sample into one line, so that a failed QCOMPARE shows every figure of both sides at
// once. The time in it goes down to seconds only.
QString describe(const HistorySample& s)
{
    return QStringList{hms(s.time), s.online ? "on" : "off", describe(s.playersOnline), describe(s.playersMax),
        describe(s.blacklisted), describe(s.whitelisted), describe(s.globalBlacklisted), describe(s.globalWhitelisted),
        describe(s.serversUsing), describe(s.topBlacklistSize), describe(s.topWhitelistSize)}
        .join(' ');
}

QString integrity(const std::string& path)
{
    sqlite::Database db(path, sqlite::readWrite);
    sqlite::Statement check(db, "PRAGMA integrity_check", false);
    QStringList out;
    while (check.step())
        out << QString::fromStdString(check.text(0));
    return out.join('\n');
}

// Counts the write-ahead log too, because recent pages may still be there and not in the main
// file. QFileInfo gives 0 for a file that does not exist, so a missing log adds nothing.
qint64 bytesOnDisk(const std::string& path)
{
    const QString p = QFile::decodeName(QByteArray::fromStdString(path));
    return QFileInfo(p).size() + QFileInfo(p + "-wal").size();
}

// A month's pattern, one sample every 5 s from `start`: the figures vary within each
// minute, some are not whole numbers now and then, and the server is sometimes offline.
HistorySample monthSample(HistoryTime start, std::int64_t i)
{
    // The sample depends on nothing but start and i, so a test can compute again what was written
    // long after the store has dropped it.
    HistorySample s;
    s.time = start + seconds(5 * i);
    // Offline at i = 0, 97, 194 and so on, about once in eight minutes. Those samples carry no
    // player figures but keep the list figures.
    s.online = i % 97 != 0;
    // Runs through 20 to 50 in jumps: i = 1 gives 27, i = 5 gives 24 (35 % 31 = 4). The 12 samples
    // of a minute thus differ, and the last one need not be the lowest or the highest.
    if (s.online)
        s.playersOnline = 20 + (i * 7) % 31;
    if (s.online)
        s.playersMax = 500;
    s.blacklisted = 1000 + i / 10;
    // Left out at each multiple of 13, so some minutes have a figure missing while the server is
    // online.
    if (i % 13 != 0)
        s.whitelisted = 40 + i % 3;
    // Grows with each sample, so within a minute the last value is also the highest.
    s.globalBlacklisted = 9'000'000 + i;
    s.globalWhitelisted = 310'000 + i / 100;
    s.serversUsing = 58;
    s.topBlacklistSize = 1'200'000 + i / 10;
    s.topWhitelistSize = 77'000;
    return s;
}

// The child of killedWhileWriting: writes samples until it is killed, saying which.
int writeUntilKilled(const char* path, int checkpointPages)
{
    RecordingLog log;
    FakeClock clock;
    // The page count comes from the parent's data row: a low one makes the store copy its log
    // often, so that the kill is likely to land in a copy.
    SqliteHistoryStore store(path, log, clock, checkpointPages);
    const HistoryTime start = utc(2026, 3, 1);
    // There is no end condition: the loop stops when the process is killed, or returns 3 when a
    // sample is refused, which the parent sees as a normal exit and fails on.
    for (std::int64_t i = 0;; ++i) {
        HistorySample s = monthSample(start, i);
        if (!store.recordSample(address, s))
            return 3;
        // The same id is used in each round, with a growing blocked count and no end, so the
        // parent can look the attack up with openAttack and compare blocked with the last number
        // it read.
        AttackRecord attack;
        attack.id = 1;
        attack.start = start;
        attack.lastGrowth = attack.lastSample = s.time;
        attack.blocked = i;
        store.saveAttack(address, attack);
        // Printed after both writes, so a number that reaches the parent stands for a sample the
        // store has already reported as written.
        std::printf("%lld\n", static_cast<long long>(i));
        // Output to a pipe is buffered in blocks. Without the flush the numbers would arrive late
        // and in bulk, and the parent would learn too little about how far the writer had come.
        std::fflush(stdout);
    }
}

} // namespace

// Each test opens one or more SqliteHistoryStore objects on a temporary folder of its own, writes
// through the public interface and reads back, often through a second store on the same file. The
// log and the clock are shared members handed to each store; init resets both before every test
// and data row, so a test can compare the whole log. Functions ending in _data fill the rows for
// the test of the same name. Within a test the folder is declared before the store, so the store
// closes before the folder is deleted. One test needs a second process, which is this same program
// started with a special argument.
class HistoryStoreTest : public QObject {
    Q_OBJECT

    RecordingLog log;
    FakeClock clock;

private slots:
    void init()
    {
        log.lines.clear();
        // The names of files moved aside carry this moment: 03:04:05 on 30 December appears as
        // 20261230T030405Z in the tests on damaged files.
        clock.setUtc(2026, 12, 30, 3, 4, 5);
    }

    // The nine values stand in the order of the pointer array in the test, from playersOnline to
    // topWhitelistSize; the two lists have to be changed together.
    void sampleKeepsEveryFigure_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<QList<qint64>>("values"); // -1: none
        QTest::newRow("all figures") << true << QList<qint64>{12, 500, 17, 4, 90210, 311, 58, 1200, 77};
        QTest::newRow("offline, no players") << false << QList<qint64>{-1, -1, 17, 4, 90210, 311, 58, 1200, 77};
        QTest::newRow("none at all") << true << QList<qint64>{-1, -1, -1, -1, -1, -1, -1, -1, -1};
        QTest::newRow("zeros are values") << true << QList<qint64>{0, 0, 0, 0, 0, 0, 0, 0, 0};
        // The -1 in third place still means no value here, so the blacklist figure is left out; -2
        // and INT64_MIN are the negative values that get stored.
        QTest::newRow("64-bit extremes") << true << QList<qint64>{INT64_MAX, INT64_MIN, -1, 1, -2, 3, INT64_MAX, 0, 0};
    }
    // Writes one sample with one store, closes it and reads with another, so the figures compared
    // have been through the file and not just through memory.
    void sampleKeepsEveryFigure()
    {
        QFETCH(bool, online);
        QFETCH(QList<qint64>, values);
        QTemporaryDir dir;
        HistorySample s;
        // The odd 123 ms would be lost if times were kept in whole seconds. The description of the
        // sample would not show it, hence the separate check of the time below.
        s.time = utc(2026, 5, 1, 10, 0, 0) + milliseconds(123);
        s.online = online;
        // Pointers into s let one loop fill all nine figures from the row. A figure whose value is
        // -1 is not touched and stays without a value.
        Count* fields[] = {&s.playersOnline, &s.playersMax, &s.blacklisted, &s.whitelisted, &s.globalBlacklisted,
            &s.globalWhitelisted, &s.serversUsing, &s.topBlacklistSize, &s.topWhitelistSize};
        for (int i = 0; i < 9; ++i)
            if (values[i] != -1)
                *fields[i] = values[i];
        {
            SqliteHistoryStore store(file(dir), log, clock);
            QVERIFY(store.recordSample(address, s));
        }
        SqliteHistoryStore reopened(file(dir), log, clock);
        const auto read = reopened.samples(address, s.time - seconds(1), s.time + seconds(1));
        QCOMPARE(read.size(), std::size_t(1));
        QCOMPARE(describe(read[0]), describe(s));
        QCOMPARE(read[0].time, s.time); // to the millisecond
        QCOMPARE(log.qlines(), QStringList());
    }

    void addressesAreExactKeys()
    {
        QTemporaryDir dir;
        SqliteHistoryStore store(file(dir), log, clock);
        // Case, a lone surrogate against U+FFFD, the empty text and a trailing space all
        // differ; quotes, SQL and wildcards are plain keys too (the address is bound, never
        // written into a statement).
        const std::vector<Text> keys{u"a.example:1", u"A.EXAMPLE:1", Text(u"x\xD800"), Text(u"x\xFFFD"), u"",
            u"a.example:1 ", u"3.3.3.3:3','sp1':'a", u"x'); DROP TABLE samples; --", u"a.example:%", u"_.example:1"};
        // All keys get a sample at the same time, and the blacklist figure holds the key's index.
        // Two keys taken for one would therefore show as a wrong index or a wrong number of
        // samples.
        for (std::size_t i = 0; i < keys.size(); ++i) {
            HistorySample s;
            s.time = utc(2026, 5, 1);
            s.blacklisted = std::int64_t(i);
            QVERIFY(store.recordSample(keys[i], s));
        }
        // Reading starts when all keys are written, so a later key that replaced an earlier one's
        // sample would be noticed.
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const auto read = store.samples(keys[i], utc(2026, 4, 30), utc(2026, 5, 2));
            QCOMPARE(read.size(), std::size_t(1));
            QCOMPARE(read[0].blacklisted, Count(std::int64_t(i)));
        }
        // An address that was never written gives empty results and no error.
        QVERIFY(store.samples(u"unknown", utc(2026, 4, 30), utc(2026, 5, 2)).empty());
        QVERIFY(store.series(u"unknown", Metric::blacklisted, utc(2026, 4, 30), utc(2026, 5, 2), 300).points.empty());
    }

    // A month and two days of 5 s samples through the public interface, on a virtual
    // clock: the raw samples cover exactly the last 48 h, the aggregates the last 30 days,
    // each minute's aggregate is the min, max and last of its samples, and the file stops
    // growing once both are full.
    void retentionOverAMonth()
    {
        QTemporaryDir dir;
        const std::string path = file(dir);
        SqliteHistoryStore store(path, log, clock);
        const HistoryTime start = utc(2026, 1, 1);
        // 17,280 samples a day, so the 33 days below make 570,240 calls of recordSample.
        const std::int64_t perDay = 86400 / 5;
        // The early attack ends at 03:02 on the first day and is beyond the 30 days by the end.
        // The late one, saved on day 25, is then about eight days old and has to stay.
        AttackRecord early, late;
        early.start = early.lastGrowth = early.lastSample = start + hours(3);
        early.end = early.start + minutes(2);
        qint64 sizeAfter31Days = 0;
        std::int64_t i = 0;
        for (; i < 33 * perDay; ++i) {
            QVERIFY(store.recordSample(address, monthSample(start, i)));
            if (i == 0)
                QVERIFY(store.saveAttack(address, early));
            if (i == 25 * perDay) {
                late.start = late.lastGrowth = late.lastSample = start + days(25);
                late.end = late.start + minutes(1);
                QVERIFY(store.saveAttack(address, late));
            }
            // By day 31 both the 48 hours and the 30 days have filled up, so this size is the one
            // the file should keep from then on.
            if (i == 31 * perDay)
                sizeAfter31Days = bytesOnDisk(path);
        }
        // The loop leaves i one past the last sample, so this is 33 days after the start less 5 s:
        // 23:59:55 on 2 February.
        const HistoryTime now = monthSample(start, i - 1).time;
        QCOMPARE(log.qlines(), QStringList());

        // Raw: pruned at most a minute late, never early.
        const auto raw = store.samples(address, start, now);
        QVERIFY(!raw.empty());
        // Upper bound: with samples 5 s apart, the oldest one left may be at most one step inside
        // the 48 hours, otherwise something was dropped too early.
        QVERIFY2(raw.front().time <= now - history::rawRetention + seconds(5), qPrintable(hms(raw.front().time)));
        // Lower bound: the oldest sample may be up to two minutes past its time, which leaves room
        // for pruning that does not happen at every sample.
        QVERIFY2(raw.front().time > now - history::rawRetention - minutes(2), qPrintable(hms(raw.front().time)));
        QCOMPARE(raw.back().time, now);
        // The count follows from the span when no sample is missing in between: exactly 48 h would
        // give 172,800 / 5 + 1 = 34,561.
        QCOMPARE(raw.size(), std::size_t((raw.back().time - raw.front().time) / seconds(5) + 1));

        // Aggregates: one-minute buckets over everything there is.
        const Series all = store.series(address, Metric::blacklisted, start, now, 100'000);
        QCOMPARE(all.resolution, Series::Resolution::minutes);
        QCOMPARE(all.bucketWidth, milliseconds(minutes(1)));
        QVERIFY(all.points.front().start <= now - history::aggregateRetention + minutes(1));
        QVERIFY(all.points.front().start > now - history::aggregateRetention - minutes(2));
        QCOMPARE(all.points.back().start, floor<minutes>(now));

        // A minute of day 10, long after its raw samples went, against its samples.
        const HistoryTime minute = start + days(10) + hours(7) + minutes(13);
        // Index of the minute's first sample: ten days are 172,800 samples and 7 h 13 min are
        // 5,196 more, so 177,996.
        const std::int64_t first = (minute - start) / seconds(5);
        for (Metric metric : {Metric::online, Metric::playersOnline, Metric::whitelisted, Metric::globalBlacklisted}) {
            Count lo, hi, last;
            // Builds the expected figures from samples with a value only. For whitelisted the
            // first one, 177,996, is a multiple of 13 and has none, so eleven samples count, with
            // 40 as the lowest and 42 as the highest and last.
            for (std::int64_t k = first; k < first + 12; ++k)
                if (const Count v = monthSample(start, k).value(metric)) {
                    lo = lo ? std::min(*lo, *v) : *v;
                    hi = hi ? std::max(*hi, *v) : *v;
                    last = v;
                }
            // The range ends at second 59 because its end is included: one second more would also
            // take in the bucket of the next minute, and there would be two points.
            const Series one = store.series(address, metric, minute, minute + seconds(59), 300);
            QCOMPARE(one.resolution, Series::Resolution::minutes);
            QCOMPARE(one.points.size(), std::size_t(1));
            QCOMPARE(one.points[0].start, minute);
            QCOMPARE(Count(one.points[0].min), lo);
            QCOMPARE(Count(one.points[0].max), hi);
            QCOMPARE(Count(one.points[0].last), last);
        }

        // Ended attacks go with the aggregates.
        const auto attacks = store.attacks(address, 10);
        QCOMPARE(attacks.size(), std::size_t(1));
        QCOMPARE(attacks[0].start, late.start);

        const qint64 size = bytesOnDisk(path);
        qInfo("history of one server after 33 days: %lld bytes (after 31 days: %lld)", size, sizeAfter31Days);
        // A rough ceiling of 10 MiB for one server's full history; the comparison below is the one
        // that detects slow growth.
        QVERIFY2(size < 10 * 1024 * 1024, qPrintable(QString::number(size)));
        // Allows 5 % over the size at day 31, as free pages and the log's length vary. The product
        // comes before the division so that integer arithmetic loses almost nothing.
        QVERIFY2(size <= sizeAfter31Days * 21 / 20, qPrintable(QString("%1 > %2").arg(size).arg(sizeAfter31Days)));
    }

    // Each row is a query on the one history that series() seeds. A points value of 0 means that
    // the number of points is not compared.
    void series_data()
    {
        QTest::addColumn<int>("metric");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("buckets");
        QTest::addColumn<bool>("raw");
        QTest::addColumn<int>("widthSeconds");
        QTest::addColumn<QStringList>("breaks"); // starts of the points with gapBefore
        QTest::addColumn<QString>("spike");      // "start/min" of the point holding the spike; "" none
        QTest::addColumn<QString>("summary");    // current min max
        QTest::addColumn<int>("points");

        const int players = int(Metric::playersOnline);
        const int blacklisted = int(Metric::blacklisted);
        // Buckets are aligned to multiples of their width since the epoch, so a 13 s bucket
        // of 00:40:20 starts at 00:40:10. The first sample ever has nothing before it: a break.
        QTest::newRow("players over 2 h, one sample a bucket")
            << players << "00:00:00"
            << "01:59:55" << 1441 << true << 5 << QStringList{"00:00:00", "00:40:20", "01:10:00", "01:30:45"}
            << "00:20:00/400"
            << "50 50 400" << 1366;
        // An hour in 300 buckets would be 12 s each, but both ends of the range count, so 12 s
        // buckets would touch 301 of them. The next whole second, 13, fits. The spike at 00:20:00
        // lies before the range, so the maximum is 50.
        QTest::newRow("players over 1 h in 300 buckets")
            << players << "00:30:00"
            << "01:30:00" << 300 << true << 13 << QStringList{"00:40:10", "01:09:51"} << ""
            << "50 50 50" << 255;
        // The figures come from 1000 + s / 5: 00:30:00 is second 1800 and gives 1360, 01:30:00 is
        // second 5400 and gives 2080. That last sample is an offline one, yet it supplies the
        // current value.
        QTest::newRow("blacklist over 1 h: offline is no break for it")
            << blacklisted << "00:30:00"
            << "01:30:00" << 300 << true << 13 << QStringList{"00:40:10", "01:09:51"} << ""
            << "2080 1360 2080" << 0;
        // Four hours in 20 buckets would be 12 minutes, but the included end makes it 13, so the
        // first aligned bucket starts at 23:59:00 the day before. The spike shares the bucket from
        // 00:12:00 with samples of 50. The five-minute hole lies inside the bucket from 01:04:00
        // to 01:17:00 and still marks it as a break.
        QTest::newRow("players over 4 h in 20 buckets: minutes, where 20 s is no break")
            << players << "00:00:00"
            << "04:00:00" << 20 << false << 780 << QStringList{"23:59:00", "01:04:00"} << "00:12:00/50"
            << "50 50 400" << 10;
        // With no samples, current, min and max have no value and show as dashes; the width is
        // worked out from the range all the same.
        QTest::newRow("a range with nothing in it") << players << "05:00:00"
                                                    << "06:00:00" << 300 << true << 13 << QStringList{} << ""
                                                    << "- - -" << 0;
    }
    // On a seeded history of 00:00:00 to 01:59:55, one sample every 5 s, players 50 and a
    // one-sample spike of 400 at 00:20:00; missing: 00:40:05 to 00:40:15 (a 20 s gap),
    // 00:50:05 to 00:50:10 (15 s: no gap), 01:05:00 to 01:09:55 (5 min); offline 01:30:00
    // to 01:30:40 (no players). The blacklist grows by 1 a sample.
    void series()
    {
        QFETCH(int, metric);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, buckets);
        QFETCH(bool, raw);
        QFETCH(int, widthSeconds);
        QFETCH(QStringList, breaks);
        QFETCH(QString, spike);
        QFETCH(QString, summary);
        QFETCH(int, points);

        QTemporaryDir dir;
        SqliteHistoryStore store(file(dir), log, clock);
        const HistoryTime day = utc(2026, 7, 1);
        // The first two holes include both ends, the third leaves out its upper one. Samples at
        // 00:40:00 and 00:40:20 are thus neighbours 20 s apart, those at 00:50:00 and 00:50:15
        // only 15 s apart, which lies on the other side of what counts as a gap.
        const auto missing = [](int s) {
            return (s >= 40 * 60 + 5 && s <= 40 * 60 + 15) || (s >= 50 * 60 + 5 && s <= 50 * 60 + 10)
                || (s >= 65 * 60 && s < 70 * 60);
        };
        for (int s = 0; s < 2 * 3600; s += 5) {
            if (missing(s))
                continue;
            HistorySample sample;
            sample.time = day + seconds(s);
            // Nine samples, 01:30:00 to 01:30:40, are offline. They are still recorded, with a
            // blacklist figure but no players, so one metric has a gap where the other has none.
            sample.online = !(s >= 90 * 60 && s <= 90 * 60 + 40);
            if (sample.online)
                sample.playersOnline = s == 20 * 60 ? 400 : 50;
            // Taken from the time and not from a counter, so the figure jumps over a hole: 1480 at
            // 00:40:00, then 1484 at 00:40:20.
            sample.blacklisted = 1000 + s / 5;
            QVERIFY(store.recordSample(address, sample));
        }
        const auto at = [&](const QString& t) {
            const QTime time = QTime::fromString(t, "HH:mm:ss");
            return day + seconds(time.msecsSinceStartOfDay() / 1000);
        };

        const Series series = store.series(address, Metric(metric), at(from), at(to), buckets);
        QCOMPARE(series.resolution == Series::Resolution::raw, raw);
        QCOMPARE(series.bucketWidth, milliseconds(seconds(widthSeconds)));
        // The bucket count is a hard limit, also when aligning the buckets makes the range touch
        // one more.
        QVERIFY(series.points.size() <= std::size_t(buckets));
        if (points)
            QCOMPARE(series.points.size(), std::size_t(points));
        QStringList seenBreaks;
        QString seenSpike;
        for (std::size_t i = 0; i < series.points.size(); ++i) {
            const SeriesPoint& p = series.points[i];
            QVERIFY(p.min <= p.last && p.last <= p.max);
            // An aligned first bucket may begin before the range, but by less than one width, as
            // 23:59:00 does for a range from midnight.
            QVERIFY(p.start > at(from) - series.bucketWidth && p.start <= at(to));
            // lastAt is a time inside the point's own bucket, so it lies before the start of the
            // next one.
            QVERIFY(p.lastAt >= p.start && p.lastAt < p.start + series.bucketWidth);
            // The remainder of the start since the epoch is zero for every width, 13 s included,
            // which keeps bucket edges in place when the range moves.
            QCOMPARE(p.start.time_since_epoch() % series.bucketWidth, HistoryTime::duration::zero());
            // Strictly rising starts also rule out two points for the same bucket.
            if (i)
                QVERIFY(p.start > series.points[i - 1].start);
            if (p.gapBefore)
                seenBreaks << hms(p.start);
            // The lowest value beside the 400 tells whether the spike has a bucket to itself: 400
            // in the 5 s buckets, 50 where ordinary samples share it.
            if (p.max == 400)
                seenSpike = hms(p.start) + "/" + QString::number(p.min);
        }
        QCOMPARE(seenBreaks, breaks);
        QCOMPARE(seenSpike, spike);
        QCOMPARE(
            QStringList({describe(series.current), describe(series.min), describe(series.max)}).join(' '), summary);
    }

    // A gap of the phone's: the first sample after it is drawn as after any gap, between
    // raw samples however short it was, between minutes where it spans a whole minute; it
    // reads back, and holds across a restart.
    void phonesGaps_data()
    {
        QTest::addColumn<QString>("gap");        // "from-to", seconds after 00:00:00
        QTest::addColumn<QString>("missing");    // samples not taken, "from-to" in seconds; "" none
        QTest::addColumn<bool>("restart");       // the store opened again between the gap and the next sample
        QTest::addColumn<QStringList>("raw");    // breaks of the players over 00:00-00:10 in 5 s buckets
        QTest::addColumn<QStringList>("minute"); // breaks over 00:00-05:00 in minutes
        // The samples lie at 300 s and 305 s, so none is missing. The break goes to the one at
        // 00:05:05; the minute from 00:05:00 has samples on both sides of the gap and gets no
        // break.
        QTest::newRow("a blip between two samples")
            << "301-304"
            << "" << false << QStringList{"00:00:00", "00:05:05"} << QStringList{"00:00:00"};
        // The last sample before the gap is at 00:03:30 and the next at 00:05:10, which leaves the
        // whole minute from 00:04:00 empty and within the gap. The following minute is therefore
        // marked.
        QTest::newRow("a minute and more without samples")
            << "210-310"
            << "215-305" << false << QStringList{"00:00:00", "00:05:10"} << QStringList{"00:00:00", "00:05:00"};
        // The same samples as in the row above but no recorded gap: 100 s between raw samples is a
        // break by itself, while a single empty minute is not.
        QTest::newRow("the same without the phone's word: no break between minutes")
            << ""
            << "215-305" << false << QStringList{"00:00:00", "00:05:10"} << QStringList{"00:00:00"};
        QTest::newRow("across a restart")
            << "301-304"
            << "" << true << QStringList{"00:00:00", "00:05:05"} << QStringList{"00:00:00"};
        // The gap ends at second 105, exactly when a sample is taken. That sample counts as the
        // first one after the gap.
        QTest::newRow("a gap that ends as a sample is taken")
            << "101-105"
            << "" << false << QStringList{"00:00:00", "00:01:45"} << QStringList{"00:00:00"};
    }
    // Records three hours of samples in time order and reports the gap just before the first
    // sample at or after its end, as it would be learned in real use. The breaks are then read at
    // both resolutions.
    void phonesGaps()
    {
        QFETCH(QString, gap);
        QFETCH(QString, missing);
        QFETCH(bool, restart);
        QFETCH(QStringList, raw);
        QFETCH(QStringList, minute);

        QTemporaryDir dir;
        // Held by pointer so that it can be replaced in the middle of the loop for the restart
        // rows.
        auto store = std::make_unique<SqliteHistoryStore>(file(dir), log, clock);
        const HistoryTime day = utc(2026, 7, 1);
        const auto span = [](const QString& text) {
            return std::make_pair(text.section('-', 0, 0).toInt(), text.section('-', 1, 1).toInt());
        };
        const bool hasGap = !gap.isEmpty();
        const auto [gapFrom, gapTo] = hasGap ? span(gap) : std::make_pair(-1, -1);
        // With nothing missing the range runs from -1 to -2, which is empty, so the test in the
        // loop skips no sample.
        const auto [missFrom, missTo] = missing.isEmpty() ? std::make_pair(-1, -2) : span(missing);
        bool told = false;
        for (int sec = 0; sec <= 3 * 3600; sec += 5) {
            if (sec >= missFrom && sec <= missTo)
                continue;
            // told makes sure the gap is recorded once, although every later sample also satisfies
            // the time condition.
            if (hasGap && !told && sec >= gapTo) {
                QVERIFY(store->recordPhoneGap(address, {day + seconds(gapFrom), day + seconds(gapTo)}));
                told = true;
                // The new store is built before the assignment destroys the old one, so for a
                // moment both have the file open.
                if (restart)
                    store = std::make_unique<SqliteHistoryStore>(file(dir), log, clock);
            }
            HistorySample sample;
            sample.time = day + seconds(sec);
            sample.online = true;
            sample.playersOnline = 50;
            QVERIFY(store->recordSample(address, sample));
        }
        const auto breaks = [](const Series& series) {
            QStringList out;
            for (const SeriesPoint& p : series.points)
                if (p.gapBefore)
                    out << hms(p.start);
            return out;
        };
        // 121 buckets because both ends count: ten minutes hold 120 steps of 5 s and one more
        // bucket for the sample at the end. With 120 the width would have to grow beyond 5 s.
        const Series rawSeries = store->series(address, Metric::playersOnline, day, day + minutes(10), 10 * 12 + 1);
        QCOMPARE(rawSeries.bucketWidth, milliseconds(seconds(5)));
        QCOMPARE(breaks(rawSeries), raw);
        // 181 buckets for three hours in minutes, again one more than the steps, to hold the
        // minute that starts at the very end.
        const Series minuteSeries = store->series(address, Metric::playersOnline, day, day + hours(3), 181);
        QCOMPARE(minuteSeries.resolution, Series::Resolution::minutes);
        QCOMPARE(breaks(minuteSeries), minute);
        // The gap has to come back with the exact bounds it was recorded with, also after a
        // restart.
        if (hasGap)
            QCOMPARE(store->phoneGaps(address, day, day + hours(1)),
                (std::vector<PhoneGap>{{day + seconds(gapFrom), day + seconds(gapTo)}}));
        // A range that does not touch the gap gives none.
        QCOMPARE(store->phoneGaps(address, day + hours(2), day + hours(3)), std::vector<PhoneGap>{});
        QCOMPARE(log.qlines(), QStringList());
    }

    // Saves one ended and one open attack, then opens the file with a new store, which has to find
    // the open one, update it and list them all.
    void attacksSurviveRestarts()
    {
        QTemporaryDir dir;
        AttackRecord first, second;
        {
            SqliteHistoryStore store(file(dir), log, clock);
            first.start = utc(2026, 6, 1, 10);
            first.lastGrowth = first.start + seconds(40);
            first.lastSample = first.start + seconds(60);
            // The end equals the last growth and lies 20 s before the last sample, so a mix-up
            // between the end and the last sample would show after the restart.
            first.end = first.lastGrowth;
            first.blocked = 640;
            first.peakRate = 1200;
            first.playersBefore = 48;
            first.playersLowest = 11;
            QVERIFY(store.saveAttack(address, first));
            // saveAttack takes the record by reference and fills in the id of a new one. The
            // caller has to keep that id for later saves of the same attack.
            QVERIFY(first.id != 0);
            second.start = utc(2026, 6, 1, 12);
            second.lastGrowth = second.lastSample = second.start + seconds(10);
            second.blocked = 25;
            QVERIFY(store.saveAttack(address, second));
            QVERIFY(store.saveAttack(u"another:1", second = AttackRecord(second)) && second.id != 0);
        }
        SqliteHistoryStore store(file(dir), log, clock);
        // The new store has seen no attack itself, so what it returns comes from the file. The
        // ended attack is not a candidate.
        const auto open = store.openAttack(address);
        QVERIFY(open);
        QCOMPARE(open->start, second.start);
        QVERIFY(open->isOpen());

        AttackRecord growing = *open;
        growing.blocked = 300;
        // Setting an end closes the attack; before this the record had none.
        growing.end = growing.lastSample = growing.lastGrowth = growing.start + seconds(90);
        QVERIFY(store.saveAttack(address, growing));
        // The id stays the same, so the save changed the existing entry. A new entry would also
        // make the list below one longer.
        QCOMPARE(growing.id, open->id);
        QVERIFY(!store.openAttack(address));

        const auto list = store.attacks(address, 10);
        QCOMPARE(list.size(), std::size_t(2)); // the other address's stays apart
        QCOMPARE(list[0].id, growing.id);      // newest first
        QCOMPARE(list[0].blocked, 300);
        QCOMPARE(list[1].start, first.start);
        QCOMPARE(list[1].end, first.end);
        QCOMPARE(list[1].lastGrowth, first.lastGrowth);
        QCOMPARE(list[1].lastSample, first.lastSample);
        QCOMPARE(list[1].peakRate, 1200);
        QCOMPARE(list[1].playersBefore, Count(48));
        QCOMPARE(list[1].playersLowest, Count(11));
        // The second argument limits how many attacks are returned.
        QCOMPARE(store.attacks(address, 1).size(), std::size_t(1));
    }

    // A writer killed at any moment leaves a file that opens, passes the integrity check
    // and holds every sample the writer had been told was written.
    void killedWhileWriting_data()
    {
        // The number of the sample the parent waits for before it kills the writer. Samples 0 to
        // 11 fill the first minute, so with 13 the second minute has already begun.
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("checkpointPages");
        // After the first roll-over of a minute, across a checkpoint (every 1000 pages).
        QTest::newRow("early") << 13 << 1000;
        QTest::newRow("mid") << 700 << 1000;
        QTest::newRow("later") << 2500 << 1000;
        // The log copied by the store's thread every few samples, and by the writer catching
        // up: killed in the middle of one, most likely.
        QTest::newRow("while the log is copied") << 3000 << 20;
    }
    void killedWhileWriting()
    {
        QFETCH(int, after);
        QFETCH(int, checkpointPages);
        QTemporaryDir dir;
        const std::string path = file(dir);
        // The child is this same test program; its first argument sends main to writeUntilKilled
        // in place of the tests.
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--write-until-killed"), QFile::decodeName(QByteArray::fromStdString(path)),
                QString::number(checkpointPages)});
        QVERIFY(child.waitForStarted());
        // -1 means that no number has been read yet, so written + 1 is the count of samples known
        // to be stored.
        qint64 written = -1;
        QByteArray pending;
        while (written < after) {
            // A child that has stopped is accepted as long as there is unread output. Without this
            // check an early failure would only show as a timeout.
            QVERIFY2(child.state() == QProcess::Running || child.bytesAvailable(), "the writer stopped");
            // Waits only if no whole line is buffered; otherwise the loop could sit waiting for
            // new data while the number it needs is already here.
            if (!child.canReadLine())
                QVERIFY(child.waitForReadyRead(30000));
            // Takes every complete line at hand and keeps the last number, so written may already
            // be past the one asked for.
            while (child.canReadLine())
                written = child.readLine().trimmed().toLongLong();
        }
        child.kill(); // SIGKILL
        QVERIFY(child.waitForFinished());
        // Ended by the signal. A normal exit would mean that the writer gave up by itself, and
        // then the test would have shown nothing about a kill.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        // Checked before a store opens the file, since a store replaces a file it cannot use with
        // a new one and the check would then pass on that.
        QCOMPARE(integrity(path), QStringLiteral("ok"));
        SqliteHistoryStore store(path, log, clock);
        const HistoryTime start = utc(2026, 3, 1);
        const auto samples = store.samples(address, start, start + days(1));
        // More samples than that are fine: the writer went on until the kill, and its last numbers
        // may not have been read.
        QVERIFY(samples.size() >= std::size_t(written + 1));
        // Sample number n stands at position n, so none before it is missing.
        QCOMPARE(samples[std::size_t(written)].time, start + seconds(5 * written));
        QCOMPARE(log.qlines(), QStringList()); // not moved aside
        const auto attack = store.openAttack(address);
        QVERIFY(attack);
        // The attack is saved before the number is printed, so its count is at least the last
        // number read.
        QVERIFY(attack->blocked >= written);
    }

    // The store's own thread copies the log into the file; a history in memory has none.
    void theLogIsCopiedOnTheStoresThread()
    {
        QTemporaryDir dir;
        // A low threshold of 20 pages, so that 200 samples are enough to call for a copy.
        SqliteHistoryStore store(file(dir), log, clock, 20);
        for (std::int64_t i = 0; i < 200; ++i)
            QVERIFY(store.recordSample(address, monthSample(utc(2026, 4, 1), i)));
        // The copy happens on another thread at its own pace, so the figure is polled for a few
        // seconds and not checked once.
        QTRY_VERIFY(store.logFigures().checkpoints > 0);
        SqliteHistoryStore inMemory(":memory:", log, clock);
        QVERIFY(inMemory.recordSample(address, monthSample(utc(2026, 4, 1), 0)));
        QCOMPARE(inMemory.logFigures().checkpoints, std::uint64_t(0));
        QCOMPARE(log.qlines(), QStringList());
    }

    void unusableFileIsMovedAside_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("foundAtOpen"); // else at the first statement that meets it
        QTest::newRow("garbage bytes") << "garbage" << true;
        QTest::newRow("truncated to half") << "half" << true;
        QTest::newRow("header only") << "header" << true;
        QTest::newRow("the newest pages overwritten") << "pages" << false;
    }
    void unusableFileIsMovedAside()
    {
        QFETCH(QString, damage);
        QFETCH(bool, foundAtOpen);
        QTemporaryDir dir;
        const std::string path = file(dir);
        const QString qpath = QFile::decodeName(QByteArray::fromStdString(path));
        if (damage == "garbage") {
            QFile f(qpath);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A fixed pattern, the same in each run. Its first byte is 7, whereas an SQLite file
            // starts with the text "SQLite format 3".
            QByteArray bytes(8192, '\0');
            for (int i = 0; i < bytes.size(); ++i)
                bytes[i] = char((i * 131 + 7) % 251);
            f.write(bytes);
        } else {
            {
                SqliteHistoryStore store(path, log, clock);
                for (std::int64_t i = 0; i < 3000; ++i)
                    QVERIFY(store.recordSample(address, monthSample(utc(2026, 2, 1), i)));
            } // closing checkpoints the log into the file
            // The log must be gone before the damage is done; pages still in it could otherwise
            // stand in for the damaged ones in the main file.
            QVERIFY(!QFile::exists(qpath + "-wal"));
            QFile f(qpath);
            const qint64 size = f.size();
            // Makes sure that the last tenth, which one row overwrites, is more than a sliver of a
            // page.
            QVERIFY(size > 64 * 1024);
            if (damage == "half") {
                QVERIFY(f.resize(size / 2));
            } else if (damage == "header") {
                // 100 bytes are exactly the header of an SQLite file, with nothing of the first
                // page's content after it.
                QVERIFY(f.resize(100));
            } else {
                // The newest pages, last in the file: the schema at its start reads well.
                QVERIFY(f.open(QIODevice::ReadWrite));
                f.seek(size / 10 * 9);
                // Length and offset come from the same expression, so the filling ends at the old
                // end of the file and the size does not change.
                f.write(QByteArray(size - size / 10 * 9, '\x5a'));
            }
        }
        QFile original(qpath);
        QVERIFY(original.open(QIODevice::ReadOnly));
        // Kept so that the file moved aside can be compared byte for byte with what was there
        // before the store touched it.
        const QByteArray before = original.readAll();
        original.close();
        log.lines.clear();

        SqliteHistoryStore store(path, log, clock);
        HistorySample s = monthSample(utc(2026, 12, 30), 1);
        // Met at the first write, it costs that sample; the next goes to a new file.
        QCOMPARE(store.recordSample(address, s), foundAtOpen);
        if (!foundAtOpen) {
            s = monthSample(utc(2026, 12, 30), 2);
            QVERIFY(store.recordSample(address, s));
        }
        // One sample in both cases. Where the first write failed, its time, 5 s before the second,
        // is inside this range, so a count of 1 also shows that it was not stored.
        QCOMPARE(store.samples(address, s.time - minutes(1), s.time).size(), std::size_t(1));
        // The new file takes over the old name, and the damaged one gets the new name.
        QCOMPARE(store.currentPath(), path);

        const QString aside = qpath + ".corrupt-20261230T030405Z";
        QStringList lines = log.qlines();
        // Damage met by a write logs the failed sample first. Taking that line off leaves one line
        // in all rows, the one about the move.
        if (!foundAtOpen) {
            QVERIFY(!lines.isEmpty());
            QVERIFY2(lines.takeFirst().startsWith("History: cannot record a sample: "), qPrintable(log.qlines()[0]));
        }
        QCOMPARE(lines.size(), 1);
        // Only the beginning and the end are compared, because the text in the brackets depends on
        // the error that was met.
        QVERIFY2(lines[0].startsWith("History: " + qpath + " is not a usable database ("), qPrintable(lines[0]));
        QVERIFY2(lines[0].endsWith("moved it to " + aside + " and started a new one"), qPrintable(lines[0]));
        QFile moved(aside);
        QVERIFY(moved.open(QIODevice::ReadOnly));
        QCOMPARE(moved.readAll(), before);
        QCOMPARE(integrity(path), QStringLiteral("ok"));
    }

    // read() answers what the store's own reads give, never within the call: on the store's
    // thread for a file, a turn later on the UI thread for a history in memory, or when the
    // test runs it; a server with no history has empty series.
    void readAnswersAsTheStoreReads_data()
    {
        QTest::addColumn<bool>("thread");
        QTest::addColumn<bool>("inMemory");
        QTest::newRow("a file, on the store's thread") << true << false;
        QTest::newRow("a file, run by the test") << false << false;
        QTest::newRow("memory, a turn later") << true << true;
        QTest::newRow("memory, run by the test") << false << true;
    }
    void readAnswersAsTheStoreReads()
    {
        QFETCH(bool, thread);
        QFETCH(bool, inMemory);
        QTemporaryDir dir;
        const std::string path = inMemory ? std::string(":memory:") : file(dir);
        // Declared before the store, so it still exists while the store is being destroyed and may
        // post to it.
        PostedQueue ui;
        // With the queue the answers are posted to it; without it nothing runs until the test
        // calls runReads.
        auto store = thread ? std::make_unique<SqliteHistoryStore>(path, log, clock, ui)
                            : std::make_unique<SqliteHistoryStore>(path, log, clock);
        const HistoryTime start = utc(2026, 8, 1);
        for (std::int64_t i = 0; i < 2000; ++i)
            QVERIFY(store->recordSample(address, monthSample(start, i)));
        const HistoryTime now = monthSample(start, 1999).time;
        AttackRecord closed, open;
        closed.start = closed.lastGrowth = closed.lastSample = start + minutes(10);
        closed.end = start + minutes(12);
        open.start = open.lastGrowth = open.lastSample = now - minutes(1);
        QVERIFY(store->saveAttack(address, closed));
        QVERIFY(store->saveAttack(address, open));

        // The second address has no history, so the same comparisons also cover the answer for an
        // unknown server.
        for (const Text& server : {address, Text(u"198.51.100.4:27015")}) {
            const HistoryQuery query{
                now - hours(1), now, 300, {Metric::playersOnline, Metric::globalBlacklisted}, 10, true};
            AwaitedRead read(*store, server, query);
            // Even a history in memory must not answer within the call, so a caller can finish
            // setting up before it is resumed.
            QVERIFY(!read.done);
            QCOMPARE(store->pendingReads(), std::size_t(1));
            // Loops until this read is done, since one turn of the queue need not be the one that
            // brings the answer.
            if (thread)
                while (!read.done)
                    ui.waitAndRun();
            else
                QCOMPARE(store->runReads(), 1);
            QVERIFY2(read.answer, qPrintable(read.error));
            QCOMPARE(store->pendingReads(), std::size_t(0));
            const HistoryAnswer& got = *read.answer;
            QCOMPARE(got.series.size(), std::size_t(2));
            for (std::size_t m = 0; m < 2; ++m) {
                // The direct call on the same store is the reference. Nothing is written between
                // the two reads, so any difference lies in the way the answer was made.
                const Series want = store->series(server, query.series[m], query.from, query.to, 300);
                QCOMPARE(got.series[m].bucketWidth, want.bucketWidth);
                QCOMPARE(got.series[m].points.size(), want.points.size());
                for (std::size_t k = 0; k < want.points.size(); ++k) {
                    const SeriesPoint &a = got.series[m].points[k], &b = want.points[k];
                    QVERIFY(a.start == b.start && a.lastAt == b.lastAt && a.min == b.min && a.max == b.max
                        && a.last == b.last && a.gapBefore == b.gapBefore);
                }
                QCOMPARE(got.series[m].current, want.current);
            }
            QVERIFY(got.attacks == store->attacks(server, 10));
            QVERIFY(got.open == store->openAttack(server));
            // Two empty answers would also be equal, so the known server is checked for having
            // real points and attacks.
            if (server == address) {
                QVERIFY(got.series[0].points.size() > 100);
                QCOMPARE(got.attacks.size(), std::size_t(2));
                QVERIFY(got.open);
            } else {
                QVERIFY(got.series[0].points.empty());
                QVERIFY(got.attacks.empty());
            }
        }
        QCOMPARE(log.qlines(), QStringList());
    }

    // The store's thread meets a damaged page: the read fails, the file is moved aside as
    // for any other read, and the next write goes to a new file.
    void aReadOffTheUiThreadMeetsADamagedFile()
    {
        QTemporaryDir dir;
        const std::string path = file(dir);
        const QString qpath = QFile::decodeName(QByteArray::fromStdString(path));
        {
            SqliteHistoryStore store(path, log, clock);
            for (std::int64_t i = 0; i < 3000; ++i)
                QVERIFY(store.recordSample(address, monthSample(utc(2026, 2, 1), i)));
        }
        {
            // The newest pages, last in the file: the schema and the servers read well.
            QFile f(qpath);
            const qint64 size = f.size();
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(size / 10 * 9);
            f.write(QByteArray(size - size / 10 * 9, '\x5a'));
        }
        log.lines.clear();
        PostedQueue ui;
        // Opening succeeds, as the damage lies in pages that are not needed for it. It is first
        // met by the read below.
        SqliteHistoryStore store(path, log, clock, ui);
        const HistoryTime last = monthSample(utc(2026, 2, 1), 2999).time;
        // 3000 samples cover 4 h 10 min, so four hours back from the last one take in nearly all
        // the rows, including those in the overwritten part.
        AwaitedRead read(store, address,
            HistoryQuery{last - hours(4), last, 300, {Metric::playersOnline, Metric::blacklisted}, 10, true});
        while (!read.done)
            ui.waitAndRun();
        QVERIFY(!read.answer);
        QVERIFY2(read.error.startsWith("History: "), qPrintable(read.error));
        const QString aside = qpath + ".corrupt-20261230T030405Z";
        // The failed read itself logs no line: its error goes to whoever awaited it, and only the
        // move is logged.
        QCOMPARE(log.lines.size(), std::size_t(1));
        QVERIFY2(
            log.qlines()[0].endsWith("moved it to " + aside + " and started a new one"), qPrintable(log.qlines()[0]));
        QVERIFY(QFile::exists(aside));

        const HistorySample s = monthSample(utc(2026, 12, 30), 1);
        QVERIFY(store.recordSample(address, s));
        // Asks for no attacks, only for the series, to show that reads on the thread work on the
        // new file too.
        AwaitedRead again(
            store, address, HistoryQuery{s.time - hours(1), s.time, 300, {Metric::blacklisted}, 0, false});
        while (!again.done)
            ui.waitAndRun();
        QVERIFY2(again.answer, qPrintable(again.error));
        QCOMPARE(again.answer->series[0].current, s.blacklisted);
        QCOMPARE(integrity(path), QStringLiteral("ok"));
    }

    // The store goes while reads wait on its thread or for the UI thread: it waits for the
    // one under way, and nothing that awaited them is resumed afterwards.
    void theStoreGoesWithReadsUnderWay()
    {
        QTemporaryDir dir;
        const std::string path = file(dir);
        PostedQueue ui;
        // Queue and reads are both declared outside the block, so they outlive the store and can
        // be examined after it has gone.
        std::vector<std::unique_ptr<AwaitedRead>> reads;
        {
            SqliteHistoryStore store(path, log, clock, ui);
            const HistoryTime start = utc(2026, 8, 1);
            for (std::int64_t i = 0; i < 500; ++i)
                QVERIFY(store.recordSample(address, monthSample(start, i)));
            const HistoryTime now = monthSample(start, 499).time;
            for (int k = 0; k < 4; ++k)
                reads.push_back(std::make_unique<AwaitedRead>(store, address,
                    HistoryQuery{now - hours(24), now, 300, {Metric::playersOnline, Metric::blacklisted}, 200, true}));
            // One answered and handed over, not yet taken by the UI thread.
            ui.wait();
        }
        // Runs what was posted before the store went. The answer in the queue must find that its
        // store no longer exists and resume nobody.
        ui.run();
        for (const auto& read : reads)
            QVERIFY(!read->done);
        QCOMPARE(log.qlines(), QStringList());
    }

    void unusablePlaceKeepsHistoryInMemory()
    {
        QTemporaryDir dir;
        // SQLite creates a missing file but not a missing folder, so the database cannot be opened
        // here.
        const std::string path = file(dir, "no-such-folder/history.sqlite");
        SqliteHistoryStore store(path, log, clock);
        HistorySample s = monthSample(utc(2026, 12, 30), 1);
        QVERIFY(store.recordSample(address, s));
        // A range whose two ends are the same moment still finds the sample taken at it.
        QCOMPARE(store.samples(address, s.time, s.time).size(), std::size_t(1));
        // An empty path tells a caller that the history is not in a file.
        QCOMPARE(store.currentPath(), std::string());
        QCOMPARE(log.lines.size(), std::size_t(1));
        QVERIFY2(log.qlines()[0].endsWith("this run's history is kept in memory only"), qPrintable(log.qlines()[0]));
    }

    // Another program holds the write lock: each write fails with one line, the store
    // goes on, and writes succeed again once the lock is gone.
    void failingWriteLogsOneLine()
    {
        QTemporaryDir dir;
        const std::string path = file(dir);
        SqliteHistoryStore store(path, log, clock);
        const HistoryTime start = utc(2026, 8, 1);
        QVERIFY(store.recordSample(address, monthSample(start, 0)));
        {
            sqlite::Database other(path, sqlite::readWrite);
            // Takes the write lock at once, without writing anything, so the store's next write
            // finds the file busy.
            other.exec("BEGIN IMMEDIATE");
            QVERIFY(!store.recordSample(address, monthSample(start, 1)));
            AttackRecord attack;
            attack.start = attack.lastGrowth = attack.lastSample = start;
            QVERIFY(!store.saveAttack(address, attack));
            QCOMPARE(log.lines.size(), std::size_t(2));
            QVERIFY2(log.qlines()[0].startsWith("History: cannot record a sample: "), qPrintable(log.qlines()[0]));
            QVERIFY2(log.qlines()[1].startsWith("History: cannot save an attack: "), qPrintable(log.qlines()[1]));
            other.exec("ROLLBACK");
        }
        QVERIFY(store.recordSample(address, monthSample(start, 2)));
        // Samples 0 and 2 are there: the one refused under the lock is lost and is not written
        // later.
        QCOMPARE(store.samples(address, start, start + minutes(1)).size(), std::size_t(2));
        // Still the two lines from before, so the recovery itself logs nothing.
        QCOMPARE(log.lines.size(), std::size_t(2));
        QCOMPARE(store.currentPath(), path); // a busy file is not moved aside
    }
};

int main(int argc, char** argv)
{
    // Decided before anything of Qt Test runs, because qExec would reject the unknown option. The
    // four arguments are the program, the switch, the file and the page count that
    // killedWhileWriting passes.
    if (argc == 4 && std::strcmp(argv[1], "--write-until-killed") == 0)
        return writeUntilKilled(argv[2], std::atoi(argv[3]));
    // Must exist before the tests run: applicationFilePath, used to start the child, needs it.
    QCoreApplication app(argc, argv);
    HistoryStoreTest test;
    // qExec returns a value other than zero when a test failed, which becomes the exit code of the
    // program.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_history_store.moc"
