// The app's files in its app id's folders, and an earlier version's files brought over
// to them once: a returning operator keeps the stored server, the recent servers, the
// alert switches and the history, the latest samples in the write-ahead log included.
#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "qt/services/AppLocations.h"
#include "qt/services/QtClock.h"
#include "qt/services/QtSettingsStore.h"
#include "storage/SqliteHistoryStore.h"

using namespace brimwall;
using namespace brimwall::qt;

namespace {

struct Lines : DebugLog {
    QStringList lines;
    void write(const OptText& line) override { lines << QString::fromStdU16String(line.value_or(Text())); }
};

const char16_t* const server = u"127.0.0.1:25565";

HistorySample sample(int minute, std::int64_t blacklisted)
{
    HistorySample s;
    s.time = HistoryTime(std::chrono::seconds(1'798'675'200) + std::chrono::minutes(minute));
    s.online = true;
    s.playersOnline = 137;
    s.playersMax = 500;
    s.blacklisted = blacklisted;
    return s;
}

std::string fileName(const QString& path) { return QFile::encodeName(path).toStdString(); }

} // namespace

class TestQtLocations : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home_;
    QString config() const { return home_->filePath(QStringLiteral("config")); }
    QString data() const { return home_->filePath(QStringLiteral("data")); }
    QString legacySettings() const { return config() + QStringLiteral("/Brimwall/Brimwall.conf"); }
    QString legacyData() const { return data() + QStringLiteral("/Brimwall/Brimwall"); }
    QString newSettings() const { return config() + QStringLiteral("/org.brimwall.Operator/settings.conf"); }
    QString newHistory() const { return data() + QStringLiteral("/org.brimwall.Operator/history.sqlite"); }

    void writeLegacySettings(const QString& address)
    {
        QVERIFY(QDir().mkpath(config() + QStringLiteral("/Brimwall")));
        QtSettingsStore store(legacySettings());
        store.set("serverip", address.toStdU16String());
        store.set("recentservers", u"[\"10.0.0.2:25565\",\"127.0.0.1:25565\"]");
        store.set("alerts.attack", u"off");
    }

    // As a killed app leaves it: the database and its write-ahead log, which holds the
    // latest samples (copied while the store still has the file open).
    void writeLegacyHistory(int samples)
    {
        QTemporaryDir live;
        Lines log;
        QtClock clock;
        const QString file = live.filePath(QStringLiteral("history.sqlite"));
        storage::SqliteHistoryStore store(fileName(file), log, clock);
        for (int i = 0; i < samples; ++i)
            QVERIFY(store.recordSample(server, sample(i, 1000 + i)));
        QVERIFY(QFile::exists(file + QStringLiteral("-wal")));
        QVERIFY(QDir().mkpath(legacyData()));
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QVERIFY(QFile::copy(file + suffix, legacyData() + QStringLiteral("/history.sqlite") + suffix));
    }

    static std::vector<HistorySample> samplesIn(const QString& file)
    {
        Lines log;
        QtClock clock;
        storage::SqliteHistoryStore store(fileName(file), log, clock);
        return store.samples(server, sample(-1, 0).time, sample(1000, 0).time);
    }

private slots:
    void init()
    {
        home_ = std::make_unique<QTemporaryDir>();
        QVERIFY(home_->isValid());
    }

    void theAppsFilesAreInItsAppIdsFolders()
    {
        qputenv("XDG_CONFIG_HOME", config().toUtf8());
        qputenv("XDG_DATA_HOME", data().toUtf8());
        QCOMPARE(AppLocations::settingsFile(), newSettings());
        QCOMPARE(AppLocations::historyFile(), newHistory());
        QCOMPARE(AppLocations::appId(), QStringLiteral("org.brimwall.Operator"));
    }

    void anEarlierVersionsFilesAreBroughtOver_data()
    {
        QTest::addColumn<bool>("settings");
        QTest::addColumn<int>("samples");           // in the old history; -1: none there
        QTest::addColumn<QString>("leftInOldData"); // a file the old folder keeps, if any
        QTest::addColumn<bool>("elsewhere");        // the old data folder on another file system
        QTest::newRow("settings and history") << true << 12 << QString() << false;
        QTest::newRow("settings only") << true << -1 << QString() << false;
        QTest::newRow("history only") << false << 3 << QString() << false;
        QTest::newRow("nothing") << false << -1 << QString() << false;
        QTest::newRow("a copy of a damaged history goes too")
            << true << 2 << QStringLiteral("history.sqlite.corrupt-1") << false;
        // Where it cannot be renamed, it is copied.
        QTest::newRow("the history on another file system")
            << false << 7 << QStringLiteral("history.sqlite.corrupt-1") << true;
    }
    void anEarlierVersionsFilesAreBroughtOver()
    {
        QFETCH(bool, settings);
        QFETCH(int, samples);
        QFETCH(QString, leftInOldData);
        QFETCH(bool, elsewhere);
        QTemporaryDir other(QStringLiteral("/dev/shm/brimwall-locations-XXXXXX"));
        if (elsewhere) {
            if (!other.isValid() || QStorageInfo(other.path()) == QStorageInfo(home_->path()))
                QSKIP("no other file system to try (/dev/shm)");
            QVERIFY(QDir().mkpath(data()));
            QVERIFY(QFile::link(other.path(), data() + QStringLiteral("/Brimwall")));
        }
        if (settings)
            writeLegacySettings(QStringLiteral("127.0.0.1:25565"));
        if (samples >= 0)
            writeLegacyHistory(samples);
        if (!leftInOldData.isEmpty()) {
            QFile extra(legacyData() + QLatin1Char('/') + leftInOldData);
            QVERIFY(extra.open(QIODevice::WriteOnly));
        }

        Lines log;
        AppLocations::moveLegacyFiles(config(), data(), log);

        QCOMPARE(QFile::exists(newSettings()), settings);
        if (settings) {
            QtSettingsStore moved(newSettings());
            QCOMPARE(QString::fromStdU16String(moved.get("serverip")), QStringLiteral("127.0.0.1:25565"));
            QCOMPARE(QString::fromStdU16String(moved.get("recentservers")),
                QStringLiteral("[\"10.0.0.2:25565\",\"127.0.0.1:25565\"]"));
            QCOMPARE(QString::fromStdU16String(moved.get("alerts.attack")), QStringLiteral("off"));
        }
        QCOMPARE(QFile::exists(newHistory()), samples >= 0);
        if (samples >= 0) {
            const auto got = samplesIn(newHistory());
            QCOMPARE(int(got.size()), samples);
            if (samples > 0)
                QCOMPARE(got.back().blacklisted, Count(1000 + samples - 1));
        }
        if (!leftInOldData.isEmpty())
            QVERIFY(QFile::exists(QFileInfo(newHistory()).absolutePath() + QLatin1Char('/') + leftInOldData));
        // Nothing is left where the old version had it, and nothing was made for nothing.
        QVERIFY(!QFileInfo::exists(config() + QStringLiteral("/Brimwall")));
        QVERIFY(!QFileInfo::exists(legacyData()));
        if (!elsewhere) // a link to the other file system is the operator's own
            QVERIFY(!QFileInfo::exists(data() + QStringLiteral("/Brimwall")));
        QVERIFY(!QFileInfo::exists(QFileInfo(newHistory()).absolutePath() + QStringLiteral(".moving")));
        if (!settings)
            QVERIFY(!QFileInfo::exists(QFileInfo(newSettings()).absolutePath()));
        // One line for each thing that moved.
        QCOMPARE(log.lines.size(), int(settings) + int(samples >= 0));
    }

    // Once brought over, what the app has since written wins: an old version started
    // again in between does not overwrite it.
    void onlyOnceAndNeverOverWhatIsThere()
    {
        writeLegacySettings(QStringLiteral("1.1.1.1:1"));
        writeLegacyHistory(4);
        Lines log;
        AppLocations::moveLegacyFiles(config(), data(), log);
        QtSettingsStore(newSettings()).set("serverip", u"2.2.2.2:2");

        writeLegacySettings(QStringLiteral("3.3.3.3:3"));
        writeLegacyHistory(1);
        log.lines.clear();
        AppLocations::moveLegacyFiles(config(), data(), log);
        QCOMPARE(
            QString::fromStdU16String(QtSettingsStore(newSettings()).get("serverip")), QStringLiteral("2.2.2.2:2"));
        QCOMPARE(int(samplesIn(newHistory()).size()), 4);
        QVERIFY(QFile::exists(legacySettings()));
        QVERIFY(QFile::exists(legacyData() + QStringLiteral("/history.sqlite")));
        QVERIFY2(log.lines.isEmpty(), qPrintable(log.lines.join('\n')));
    }

    // An empty folder where the history goes (a start cut off before its first sample)
    // does not keep the old history out.
    void anEmptyNewFolderIsNoHistory()
    {
        writeLegacyHistory(5);
        QVERIFY(QDir().mkpath(QFileInfo(newHistory()).absolutePath()));
        Lines log;
        AppLocations::moveLegacyFiles(config(), data(), log);
        QCOMPARE(int(samplesIn(newHistory()).size()), 5);
    }

    // Where the new folders cannot be made (a file in the way), the old files stay as they
    // were and a line says so.
    void whatCannotMoveStaysWhereItWas()
    {
        writeLegacySettings(QStringLiteral("127.0.0.1:25565"));
        writeLegacyHistory(2);
        for (const QString& file : {QFileInfo(newSettings()).absolutePath(), QFileInfo(newHistory()).absolutePath()}) {
            QFile inTheWay(file);
            QVERIFY(inTheWay.open(QIODevice::WriteOnly));
        }
        Lines log;
        AppLocations::moveLegacyFiles(config(), data(), log);
        QVERIFY(QFile::exists(legacySettings()));
        QCOMPARE(int(samplesIn(legacyData() + QStringLiteral("/history.sqlite")).size()), 2);
        QCOMPARE(log.lines.size(), 2);
        QVERIFY(log.lines[0].startsWith(QStringLiteral("The settings stay in ")));
        QVERIFY(log.lines[1].startsWith(QStringLiteral("The history stays in ")));
    }
};

QTEST_GUILESS_MAIN(TestQtLocations)
#include "tst_qt_locations.moc"
