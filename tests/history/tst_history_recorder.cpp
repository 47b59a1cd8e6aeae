// The recorder on the real dashboard: one sample for every completed refresh, with the
// figures that are whole numbers; nothing for a failed refresh; a failing write costs one
// log line and the refreshes go on; the MainMenu scene records its refreshes.
#include "DashboardFixture.h"
#include "HistoryFixture.h"
#include "PhoneScript.h"

#include "scenes/SceneCatalog.h"
#include "sqlite/Database.h"

#include <QtTest>

using namespace brimwall;
using namespace brimwall::testing;

namespace {

// A missing figure prints as "-", so a row can tell it from a recorded 0.
QString describe(const Count& c) { return c ? QString::number(*c) : QStringLiteral("-"); }

// The order of the fields is the order the expected strings follow, so a change here means
// changing each of them. The time is left out; the tests compare it on its own.
QString describe(const HistorySample& s)
{
    return QStringList{s.online ? "on" : "off", describe(s.playersOnline), describe(s.playersMax),
        describe(s.blacklisted), describe(s.whitelisted), describe(s.globalBlacklisted), describe(s.globalWhitelisted),
        describe(s.serversUsing), describe(s.topBlacklistSize), describe(s.topWhitelistSize)}
        .join(' ');
}

const QString dashboardAddress = QStringLiteral("192.0.2.44:25565");

// The dashboard of DashboardFixture.h with a recorder on a history file of its own.
struct RecordedDashboard {
    // The recorder is subscribed and created before start() sends the first request, so that the
    // first refresh already reaches it.
    RecordedDashboard()
    {
        dashboard.storeAddress(dashboardAddress);
        dashboard.platform.clock.setUtc(2026, 10, 2, 8, 0, 0);
        dashboard.status().addRefreshObserver(recorder);
        recorder.created();
    }
    // The body runs before the members are destroyed, and they go in reverse order, the recorder
    // first and the dashboard last. Without the reset the component would live on with an observer
    // that is gone.
    ~RecordedDashboard() { dashboard.component.reset(); } // no refresh outlives the recorder

    void start()
    {
        dashboard.start();
        recorder.started();
    }
    // Completes the latest refresh's requests; "" leaves the statistics request unanswered.
    void answer(const QString& status, const QString& stats)
    {
        // Needs start() to have run: with no request yet, count() - 1 would wrap round. The latest
        // request must be the status one.
        FakeHttp& http = dashboard.requests();
        http.at(http.count() - 1).respond(t(status));
        // The statistics request is sent only once the status reply is in, so last() is read again
        // here. If no such request followed, the last one is the status request, already answered,
        // and `stats` is dropped.
        if (!stats.isEmpty() && http.last().method == "POST" && !http.last().reply.isCompleted())
            http.last().respond(t(stats));
    }
    // The range covers the day before and all of 2 October, the day on which the tests using this
    // set their clock.
    std::vector<HistorySample> samples()
    {
        return store.samples(t(dashboardAddress), utcTime(2026, 10, 1), utcTime(2026, 10, 3));
    }
    std::string path() const { return QFile::encodeName(dir.filePath(QStringLiteral("history.sqlite"))).toStdString(); }

    // Each member is built from those above it, so the order matters: path() reads dir, the store
    // takes the dashboard's log and clock, the services take the store and the recorder the
    // services. The folder, declared first, is removed last, after the store has closed.
    QTemporaryDir dir;
    Dashboard dashboard;
    storage::SqliteHistoryStore store{path(), dashboard.platform.log, dashboard.platform.clock};
    Services services{dashboard.platform.store, dashboard.http, dashboard.platform.scenes, dashboard.platform.log,
        dashboard.platform.clock, dashboard.platform.time, store};
    history::HistoryRecorder recorder{services};
};

} // namespace

// Each test builds its own dashboard or platform and its own store, so none depends on what
// another recorded.
class HistoryRecorderTest : public QObject {
    Q_OBJECT

private slots:
    void samplesFromRefreshes_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("stats");
        QTest::addColumn<QString>("sample"); // "" for none

        QTest::newRow("online") << onlineReply << statsReply << "on 12 500 17 4 90210 311 58 1200 77";
        // An offline server still gives a sample: only the two player figures are missing, the
        // statistics are kept.
        QTest::newRow("offline: no players") << offlineReply << statsReply << "off - - 17 4 90210 311 58 1200 77";
        // A bad figure costs only itself, not the sample. 1e3 is dropped though it equals 1000,
        // and the 20-digit number does not fit 64 bits; -5 is a whole number and stays. Fields the
        // reply leaves out, such as the whitelist size, are "-" too.
        QTest::newRow("figures that are not whole numbers")
            << R"({"onlinePlayers":"1.50","maxPlayers":"abc","players":{}})"
            << R"({"servBlacklistedIps":"99999999999999999999","servWhitelistedIps":1e3,)"
               R"("globalBlacklistedIps":-5,"globalWhitelistedIps":true,"serversUsingBrimwall":"",)"
               R"("topBlacklistSize":null,"servLicenceCode":"LIC-1"})"
            << "on - - - - -5 - - - -";
        // 9223372036854775807 is the largest that fits; one more, as in servBlacklistedIps, gives
        // "-" and is not clamped or wrapped. Numbers and quoted strings both count, and "007"
        // reads as 7.
        QTest::newRow("largest and smallest 64-bit counts")
            << R"({"onlinePlayers":9223372036854775807,"maxPlayers":"-9223372036854775808","players":{}})"
            << R"({"servBlacklistedIps":9223372036854775808,"servWhitelistedIps":"007"})"
            << "on 9223372036854775807 -9223372036854775808 - 7 - - - - -";
        QTest::newRow("status reply not JSON: nothing") << htmlErrorPage << ""
                                                        << "";
        QTest::newRow("statistics reply not JSON: nothing") << onlineReply << htmlErrorPage << "";
        // null is valid JSON but holds no record, so nothing is stored, unlike a record whose
        // fields are all unusable.
        QTest::newRow("no statistics record: nothing") << onlineReply << "null"
                                                       << "";
    }
    void samplesFromRefreshes()
    {
        QFETCH(QString, status);
        QFETCH(QString, stats);
        QFETCH(QString, sample);

        RecordedDashboard d;
        d.start();
        d.dashboard.platform.clock.setUtc(2026, 10, 2, 8, 0, 3); // when it completes
        d.answer(status, stats);
        const auto samples = d.samples();
        if (sample.isEmpty()) {
            QVERIFY(samples.empty());
            return;
        }
        QCOMPARE(samples.size(), std::size_t(1));
        QCOMPARE(describe(samples[0]), sample);
        // The request went out at 08:00:00 and the reply came at 08:00:03: the sample carries the
        // time of completion.
        QCOMPARE(samples[0].time, utcTime(2026, 10, 2, 8, 0, 3));
    }

    // What the phone went through, as the dashboard tells it: the time it was cut off or
    // asleep is stored as a gap of the phone's (one, where a sleep falls within a cut-off),
    // and the first sample after it is drawn after a gap; a cut-off that a completed
    // refresh showed to be wrong is none.
    void phonesGaps_data()
    {
        QTest::addColumn<QStringList>("steps"); // PhoneScript.h
        QTest::addColumn<QStringList>("gaps");
        QTest::addColumn<QStringList>("breaks"); // of the players over the first minutes, 5 s buckets
        // In every row the first sample counts as coming after a gap, hence 03:04:00. Here the
        // network is back at 03:04:04, so the next sample falls into the bucket from 03:04:05 and
        // makes the second break.
        QTest::newRow("a blip of the network")
            << QStringList{"!online", "net=none", "net=online", "!online"} << QStringList{"03:04:03-03:04:04"}
            << QStringList{"03:04:00", "03:04:05"};
        // The gap runs from the loss of the network to its return, with the 600 s of sleep inside
        // it. The sample after it lies beyond the five minutes looked at, so only the first break
        // shows.
        QTest::newRow("asleep while cut off: one gap") << QStringList{"!online", "net=none", "noReply", "sys-sleep",
            "sleep=600", "sys-wake", "!noReply", "net=online", "!online"}
                                                       << QStringList{"03:04:03-03:14:07"} << QStringList{"03:04:00"};
        QTest::newRow("asleep, found by the clocks") << QStringList{"!online", "sleep=3600", "tick", "!online"}
                                                     << QStringList{"03:04:02-04:04:05"} << QStringList{"03:04:00"};
        QTest::newRow("asleep, the clocks first as a refresh ends, the system after them: one gap")
            << QStringList{"!online", "tick", "sys-sleep", "sleep=600", "!noReply", "sys-wake", "!online"}
            << QStringList{"03:04:06-03:14:06"} << QStringList{"03:04:00"};
        QTest::newRow("a cut-off shown wrong by a completed refresh is no gap")
            << QStringList{"!online", "net=none", "online", "online"} << QStringList{} << QStringList{"03:04:00"};
        // A gap is stored once its end is known; until then neither list shows it.
        QTest::newRow("no network that is not over yet is no gap yet")
            << QStringList{"!online", "net=none", "noReply"} << QStringList{} << QStringList{"03:04:00"};
    }
    void phonesGaps()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, gaps);
        QFETCH(QStringList, breaks);

        PhoneDashboard p;
        history::HistoryRecorder recorder(p.d.services);
        p.d.status().addRefreshObserver(recorder);
        recorder.created();
        p.start();
        recorder.started();
        for (const QString& step : steps)
            p.play(step);
        const HistoryTime day = utcTime(2024, 5, 1);
        // Time since midnight of that day, so the division by 3600 gives the hour directly.
        const auto hms = [&](HistoryTime t) {
            const long long s = std::chrono::duration_cast<std::chrono::seconds>(t - day).count();
            return QString::asprintf("%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
        };
        QStringList stored;
        const Text address = p.d.platform.store.values["serverip"];
        for (const PhoneGap& gap : p.d.platform.history.phoneGaps(address, day, day + std::chrono::days(1)))
            stored << hms(gap.from) + "-" + hms(gap.to);
        QCOMPARE(stored, gaps);
        const HistoryTime from = utcTime(2024, 5, 1, 3, 4);
        // 61 points over 300 s give buckets of 5 s, and a break is named by the start of its
        // bucket, not by the time of the sample.
        const Series players
            = p.d.platform.history.series(address, Metric::playersOnline, from, from + std::chrono::minutes(5), 61);
        QStringList seen;
        for (const SeriesPoint& point : players.points)
            if (point.gapBefore)
                seen << hms(point.start);
        QCOMPARE(seen, breaks);
        p.d.component.reset(); // before the recorder it tells
    }

    // Another program holds the file: the refresh's labels are all written, one line goes
    // to the log, and the next refresh is recorded once the file is free.
    void failingWriteKeepsTheRefreshGoing()
    {
        RecordedDashboard d;
        d.start();
        d.answer(onlineReply, statsReply);
        QCOMPARE(d.samples().size(), std::size_t(1));
        auto& lines = d.dashboard.platform.log.lines;
        // Only lines logged from here on are looked at, not those of the start and the first
        // refresh.
        const std::size_t before = lines.size();
        {
            sqlite::Database other(d.path(), sqlite::readWrite);
            // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first
            // write, so the recorder's insert fails while this transaction is open.
            other.exec("BEGIN IMMEDIATE");
            d.dashboard.platform.clock.setUtc(2026, 10, 2, 8, 0, 5);
            // The clock only gives the time; it is this advance that brings the next refresh,
            // whose request answer() then completes.
            d.dashboard.platform.time.advance(5);
            d.answer(onlineReply, QStringLiteral(R"({"servBlacklistedIps":"18"})"));
            QCOMPARE(d.dashboard.label("servblacklistedips").text, Text(u"18"));
            // This reply leaves out the whitelist size the first one had, so an empty label shows
            // that it was written again after the failure and is not left over.
            QCOMPARE(d.dashboard.label("topwhitelistsize").text, Text());
            other.exec("ROLLBACK");
        }
        QStringList history;
        // Unhandled errors are collected too: an exception that got out of the recorder would
        // raise the count above one or fail the check of the text.
        for (std::size_t i = before; i < lines.size(); ++i)
            if (q(lines[i]).startsWith("History: ") || q(lines[i]).startsWith("Unhandled error"))
                history << q(lines[i]);
        QCOMPARE(history.size(), 1);
        QVERIFY2(history[0].startsWith("History: cannot record a sample: "), qPrintable(history[0]));

        d.dashboard.platform.clock.setUtc(2026, 10, 2, 8, 0, 10);
        d.dashboard.platform.time.advance(5);
        d.answer(onlineReply, statsReply);
        const auto samples = d.samples();
        // Two and not three: the sample of 08:00:05 is lost and not written later, and recording
        // goes on at 08:00:10.
        QCOMPARE(samples.size(), std::size_t(2));
        QCOMPARE(samples[1].time, utcTime(2026, 10, 2, 8, 0, 10));
    }

    // The scene as the app builds it: its dashboard's refreshes reach the history.
    void mainMenuRecordsItsRefreshes()
    {
        QTemporaryDir dir;
        TestPlatform platform;
        platform.clock.setUtc(2026, 10, 2, 9, 0, 0);
        platform.store.values["serverip"] = t(dashboardAddress);
        storage::SqliteHistoryStore store(
            QFile::encodeName(dir.filePath(QStringLiteral("h.sqlite"))).toStdString(), platform.log, platform.clock);
        Services services{
            platform.store, platform.http, platform.scenes, platform.log, platform.clock, platform.time, store};
        FakeLayout layout;
        auto components = createSceneComponents("MainMenu", services);
        // Three full passes: each component has been created before the first one starts, so a
        // request sent on starting finds all of them in place.
        for (auto& c : components)
            c->describe(layout);
        for (auto& c : components)
            c->created();
        for (auto& c : components)
            c->started();
        QCOMPARE(platform.http.count(), std::size_t(1));
        platform.http.at(0).respond(t(onlineReply));
        // Request 1 exists only after request 0 has been answered, so the order of these two lines
        // is fixed.
        platform.http.at(1).respond(t(statsReply));
        const auto samples = store.samples(t(dashboardAddress), utcTime(2026, 10, 2), utcTime(2026, 10, 3));
        QCOMPARE(samples.size(), std::size_t(1));
        QCOMPARE(describe(samples[0]), QStringLiteral("on 12 500 17 4 90210 311 58 1200 77"));
        for (auto& c : components)
            c->shutdown();
    }
};

// No application object and no event loop: time and replies are moved on by hand through the
// fakes.
QTEST_APPLESS_MAIN(HistoryRecorderTest)

#include "tst_history_recorder.moc"
