// The demo seeding tool: a day of history through the app's recorder, into a new file only.
#include "HistoryFixture.h"

#include <QProcess>
#include <QtTest>

using namespace brimwall;
using namespace brimwall::testing;

class SeedHistoryTest : public QObject {
    Q_OBJECT

private slots:
    void writesADayOfDemoHistory()
    {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("demo.sqlite"));
        const qint64 end = 1'798'675'200; // 2027-01-01T00:00:00Z
        QProcess tool;
        tool.start(QStringLiteral(BRIMWALL_SEED_HISTORY),
            {"--address", "127.0.0.1:25565", "--db", db, "--end", QString::number(end)});
        QVERIFY(tool.waitForFinished(60000));
        const QString out = QString::fromUtf8(tool.readAllStandardOutput());
        QCOMPARE(tool.exitCode(), 0);
        QVERIFY2(out.startsWith("brimwall-seed-history: wrote demo data into " + db), qPrintable(out));
        QCOMPARE(QString::fromUtf8(tool.readAllStandardError()), QString());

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
};

QTEST_GUILESS_MAIN(SeedHistoryTest)

#include "tst_seed_history.moc"
