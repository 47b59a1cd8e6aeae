// The trend charts and the attack list over a real history file: what each range shows
// of a seeded month, breaks at gaps, the range buttons and the stored range, drawing only
// after refreshes (and after the recorder stored their sample), the attack list's order,
// its live row and its empty state, what waits for the screen's first frame, a history
// that cannot be read, and drawings whose reads are still under way.
#include "ChartsFixture.h"

#include <QtTest>

using namespace brimwall;
using namespace brimwall::testing;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The journal's chart and list writes from `from` on; label writes of the dashboard left out.
QStringList viewWrites(const Journal& journal, std::size_t from)
{
    QStringList out;
    for (std::size_t i = from; i < journal.size(); ++i) {
        const QString entry = QString::fromStdString(journal[i]);
        if (entry.endsWith(QLatin1String(".chart")) || entry.endsWith(QLatin1String(".attacks")))
            out << entry;
    }
    return out;
}

const QStringList chartWrites{"PlayersChart.chart", "PlayersSparkline.chart", "BlacklistChart.chart"};

std::size_t pointCount(const ChartData& chart)
{
    std::size_t n = 0;
    for (const ChartSegment& s : chart.segments)
        n += s.size();
    return n;
}

bool ascendingInside(const ChartData& chart)
{
    double previous = -1;
    for (const ChartSegment& s : chart.segments)
        for (const ChartPoint& p : s) {
            if (p.x < 0 || p.x > 1 || p.x <= previous || p.low > p.last || p.last > p.high || p.low < 0 || p.high > 1)
                return false;
            previous = p.x;
        }
    return true;
}

// 10 March 2026 14:07:00 UTC, a Tuesday.
HistoryTime seededNow()
{
    FakeClock c;
    c.setUtc(2026, 3, 10, 14, 7, 0);
    return c.now;
}

constexpr std::int64_t blacklistBase = 10'000;

// Thirty days of one sample every two minutes and, for the last two hours, one every five
// seconds: 30 players throughout but for a low and a high in each range (5 and 95 twenty
// days ago, 8 and 90 three days ago, 12 and 70 twelve hours ago, 20 and 50 half an hour
// ago) and 33 now; a blacklist that grows by one every hour.
void seedMonth(HistoryStore& store, HistoryTime now)
{
    const HistoryTime start = now - days(30);
    const std::map<HistoryTime, std::int64_t> players{{now - days(20), 5}, {now - days(20) + minutes(2), 95},
        {now - days(3), 8}, {now - days(3) + minutes(2), 90}, {now - hours(12), 12}, {now - hours(12) + minutes(2), 70},
        {now - minutes(30), 20}, {now - minutes(30) + seconds(5), 50}, {now, 33}};
    const auto record = [&](HistoryTime t) {
        const auto spike = players.find(t);
        store.recordSample(serverAddress,
            sampleAt(t, spike == players.end() ? 30 : spike->second,
                blacklistBase + duration_cast<hours>(t - start).count()));
    };
    for (HistoryTime t = start; t < now - hours(2); t += minutes(2))
        record(t);
    for (HistoryTime t = now - hours(2); t <= now; t += seconds(5))
        record(t);
}

// A real store whose reads fail while `broken`.
class FlakyReads : public HistoryStore {
public:
    explicit FlakyReads(HistoryStore& real) : real_(real) {}
    bool broken = false;

    bool recordSample(TextView a, const HistorySample& s) override { return real_.recordSample(a, s); }
    bool saveAttack(TextView a, AttackRecord& r) override { return real_.saveAttack(a, r); }
    bool recordPhoneGap(TextView a, const PhoneGap& g) override { return real_.recordPhoneGap(a, g); }
    std::vector<PhoneGap> phoneGaps(TextView a, HistoryTime f, HistoryTime t) override
    {
        return real_.phoneGaps(a, f, t);
    }
    std::vector<HistorySample> samples(TextView a, HistoryTime f, HistoryTime t) override
    {
        fail();
        return real_.samples(a, f, t);
    }
    std::optional<AttackRecord> openAttack(TextView a) override
    {
        fail();
        return real_.openAttack(a);
    }
    Future<HistoryAnswer> read(TextView a, HistoryQuery query) override
    {
        if (!broken)
            return real_.read(a, std::move(query));
        Promise<HistoryAnswer> failed;
        failed.setError(std::make_exception_ptr(HistoryError("History: disk I/O error")));
        return failed.future();
    }

private:
    void fail() const
    {
        if (broken)
            throw HistoryError("History: disk I/O error");
    }
    HistoryStore& real_;
};

// The charts on a seeded month read through FlakyReads, created, started and past the
// first frame.
struct FlakyCharts {
    explicit FlakyCharts(const QString& file, std::set<std::string> waiting = {})
        : real(QFile::encodeName(file).toStdString(), platform.log, platform.clock),
          store(real),
          services{platform.store, platform.http, platform.scenes, platform.log, platform.clock, platform.time, store},
          charts(services)
    {
        platform.store.values[keys::serverIp] = serverAddress;
        platform.clock.now = seededNow();
        layout.waiting = std::move(waiting);
        charts.describe(layout);
        charts.created();
        charts.started();
        charts.shown();
        real.runReads();
    }
    // A hook or a button of the charts, then their reads.
    void then(const std::function<void()>& step)
    {
        step();
        real.runReads();
    }
    TestPlatform platform;
    storage::SqliteHistoryStore real;
    FlakyReads store;
    Services services;
    FakeLayout layout;
    HistoryCharts charts;
};

} // namespace

class HistoryChartsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString seeded;
    int files = 0;

    QString newFile() { return dir.filePath(QStringLiteral("history-%1.sqlite").arg(++files)); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        seeded = newFile();
        RecordingLog log;
        FakeClock clock;
        storage::SqliteHistoryStore store(QFile::encodeName(seeded).toStdString(), log, clock);
        seedMonth(store, seededNow());
        QVERIFY2(log.lines.empty(), qPrintable(log.qlines().join('\n')));
    }

    // ---- what a range shows ---------------------------------------------------------

    void rangesShowTheirFigures_data()
    {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("max");
        QTest::addColumn<QString>("firstBlacklisted");
        QTest::newRow("1 h") << "OnClickRange1h"
                             << "1h"
                             << "Last hour"
                             << "20"
                             << "50"
                             << "10,719";
        QTest::newRow("24 h") << "OnClickRange24h"
                              << "24h"
                              << "Last 24 hours"
                              << "12"
                              << "70"
                              << "10,696";
        QTest::newRow("7 d") << "OnClickRange7d"
                             << "7d"
                             << "Last 7 days"
                             << "8"
                             << "90"
                             << "10,552";
        QTest::newRow("30 d") << "OnClickRange30d"
                              << "30d"
                              << "Last 30 days"
                              << "5"
                              << "95"
                              << "10,000";
    }
    void rangesShowTheirFigures()
    {
        QFETCH(QString, handler);
        QFETCH(QString, range);
        QFETCH(QString, min);
        QFETCH(QString, max);
        QFETCH(QString, firstBlacklisted);
        ChartsScreen s(seeded);
        s.platform.clock.now = seededNow();
        // Starts on 24 h, then switches unless that is the row's range.
        s.start();
        s.click(handler.toStdString());

        const ChartData& players = s.players().last();
        QCOMPARE(qs(players.range), range);
        QTEST(q(players.rangeText), "words");
        QCOMPARE(q(players.current), QStringLiteral("33"));
        QCOMPARE(q(players.min), min);
        QCOMPARE(q(players.max), max);
        // No gap in the seeded month: one line, as many points as the store's buckets.
        QCOMPARE(players.segments.size(), std::size_t(1));
        QVERIFY2(
            pointCount(players) > 250 && pointCount(players) <= 300, qPrintable(QString::number(pointCount(players))));
        QVERIFY(ascendingInside(players));
        QCOMPARE(players.segments.back().back().x, 1.0);
        // Players count from zero; the axis reaches past the highest.
        QCOMPARE(q(players.valueLabels.front().text), QStringLiteral("0"));
        QCOMPARE(players.valueLabels.front().at, 0.0);
        QCOMPARE(players.valueLabels.back().at, 1.0);
        QVERIFY(!players.timeLabels.empty());
        // The sparkline is the same chart without its axes.
        ChartData bare = players;
        bare.timeLabels.clear();
        bare.valueLabels.clear();
        QCOMPARE(s.sparkline().last(), bare);

        const ChartData& blacklist = s.blacklist().last();
        QCOMPARE(qs(blacklist.range), range);
        QCOMPARE(q(blacklist.current), QStringLiteral("10,720"));
        QCOMPARE(q(blacklist.max), QStringLiteral("10,720"));
        QCOMPARE(q(blacklist.min), firstBlacklisted);
        // A fitted axis: the growth fills the chart instead of hugging its top.
        QVERIFY(q(blacklist.valueLabels.front().text) != QStringLiteral("0"));
        const ChartPoint first = blacklist.segments.front().front(), last = blacklist.segments.back().back();
        QVERIFY2(last.last - first.last > 0.5, qPrintable(QStringLiteral("%1 .. %2").arg(first.last).arg(last.last)));
    }

    void gapsBreakTheLine_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<int>("spacing");    // seconds between samples
        QTest::addColumn<int>("gapFrom");    // minutes before now
        QTest::addColumn<int>("gapSeconds"); // how long nothing was sampled
        QTest::addColumn<bool>("offline");   // sampled, but the server was offline
        QTest::addColumn<int>("playerLines");
        QTest::addColumn<int>("blacklistLines");
        QTest::newRow("1 h: nothing for 10 minutes") << "1h" << 5 << 40 << 600 << false << 2 << 2;
        QTest::newRow("1 h: one late refresh is no gap") << "1h" << 5 << 40 << 12 << false << 1 << 1;
        QTest::newRow("1 h: just past the gap rule") << "1h" << 5 << 40 << 16 << false << 2 << 2;
        QTest::newRow("24 h: closed for two hours") << "24h" << 60 << 600 << 7200 << false << 2 << 2;
        QTest::newRow("24 h: one minute missed is no gap") << "24h" << 60 << 600 << 120 << false << 1 << 1;
        // Within two of the 5-minute buckets: the store's mark alone tells.
        QTest::newRow("24 h: four minutes missed") << "24h" << 60 << 600 << 240 << false << 2 << 2;
        QTest::newRow("1 h: offline for 10 minutes") << "1h" << 5 << 40 << 600 << true << 2 << 1;
    }
    void gapsBreakTheLine()
    {
        QFETCH(QString, range);
        QFETCH(int, spacing);
        QFETCH(int, gapFrom);
        QFETCH(int, gapSeconds);
        QFETCH(bool, offline);
        QFETCH(int, playerLines);
        QFETCH(int, blacklistLines);
        const QString file = newFile();
        ChartsScreen s(file);
        const HistoryTime now = seededNow();
        s.platform.clock.now = now;
        const HistoryTime holeFrom = now - minutes(gapFrom);
        const HistoryTime holeTo = holeFrom + seconds(gapSeconds);
        const auto span = range == "1h" ? hours(1) : hours(24);
        for (HistoryTime t = now - span; t <= now; t += seconds(spacing)) {
            // The samples around the hole are exactly `gapSeconds` apart.
            const bool inHole = t > holeFrom && t < holeTo;
            if (inHole && !offline)
                continue;
            s.history.recordSample(serverAddress, sampleAt(t, inHole ? Count() : Count(30), 100));
        }
        if (!offline && (holeTo - holeFrom) % seconds(spacing) != seconds(0))
            s.history.recordSample(serverAddress, sampleAt(holeTo, 30, 100));
        s.platform.store.values[keys::chartRange] = t(range);
        s.start();

        const auto x = [&](HistoryTime t) { return duration<double>(t - (now - span)) / duration<double>(span); };
        const auto check = [&](const ChartData& chart, int lines) {
            QCOMPARE(int(chart.segments.size()), lines);
            QVERIFY(ascendingInside(chart));
            if (lines == 2) {
                // The line stops at the last sample before the hole and starts again after it.
                QVERIFY(chart.segments[0].back().x <= x(holeFrom) + 1e-9);
                QVERIFY(chart.segments[1].front().x >= x(holeTo) - 1e-9);
            }
        };
        check(s.players().last(), playerLines);
        check(s.blacklist().last(), blacklistLines);
    }

    // A bucket with no sample breaks the line too, even when the pause around it is within
    // the gap rule (15 s): here a 14-second pause that empties one of the 1-hour chart's buckets.
    void anEmptyBucketBreaksTheLine()
    {
        ChartsScreen s(newFile());
        const HistoryTime now = seededNow();
        s.platform.clock.now = now;
        s.platform.store.values[keys::chartRange] = u"1h";
        const milliseconds width
            = s.history.series(serverAddress, Metric::playersOnline, now - hours(1), now, 300).bucketWidth;
        QVERIFY(width > seconds(5) && width < seconds(14));
        // A bucket that starts half an hour ago or a little later, and a pause over it.
        const std::int64_t w = width.count();
        const HistoryTime bucket{
            milliseconds(((now - minutes(30)).time_since_epoch() / milliseconds(1) + w - 1) / w * w)};
        const HistoryTime before = bucket - milliseconds(500), after = before + seconds(14);
        // Oldest first, as refreshes write them.
        HistoryTime first = before;
        while (first - seconds(5) >= now - hours(1))
            first -= seconds(5);
        for (HistoryTime t = first; t <= before; t += seconds(5))
            s.history.recordSample(serverAddress, sampleAt(t, 30, 100));
        for (HistoryTime t = after; t <= now; t += seconds(5))
            s.history.recordSample(serverAddress, sampleAt(t, 30, 100));
        s.start();
        QCOMPARE(s.players().last().segments.size(), std::size_t(2));
    }

    // ---- the range buttons and the stored range -----------------------------------------

    void aRangeButtonRedrawsTheChartsOnceAndIsRemembered()
    {
        ChartsScreen s(seeded);
        s.platform.clock.now = seededNow();
        s.start();
        QCOMPARE(qs(s.players().last().range), QStringLiteral("24h"));
        QVERIFY(!s.platform.store.hasKey(keys::chartRange)); // starting writes nothing

        std::size_t mark = s.layout.journal.size();
        const int sets = s.platform.store.sets;
        s.click("OnClickRange7d");
        // The charts once each; the attack list does not depend on the range.
        QCOMPARE(viewWrites(s.layout.journal, mark), chartWrites);
        QCOMPARE(s.layout.journal.size(), mark + 3);
        QCOMPARE(q(s.platform.store.get(keys::chartRange)), QStringLiteral("7d"));
        QCOMPARE(s.platform.store.sets, sets + 1);
        for (FakeChart* chart : {&s.players(), &s.sparkline(), &s.blacklist()})
            QCOMPARE(qs(chart->last().range), QStringLiteral("7d"));

        // The range on show already: nothing to do.
        mark = s.layout.journal.size();
        s.click("OnClickRange7d");
        QCOMPARE(s.layout.journal.size(), mark);
        QCOMPARE(s.platform.store.sets, sets + 1);

        // The next screen starts on it.
        ChartsScreen next(seeded);
        next.platform.clock.now = seededNow();
        next.platform.store.values = s.platform.store.values;
        next.start();
        QCOMPARE(qs(next.players().last().range), QStringLiteral("7d"));
        QCOMPARE(q(next.players().last().max), QStringLiteral("90"));
    }

    void storedRange_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("1 h") << "1h"
                             << "1h";
        QTest::newRow("30 d") << "30d"
                              << "30d";
        QTest::newRow("none stored") << QString() << "24h";
        QTest::newRow("empty") << ""
                               << "24h";
        QTest::newRow("another case") << "7D"
                                      << "24h";
        QTest::newRow("trailing space") << "1h "
                                        << "24h";
        QTest::newRow("unknown") << "2w"
                                 << "24h";
    }
    void storedRange()
    {
        QFETCH(QString, stored);
        ChartsScreen s(seeded);
        s.platform.clock.now = seededNow();
        if (!stored.isNull())
            s.platform.store.values[keys::chartRange] = t(stored);
        s.start();
        QTEST(qs(s.players().last().range), "shown");
    }

    // ---- drawing after refreshes --------------------------------------------------------

    void drawsAfterEachRefreshAndNeverBetween()
    {
        ChartsScreen s(newFile(), true);
        s.platform.clock.setUtc(2026, 3, 10, 14, 7, 0);
        s.start();
        // Once at the start, from an empty history: an empty chart and an empty list.
        QCOMPARE(s.players().history.size(), std::size_t(1));
        QVERIFY(s.players().last().segments.empty());
        QVERIFY(!s.players().last().current);
        QCOMPARE(s.attacks().history.size(), std::size_t(1));
        QVERIFY(s.attacks().last().empty());

        // The sample of the refresh is in the charts drawn after it: the recorder stored it first.
        std::size_t mark = s.layout.journal.size();
        s.completeRefresh(12, 100);
        QCOMPARE(viewWrites(s.layout.journal, mark), chartWrites);
        QCOMPARE(q(s.players().last().current), QStringLiteral("12"));
        QCOMPARE(q(s.blacklist().last().current), QStringLiteral("100"));

        // Between refreshes nothing is written, nor while one is under way.
        mark = s.layout.journal.size();
        s.platform.clock.now += seconds(4);
        s.platform.time.advance(4);
        QCOMPARE(s.layout.journal.size(), mark);
        s.nextRefresh();
        QCOMPARE(viewWrites(s.layout.journal, mark), QStringList());

        s.completeRefresh(15, 100);
        QCOMPARE(viewWrites(s.layout.journal, mark), chartWrites); // the list, unchanged, is not rewritten
        QCOMPARE(q(s.players().last().current), QStringLiteral("15"));
        QCOMPARE(q(s.players().last().min), QStringLiteral("12"));

        // A failed refresh stored nothing and draws nothing.
        mark = s.layout.journal.size();
        s.nextRefresh();
        s.pending("GET").respond(Text());
        QCOMPARE(viewWrites(s.layout.journal, mark), QStringList());
        QCOMPARE(s.players().history.size(), std::size_t(3));
        QCOMPARE(s.platform.store.sets, 0);
    }

    // While the server is offline it has no players now, as its cards say; the line keeps
    // what was sampled before, and the statistics stay current.
    void noPlayersNowWhileOffline()
    {
        ChartsScreen s(newFile(), true);
        s.platform.clock.setUtc(2026, 3, 10, 14, 7, 0);
        s.start();
        s.completeRefresh(12, 100);
        QCOMPARE(q(s.players().last().current), QStringLiteral("12"));
        s.nextRefresh();
        s.pending("GET").respond(u"{\"online\":false}");
        s.pending("POST").respond(statisticsReply(104));
        s.settle();
        QVERIFY(!s.players().last().current);
        QCOMPARE(q(s.players().last().max), QStringLiteral("12"));
        QCOMPARE(q(s.blacklist().last().current), QStringLiteral("104"));
        s.nextRefresh();
        s.completeRefresh(9, 104);
        QCOMPARE(q(s.players().last().current), QStringLiteral("9"));
    }

    // The detector's attack, refresh by refresh: listed live as soon as it starts, its row
    // growing with it, closed when it ends; shaded on the charts meanwhile.
    void theListFollowsAnAttackAsItGoes()
    {
        ChartsScreen s(newFile(), true);
        s.platform.clock.setUtc(2026, 3, 10, 14, 7, 0);
        s.platform.store.values[keys::chartRange] = u"1h";
        s.start();
        const auto refresh = [&](long long blacklisted) {
            s.nextRefresh();
            s.completeRefresh(40, blacklisted);
        };
        s.completeRefresh(40, 100);
        refresh(100);
        refresh(100);
        QCOMPARE(s.attacks().history.size(), std::size_t(1));

        refresh(130); // 30 more within 30 s: it starts here
        QCOMPARE(s.attacks().history.size(), std::size_t(2));
        QCOMPARE(s.attacks().last().size(), std::size_t(1));
        AttackRow row = s.attacks().last().front();
        QVERIFY(row.live);
        QCOMPARE(q(row.size), QStringLiteral("30 IPs"));
        QCOMPARE(q(row.peakRate), QStringLiteral("360 IPs/min"));
        QCOMPARE(q(row.duration), QStringLiteral("0s"));
        QCOMPARE(q(row.start), QStringLiteral("10 Mar, 14:07"));
        QCOMPARE(row.share, 1.0);
        QCOMPARE(s.players().last().spans.size(), std::size_t(1));
        QVERIFY(s.players().last().spans.front().ongoing);
        QCOMPARE(s.players().last().spans.front().to, 1.0);

        refresh(160);
        row = s.attacks().last().front();
        QCOMPARE(s.attacks().history.size(), std::size_t(3));
        QCOMPARE(q(row.size), QStringLiteral("60 IPs"));
        QCOMPARE(q(row.duration), QStringLiteral("5s"));
        QVERIFY(row.live);

        // Quiet for a minute: it ended at its last growth.
        for (int i = 0; i < 12; ++i)
            refresh(160);
        row = s.attacks().last().front();
        QVERIFY(!row.live);
        QCOMPARE(q(row.duration), QStringLiteral("5s"));
        QCOMPARE(q(row.size), QStringLiteral("60 IPs"));
        const ChartSpan span = s.players().last().spans.front();
        QVERIFY(!span.ongoing);
        QVERIFY(span.to < 1.0 && span.from < span.to);
        QCOMPARE(s.blacklist().last().spans, s.players().last().spans);

        // Once it is over, steady refreshes leave the list alone.
        const std::size_t lists = s.attacks().history.size();
        refresh(160);
        refresh(160);
        QCOMPARE(s.attacks().history.size(), lists);
    }

    // Refresh after refresh, an attack and range changes among them, the charts and the
    // list are those that a screen just started over the same file draws: what the store
    // remembers between drawings shows what a fresh read shows.
    void redrawnChartsAreThoseOfAFreshScreen()
    {
        const QString file = newFile();
        QVERIFY(QFile::copy(seeded, file));
        ChartsScreen s(file, true);
        s.platform.clock.now = seededNow();
        s.start();
        const std::vector<std::pair<int, const char*>> clicks{
            {60, "OnClickRange7d"}, {120, "OnClickRange1h"}, {180, "OnClickRange30d"}, {220, "OnClickRange24h"}};
        long long blacklisted = blacklistBase + 720;
        for (int k = 0; k < 260; ++k) {
            if (k > 0)
                s.nextRefresh();
            // A flood of 30 IPs a refresh for a minute, then quiet.
            if (k >= 90 && k < 102)
                blacklisted += 30;
            s.completeRefresh(30 + k % 17, blacklisted);
            for (const auto& [at, handler] : clicks)
                if (k == at)
                    s.click(handler);

            ChartsScreen fresh(file);
            fresh.platform.clock.now = s.platform.clock.now;
            fresh.platform.store.values = s.platform.store.values;
            fresh.start();
            const QString when = QStringLiteral("refresh %1, %2").arg(k).arg(qs(s.players().last().range));
            QVERIFY2(s.players().last() == fresh.players().last(), qPrintable(when));
            QVERIFY2(s.blacklist().last() == fresh.blacklist().last(), qPrintable(when));
            QVERIFY2(s.attacks().last() == fresh.attacks().last(), qPrintable(when));
        }
        QCOMPARE(s.attacks().last().size(), std::size_t(1));
        QVERIFY(!s.attacks().last().front().live);
        QCOMPARE(s.players().last().spans.size(), std::size_t(1));
        for (const QString& line : s.platform.log.qlines())
            QVERIFY2(!line.startsWith("History") && !line.startsWith("Charts"), qPrintable(line));
    }

    // ---- the attack list ----------------------------------------------------------------

    void attacksNewestFirstWithTheOngoingOnTop()
    {
        ChartsScreen s(newFile());
        const HistoryTime now = seededNow();
        s.platform.clock.now = now;
        s.platform.clock.zone = "Asia/Kolkata";
        std::vector<AttackRecord> saved{
            attackAt(now - days(3), now - days(3) + minutes(12) + seconds(30), 1240, 310),
            attackAt(now - hours(20), now - hours(20) + seconds(45), 20, 40),
            // Ongoing, though a closed one started after it: it goes on top all the same.
            attackAt(now - minutes(40), std::nullopt, 620, 95),
            attackAt(now - minutes(20), now - minutes(19), 310, 155),
        };
        saved[2].lastSample = now - seconds(5);
        for (AttackRecord& a : saved)
            QVERIFY(s.history.saveAttack(serverAddress, a));
        s.start();

        const std::vector<AttackRow>& rows = s.attacks().last();
        QCOMPARE(rows.size(), std::size_t(4));
        QStringList shown;
        for (const AttackRow& r : rows)
            shown << QStringList{q(r.start), q(r.duration), q(r.size), q(r.peakRate), QString::number(r.share),
                r.live ? "live" : "over"}
                         .join(" | ");
        QCOMPARE(shown,
            (QStringList{"10 Mar, 18:57 | 39m 55s | 620 IPs | 95 IPs/min | 0.5 | live",
                "10 Mar, 19:17 | 1m | 310 IPs | 155 IPs/min | 0.25 | over",
                "9 Mar, 23:37 | 45s | 20 IPs | 40 IPs/min | " + QString::number(20.0 / 1240) + " | over",
                "7 Mar, 19:37 | 12m 30s | 1,240 IPs | 310 IPs/min | 1 | over"}));
        QCOMPARE(rows[0].id, saved[2].id);

        // The last 24 hours shade the three attacks in them, oldest first; the ongoing one
        // reaches to now.
        const ChartData& players = s.players().last();
        QCOMPARE(players.spans.size(), std::size_t(3));
        QCOMPARE(players.spans[0].from, 4.0 / 24);
        QCOMPARE(players.spans[1].ongoing, true);
        QCOMPARE(players.spans[1].to, 1.0);
        QCOMPARE(players.spans[2].from, 1 - 20.0 / (24 * 60));

        // The device moved to another zone: the next drawing reads in it.
        s.platform.clock.zone = "Etc/UTC";
        s.charts->refreshCompleted(RefreshResult{});
        s.settle();
        QCOMPARE(q(s.attacks().last().front().start), QStringLiteral("10 Mar, 13:27"));
    }

    void noAttacksLeaveTheListEmpty()
    {
        ChartsScreen s(newFile(), true);
        s.platform.clock.setUtc(2026, 3, 10, 14, 7, 0);
        // Another server's attack is not this one's.
        AttackRecord elsewhere = attackAt(s.platform.clock.now - hours(1), s.platform.clock.now, 500, 100);
        QVERIFY(s.history.saveAttack(u"5.6.7.8:25565", elsewhere));
        s.start();
        s.completeRefresh(10, 50);
        s.nextRefresh();
        s.completeRefresh(11, 50);
        QCOMPARE(s.attacks().history.size(), std::size_t(1));
        QVERIFY(s.attacks().last().empty());
        QVERIFY(s.players().last().spans.empty());
    }

    // ---- the first frame and the views of parts not made yet ------------------------------

    // Nothing is read or drawn on the way to the screen's first frame: the Home page fades
    // in from it. Once it is on show the drawing asks for its read, and draws the views
    // when the store answers.
    void theFirstDrawingFollowsTheFirstFrame()
    {
        ChartsScreen s(seeded);
        s.platform.clock.now = seededNow();
        s.startBeforeFirstFrame();
        QVERIFY(s.layout.journal.empty());
        QCOMPARE(s.history.pendingReads(), std::size_t(0));
        for (Component* c : s.components())
            c->shown();
        QVERIFY(s.layout.journal.empty());
        QCOMPARE(s.settle(), 1);
        QCOMPARE(viewWrites(s.layout.journal, 0), chartWrites + QStringList({"AttackList.attacks"}));
        QCOMPARE(q(s.sparkline().last().current), QStringLiteral("33"));
    }

    // The panels' charts and the list are drawn only once their part is made: until then a
    // drawing reads the players' series alone and writes the sparkline, without axes (no
    // local time) and with no ICU for its small counts. A part made later gets its view over
    // the last drawing's span, as a screen drawn whole at that moment shows it, with one
    // read more of its own at most (the blacklist, the open attack).
    void viewsFollowTheirParts_data()
    {
        QTest::addColumn<int>("refreshes");
        QTest::addColumn<QString>("click"); // a range button before the parts are made, if any

        QTest::newRow("at once") << 0 << QString();
        QTest::newRow("after refreshes") << 3 << QString();
        QTest::newRow("a range change") << 0 << QStringLiteral("OnClickRange7d");
        QTest::newRow("refreshes, then a range change") << 2 << QStringLiteral("OnClickRange30d");
    }
    void viewsFollowTheirParts()
    {
        QFETCH(int, refreshes);
        QFETCH(QString, click);
        const QString file = newFile();
        QVERIFY(QFile::copy(seeded, file));
        ChartsScreen s(file, true, {"PlayersChart", "BlacklistChart", "AttackList"});
        s.platform.clock.now = seededNow() + seconds(5);
        AttackRecord attack = attackAt(seededNow() - hours(3), seededNow() - hours(2), 900, 120);
        QVERIFY(s.history.saveAttack(serverAddress, attack));

        s.start();
        for (int k = 0; k < refreshes; ++k) {
            s.completeRefresh(40 + k, blacklistBase + 900 + k);
            s.nextRefresh();
        }
        if (!click.isEmpty())
            s.click(click.toStdString());
        const int draws = 1 + refreshes + (click.isEmpty() ? 0 : 1);
        QCOMPARE(viewWrites(s.layout.journal, 0), QStringList(draws, QStringLiteral("PlayersSparkline.chart")));
        QVERIFY(s.players().history.empty());
        QVERIFY(s.blacklist().history.empty());
        QVERIFY(s.attacks().history.empty());
        QCOMPARE(s.counted.reads["players"], draws);
        QCOMPARE(s.counted.reads["blacklist"], 0);
        QVERIFY(s.sparkline().last().timeLabels.empty());
        QVERIFY(s.sparkline().last().valueLabels.empty());
        QVERIFY(!s.sparkline().last().spans.empty());
        // The recorder reads the store too: the charts' reads are what the parts add.
        std::map<std::string, int> before = s.counted.reads;

        // The players' chart is drawn as its part is made, from the last drawing's reads;
        // the others once their own read is answered.
        const std::size_t mark = s.layout.journal.size();
        s.players().make();
        QCOMPARE(viewWrites(s.layout.journal, mark), QStringList({"PlayersChart.chart"}));
        s.blacklist().make();
        s.attacks().make();
        QCOMPARE(s.settle(), 2);
        QCOMPARE(viewWrites(s.layout.journal, mark),
            QStringList({"PlayersChart.chart", "BlacklistChart.chart", "AttackList.attacks"}));
        ++before["blacklist"];
        ++before["openAttack"];
        QVERIFY(s.counted.reads == before);
        // A part is made once.
        s.players().make();
        QCOMPARE(s.settle(), 0);
        QCOMPARE(s.layout.journal.size(), mark + 3);

        ChartsScreen whole(file);
        whole.platform.clock.now = s.sparkline().last().to;
        whole.platform.store.values = s.platform.store.values;
        whole.start();
        QCOMPARE(qs(s.blacklist().last().range), qs(whole.players().last().range));
        QVERIFY(s.players().last() == whole.players().last());
        QVERIFY(s.blacklist().last() == whole.blacklist().last());
        QVERIFY(s.sparkline().last() == whole.sparkline().last());
        QVERIFY(!s.attacks().last().empty());
        QVERIFY(s.attacks().last() == whole.attacks().last());

        // From then on a drawing draws every view.
        const std::size_t after = s.layout.journal.size();
        s.completeRefresh(60, blacklistBase + 2000);
        QCOMPARE(viewWrites(s.layout.journal, after).mid(0, 3), chartWrites);
    }

    // What cannot be read as a part is made is logged once, and the view waits for the next
    // drawing, which draws every view.
    void aHistoryThatCannotBeReadAsAPartIsMade()
    {
        FlakyCharts s(seeded, {"BlacklistChart"});
        TestPlatform& platform = s.platform;
        FlakyReads& store = s.store;
        FakeLayout& layout = s.layout;
        HistoryCharts& charts = s.charts;
        QCOMPARE(viewWrites(layout.journal, 0),
            QStringList({"PlayersChart.chart", "PlayersSparkline.chart", "AttackList.attacks"}));

        store.broken = true;
        s.then([&] { layout.chart("BlacklistChart").make(); });
        QCOMPARE(layout.journal.size(), std::size_t(3));
        QCOMPARE(platform.log.qlines(),
            QStringList(1, QStringLiteral("Charts: the history cannot be read (History: disk I/O error)")));

        store.broken = false;
        s.then([&] { charts.refreshCompleted(RefreshResult{}); });
        QCOMPARE(viewWrites(layout.journal, 3), chartWrites);
    }

    // The store cannot answer: one line to the log each time, and the widgets keep what
    // they showed until it can again.
    void aHistoryThatCannotBeReadLeavesTheWidgets()
    {
        FlakyCharts s(seeded);
        TestPlatform& platform = s.platform;
        FlakyReads& store = s.store;
        FakeLayout& layout = s.layout;
        HistoryCharts& charts = s.charts;
        QCOMPARE(layout.journal.size(), std::size_t(4));

        store.broken = true;
        s.then([&] { layout.click("OnClickRange30d"); });
        s.then([&] { charts.refreshCompleted(RefreshResult{}); });
        QCOMPARE(layout.journal.size(), std::size_t(4));
        QCOMPARE(platform.log.qlines(),
            QStringList(2, QStringLiteral("Charts: the history cannot be read (History: disk I/O error)")));

        store.broken = false;
        s.then([&] { charts.refreshCompleted(RefreshResult{}); });
        QCOMPARE(qs(layout.chart("PlayersChart").last().range), QStringLiteral("30d"));
        QCOMPARE(q(layout.chart("PlayersChart").last().max), QStringLiteral("95"));
        QCOMPARE(layout.journal.size(), std::size_t(7)); // the list is the same: not rewritten
    }

    // ---- reads under way ------------------------------------------------------------

    // Nothing is drawn until the store answers; a drawing overtaken by a later one while
    // it waits draws nothing, the later one draws, and the list with it when the overtaken
    // one was to draw it.
    void aDrawingOvertakenWhileItReadsDrawsNothing_data()
    {
        QTest::addColumn<QStringList>("steps"); // "refresh" or a range button, in turn
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<QString>("range");
        const QStringList withList = chartWrites + QStringList({"AttackList.attacks"});
        QTest::newRow("two range buttons") << QStringList{"OnClickRange7d", "OnClickRange30d"} << chartWrites << "30d";
        QTest::newRow("a refresh, then a range button") << QStringList{"refresh", "OnClickRange1h"} << withList << "1h";
        QTest::newRow("a range button, then a refresh") << QStringList{"OnClickRange7d", "refresh"} << withList << "7d";
    }
    void aDrawingOvertakenWhileItReadsDrawsNothing()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, writes);
        QFETCH(QString, range);
        const QString file = newFile();
        QVERIFY(QFile::copy(seeded, file));
        ChartsScreen s(file);
        s.platform.clock.now = seededNow();
        s.start();
        // An attack since, so that the list drawn anew differs from the one on show.
        AttackRecord attack = attackAt(seededNow() - minutes(3), seededNow() - minutes(2), 70, 35);
        QVERIFY(s.history.saveAttack(serverAddress, attack));

        const std::size_t mark = s.layout.journal.size();
        for (const QString& step : steps) {
            if (step == "refresh") {
                RefreshResult online; // its players show, as in a drawing anew
                online.online = true;
                s.charts->refreshCompleted(online);
            } else {
                s.layout.click(step.toStdString());
            }
        }
        QCOMPARE(s.layout.journal.size(), mark);
        QCOMPARE(s.history.pendingReads(), std::size_t(steps.size()));
        QCOMPARE(s.settle(), int(steps.size()));
        QCOMPARE(viewWrites(s.layout.journal, mark), writes);
        QCOMPARE(qs(s.players().last().range), range);

        ChartsScreen whole(file);
        whole.platform.clock.now = s.platform.clock.now;
        whole.platform.store.values = s.platform.store.values;
        whole.start();
        QVERIFY(s.players().last() == whole.players().last());
        QVERIFY(s.blacklist().last() == whole.blacklist().last());
        // The list when either drawing was to draw it: then with the attack saved since.
        QCOMPARE(s.attacks().last() == whole.attacks().last(), writes.contains("AttackList.attacks"));
    }

    // A screen taken down while its charts wait for the store: the answer draws nothing.
    void aScreenTakenDownWhileItsChartsRead()
    {
        ChartsScreen s(seeded);
        s.platform.clock.now = seededNow();
        s.start();
        const std::size_t mark = s.layout.journal.size();
        s.layout.click("OnClickRange30d");
        s.charts->shutdown();
        QCOMPARE(s.settle(), 1);
        QCOMPARE(s.layout.journal.size(), mark);
        QCOMPARE(s.history.pendingReads(), std::size_t(0));
    }
};

QTEST_APPLESS_MAIN(HistoryChartsTest)
#include "tst_history_charts.moc"
