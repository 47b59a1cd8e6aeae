// The settings store: an INI file that keeps every text exactly and is on disk as soon
// as set() returns.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "qt/services/QtSettingsStore.h"

#include <csignal>
#include <cstdio>
#include <cstring>

using namespace brimwall;
using namespace brimwall::qt;

namespace {
// Both conversions copy UTF-16 units one for one, with no UTF-8 step between, so even a lone
// surrogate passes through unchanged and a mismatch in a test comes from the store.
QString q(const Text& t) { return QString::fromStdU16String(t); }
Text t(const QString& s) { return s.toStdU16String(); }
} // namespace

// Each test keeps to a file of its own in config_, so no test meets another's keys. Where a test
// needs a second process it starts this same executable with arguments that main() answers before
// any test would run.
class TestQtSettings : public QObject {
    Q_OBJECT
    QTemporaryDir config_;

private slots:
    void initTestCase()
    {
        QVERIFY(config_.isValid());
        // Set before the first store is made, so the default file falls in the temporary directory
        // and the user's own settings stay untouched.
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    }

    void livesUnderTheUserConfigDirectory()
    {
        // In the app id's folder, as a phone's sandbox has it.
        QCOMPARE(
            QtSettingsStore::defaultFile(), config_.path() + QStringLiteral("/org.brimwall.Operator/settings.conf"));
        QtSettingsStore store;
        store.set("serverip", u"127.0.0.1:25565");
        QVERIFY(QFile::exists(config_.path() + QStringLiteral("/org.brimwall.Operator/settings.conf")));
        // Read as raw bytes while the store is still alive, so the text can't have waited for a
        // destructor to write it.
        QFile file(store.fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("serverip=127.0.0.1:25565"));
    }

    void textsRoundTripExactly_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("address") << "serverip"
                                 << "127.0.0.1:25565";
        QTest::newRow("empty value") << "serverip"
                                     << "";
        QTest::newRow("non-ASCII value") << "serverip" << QStringLiteral("сервер ✓ 𝄞 é");
        QTest::newRow("non-ASCII key") << QStringLiteral("ключ") << "v";
        // Each of these means something to an INI reader: a semicolon opens a comment, a comma
        // splits a list, a backslash escapes.
        QTest::newRow("INI syntax in the value") << "k"
                                                 << "a=b; c, \"d\" \\e [f] #g";
        // QSettings writes an invalid QVariant as @Invalid(), and spaces at the end of an unquoted
        // value would be lost.
        QTest::newRow("leading @ and spaces") << "k"
                                              << "@Invalid()  ";
        QTest::newRow("line breaks") << "k"
                                     << "one\ntwo\r\n";
        // The x keeps the two halves from forming a pair. Neither has a UTF-8 form, so a plain
        // conversion would put replacement characters in their place.
        QTest::newRow("lone surrogate") << "k" << QString(QChar(0xD800)) + "x" + QChar(0xDC00);
        QTest::newRow("apostrophes as the check reply leaves them") << "serverip"
                                                                    << "'1.2.3.4:80','sp";
    }
    void textsRoundTripExactly()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QString file = config_.filePath(QStringLiteral("roundtrip.conf"));
        // The rows share one file and several use the key serverip, so a leftover would fail the
        // hasKey() check before the first set().
        QFile::remove(file);
        const std::string k = key.toStdString();
        {
            QtSettingsStore writer(file);
            QVERIFY(!writer.hasKey(k));
            writer.set(k, t(value));
            QVERIFY(writer.hasKey(k));
            QCOMPARE(q(writer.get(k)), value);
        }
        // Another process, since QSettings instances of one process share a cache.
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--print"), file, key});
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitCode(), 0);
        // Two bytes a unit, in the machine's own order on both sides: on a little-endian one "v"
        // arrives as 7600, two bytes, one unit. An empty value arrives as a bare line break and
        // gives zero units.
        const QByteArray units = QByteArray::fromHex(child.readAllStandardOutput().trimmed());
        QCOMPARE(QString(reinterpret_cast<const QChar*>(units.constData()), units.size() / 2), value);
    }

    void missingKeyReadsEmpty()
    {
        QtSettingsStore store(config_.filePath(QStringLiteral("missing.conf")));
        QVERIFY(!store.hasKey("serverip"));
        // An empty text is also a valid stored value, so only hasKey() tells the two apart.
        QCOMPARE(q(store.get("serverip")), QString());
    }

    void laterSetReplaces()
    {
        const QString file = config_.filePath(QStringLiteral("replace.conf"));
        QtSettingsStore store(file);
        store.set("serverip", u"1.1.1.1:1");
        store.set("serverip", u"2.2.2.2:2");
        QCOMPARE(q(QtSettingsStore(file).get("serverip")), QStringLiteral("2.2.2.2:2"));
    }

    // Removed on disk at once, as another process sees it; the other keys stay.
    void removeTakesOneKeyOff()
    {
        const QString file = config_.filePath(QStringLiteral("remove.conf"));
        QtSettingsStore store(file);
        store.set("serverip", u"1.1.1.1:1");
        store.set("alerts.offline", u"off");
        store.set("recentservers", u"[\"1.1.1.1:1\"]");
        store.remove("serverip");
        store.remove("never.stored");
        store.remove(""); // not "every key", as QSettings would take it
        QVERIFY(!store.hasKey("serverip"));
        QCOMPARE(q(store.get("serverip")), QString());

        // True only if the child ended in time and found the key; a missing one makes it exit with
        // 3. The two keys expected to remain also show that the child does read this file.
        const auto onDisk = [&](const char* key) {
            QProcess child;
            child.start(
                QCoreApplication::applicationFilePath(), {QStringLiteral("--print"), file, QString::fromLatin1(key)});
            return child.waitForFinished(20000) && child.exitCode() == 0;
        };
        QVERIFY(!onDisk("serverip"));
        QVERIFY(onDisk("alerts.offline"));
        QVERIFY(onDisk("recentservers"));
    }

    void survivesAKillRightAfterTheSet()
    {
        const QString file = config_.filePath(QStringLiteral("killed.conf"));
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--set-and-die"), file, QStringLiteral("serverip"), QStringLiteral("9.9.9.9:99")});
        QVERIFY(child.waitForFinished(20000));
        // A normal exit would mean the signal never came, and destructors might then have done the
        // writing.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit); // killed, as it meant to be
        QtSettingsStore store(file);
        QVERIFY(store.hasKey("serverip"));
        QCOMPARE(q(store.get("serverip")), QStringLiteral("9.9.9.9:99"));
    }
};

int main(int argc, char* argv[])
{
    // The child of survivesAKillRightAfterTheSet: store one value, then die at once.
    if (argc == 5 && std::strcmp(argv[1], "--set-and-die") == 0) {
        QCoreApplication app(argc, argv);
        QtSettingsStore store(QString::fromLocal8Bit(argv[2]));
        store.set(argv[3], QString::fromLocal8Bit(argv[4]).toStdU16String());
        // SIGKILL can't be caught and no destructor runs, so only what set() itself wrote is left.
        std::raise(SIGKILL);
    }
    // The child of textsRoundTripExactly: print a stored text as hex UTF-16 units.
    if (argc == 4 && std::strcmp(argv[1], "--print") == 0) {
        QCoreApplication app(argc, argv);
        QtSettingsStore store(QString::fromLocal8Bit(argv[2]));
        // Through QString to UTF-8, the form the parent's toStdString() gave the key when it
        // stored it, so "ключ" matches whatever the local encoding of arguments.
        const std::string key = QString::fromLocal8Bit(argv[3]).toStdString();
        if (!store.hasKey(key))
            return 3;
        const Text value = store.get(key);
        std::printf("%s\n",
            QByteArray(reinterpret_cast<const char*>(value.data()), qsizetype(value.size() * 2)).toHex().constData());
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestQtSettings test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qt_settings.moc"
