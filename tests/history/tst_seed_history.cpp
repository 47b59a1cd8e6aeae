// The demo seeding tool: a day or a month of history through the app's recorder, into a
// new file only, the app's own by default.
#include "HistoryFixture.h"
#include "qt/services/AppLocations.h"

#include <QProcess>
#include <QtTest>

using namespace brimwall;
using namespace brimwall::testing;

class SeedHistoryTest : public QObject {
    Q_OBJECT

    // Runs the tool, which must succeed in silence but for the line naming the file.
    static void seed(const QStringList& args, const QString& db, const QString& dataHome = {})
    {
        QProcess tool;
        if (!dataHome.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
            tool.setProcessEnvironment(env);
        }
        tool.start(QStringLiteral(BRIMWALL_SEED_HISTORY), args);
        QVERIFY(tool.waitForFinished(-1)); // a hang is the suite's time-out to find
        QCOMPARE(tool.exitCode(), 0);
        const QString out = QString::fromUtf8(tool.readAllStandardOutput());
        QVERIFY2(out.startsWith("brimwall-seed-history: wrote demo data into " + db), qPrintable(out));
        QCOMPARE(QString::fromUtf8(tool.readAllStandardError()), QString());
    }

private slots:
    void writesADayOfDemoHistory()
    {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("demo.sqlite"));
        const qint64 end = 1'798'675'200; // 2027-01-01T00:00:00Z
        seed({"--address", "127.0.0.1:25565", "--db", db, "--end", QString::number(end)}, db);
        if (QTest::currentTestFailed())
            return;

        RecordingLog log;
        FakeClock clock;
        storage::SqliteHistoryStore store(QFile::encodeName(db).toStdString(), log, clock);
        const HistoryTime to = HistoryTime(std::chrono::seconds(end));
        const HistoryTime from = to - std::chrono::hours(24);
        const auto attacks = store.attacks(u"127.0.0.1:25565", 10);
        QCOMPARE(attacks.size(), std::size_t(3));
        for (const AttackRecord& a : attacks) {
            QVERIFY(!a.isOpen());
            QVERIFY(a.start > from && *a.end < to);
            QVERIFY2(a.blocked >= 300 && a.blocked <= 1000, qPrintable(QString::number(a.blocked)));
            QVERIFY(a.playersBefore && a.playersLowest && *a.playersLowest < *a.playersBefore);
        }
        // The 45 minutes the app was closed break the line; the server's restart breaks
        // the players' line only.
        const auto breaks = [&](Metric m) {
            int n = 0;
            for (const SeriesPoint& p : store.series(u"127.0.0.1:25565", m, from, to, 300).points)
                n += p.gapBefore;
            return n;
        };
        QCOMPARE(breaks(Metric::blacklisted), 2); // the first sample, the closed app
        QCOMPARE(breaks(Metric::playersOnline), 3);
        QVERIFY(store.samples(u"127.0.0.1:25565", to - std::chrono::minutes(1), to).size() >= 11);

        QProcess again;
        again.start(QStringLiteral(BRIMWALL_SEED_HISTORY), {"--address", "127.0.0.1:25565", "--db", db});
        QVERIFY(again.waitForFinished(60000));
        QCOMPARE(again.exitCode(), 2);
        QVERIFY(QString::fromUtf8(again.readAllStandardError()).contains("exists already"));
    }

    // A month, as bench/run's returning operator has it, into the app's own file: every day
    // of it has its three attacks, the time the app was closed and the server's restart,
    // and the store kept what the app keeps.
    void writesAMonthIntoTheAppsFile()
    {
        QTemporaryDir dir;
        const qint64 end = 1'798'675'200; // 2027-01-01T00:00:00Z
        const QString db = qt::AppLocations::historyFileUnder(dir.path());
        seed({"--address", "127.0.0.1:25565", "--days", "30", "--end", QString::number(end)}, db, dir.path());
        if (QTest::currentTestFailed())
            return;

        RecordingLog log;
        FakeClock clock;
        storage::SqliteHistoryStore store(QFile::encodeName(db).toStdString(), log, clock);
        const HistoryTime to = HistoryTime(std::chrono::seconds(end));
        const auto attacks = store.attacks(u"127.0.0.1:25565", 1000);
        QCOMPARE(attacks.size(), std::size_t(90));
        for (const AttackRecord& a : attacks)
            QVERIFY(!a.isOpen() && a.start > to - std::chrono::days(30));
        const auto breaks = [&](Metric m, std::chrono::hours span) {
            int n = 0;
            for (const SeriesPoint& p : store.series(u"127.0.0.1:25565", m, to - span, to, 300).points)
                n += p.gapBefore;
            return n;
        };
        // The first sample and the 30 times the app was closed; the restarts for the players.
        QCOMPARE(breaks(Metric::blacklisted, std::chrono::hours(30 * 24)), 31);
        QCOMPARE(breaks(Metric::playersOnline, std::chrono::hours(30 * 24)), 61);
        QCOMPARE(breaks(Metric::blacklisted, std::chrono::hours(7 * 24)), 7);
        const auto raw = store.samples(u"127.0.0.1:25565", to - std::chrono::hours(72), to);
        QVERIFY(raw.front().time >= to - history::rawRetention - std::chrono::minutes(1));
        QCOMPARE(log.qlines(), QStringList());
    }

    void refusesWhatItCannotDo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("says");
        QTest::newRow("no address") << QStringList{"--days", "2"} << "--address is needed";
        QTest::newRow("more than the app keeps")
            << QStringList{"--address", "127.0.0.1:25565", "--days", "31"} << "--days up to 30";
        QTest::newRow("less than an hour")
            << QStringList{"--address", "127.0.0.1:25565", "--hours", "0.5"} << "--hours takes 1 to 720";
        QTest::newRow("days and hours") << QStringList{"--address", "127.0.0.1:25565", "--days", "2", "--hours", "3"}
                                        << "go alone";
        QTest::newRow("not a number") << QStringList{"--address", "127.0.0.1:25565", "--days", "a"} << "not a number";
    }
    void refusesWhatItCannotDo()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        QProcess tool;
        tool.start(QStringLiteral(BRIMWALL_SEED_HISTORY), arguments << "--db" << dir.filePath("x.sqlite"));
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 2);
        QFETCH(QString, says);
        const QString error = QString::fromUtf8(tool.readAllStandardError());
        QVERIFY2(error.contains(says) && error.contains("usage: "), qPrintable(error));
        QVERIFY(!QFile::exists(dir.filePath("x.sqlite")));
    }
};

QTEST_GUILESS_MAIN(SeedHistoryTest)

#include "tst_seed_history.moc"
