// The admin subcommands, run as a user would: passwords on stdin only,
// hashes only in the database, never in any output.
#include "password.hpp"
#include "standin_process.hpp"
#include "store.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace brimwall::standin;
using namespace brimwall::standin::testing;

namespace {
QByteArray databaseBytes(const QTemporaryDir& dir)
{
    QByteArray all;
    for (const auto& name : QDir(dir.path()).entryList(QDir::Files)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}
} // namespace

class CliTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addServerTakesPasswordFromStdin_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("password");
        QTest::newRow("line") << QByteArray("Tr0ub4dor&3 x\n") << QByteArray("Tr0ub4dor&3 x");
        QTest::newRow("no final newline") << QByteArray("Tr0ub4dor&3 x") << QByteArray("Tr0ub4dor&3 x");
        QTest::newRow("CRLF") << QByteArray("Tr0ub4dor&3 x\r\n") << QByteArray("Tr0ub4dor&3 x");
        QTest::newRow("first line only") << QByteArray("Tr0ub4dor&3 x\nsecond\n") << QByteArray("Tr0ub4dor&3 x");
        QTest::newRow("spaces kept") << QByteArray(" Tr0ub4dor&3 x \n") << QByteArray(" Tr0ub4dor&3 x ");
    }
    void addServerTakesPasswordFromStdin()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, password);
        QTemporaryDir dir;
        const auto db = dir.filePath("s.db");
        const auto added
            = runStandin({"add-server", "--db", db, "--address", "127.0.0.1:25565", "--licence", "LIC-9"}, input);
        QCOMPARE(added.exitCode, 0);
        QVERIFY(!added.out.contains(password));
        QVERIFY(!added.err.contains(password));

        QVERIFY(!databaseBytes(dir).contains(password));
        Store store(db.toStdString());
        const auto hash = store.passwordHash("127.0.0.1:25565");
        QVERIFY(hash);
        QVERIFY(verifyPassword(*hash, password.toStdString()));
        QVERIFY(!verifyPassword(*hash, input.toStdString()) || input == password);
    }

    void listShowsNoSecrets()
    {
        QTemporaryDir dir;
        const auto db = dir.filePath("s.db");
        QCOMPARE(
            runStandin({"add-server", "--db", db, "--address", "127.0.0.1:25565", "--licence", "LIC-A"}, "pw-one\n")
                .exitCode,
            0);
        QCOMPARE(runStandin({"add-server", "--db", db, "--address", "[::1]:19132", "--licence", "LIC-B"}, "pw-two\n")
                     .exitCode,
            0);
        QCOMPARE(runStandin({"set-counts", "--db", db, "--address", "127.0.0.1:25565", "--blacklisted", "40",
                                "--whitelisted", "2"})
                     .exitCode,
            0);
        // Only one of the two: the other count stays.
        QCOMPARE(
            runStandin({"set-counts", "--db", db, "--address", "127.0.0.1:25565", "--blacklisted", "41"}).exitCode, 0);
        QCOMPARE(runStandin({"set-counts", "--db", db, "--address", "[::1]:19132", "--whitelisted", "5"}).exitCode, 0);

        const auto listed = runStandin({"list", "--db", db});
        QCOMPARE(listed.exitCode, 0);
        const auto lines = listed.out.split('\n');
        QVERIFY(lines.size() >= 4);
        QCOMPARE(lines[1].simplified(), QByteArray("127.0.0.1:25565 LIC-A 41 2"));
        QCOMPARE(lines[2].simplified(), QByteArray("[::1]:19132 LIC-B 0 5"));
        QCOMPARE(lines[3], QByteArray("2 server(s), 41 blacklisted, 7 whitelisted in all"));
        QVERIFY(!listed.out.contains("argon2"));
        QVERIFY(!listed.out.contains("pw-one"));
        QVERIFY(!listed.out.contains("pw-two"));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("registered already")
            << QStringList{"add-server", "--address", "127.0.0.1:1", "--licence", "L"} << QByteArray("pw\n") << 1;
        QTest::newRow("empty password") << QStringList{"add-server", "--address", "127.0.0.1:2", "--licence", "L"}
                                        << QByteArray("\n") << 1;
        QTest::newRow("no password") << QStringList{"add-server", "--address", "127.0.0.1:2", "--licence", "L"}
                                     << QByteArray() << 1;
        QTest::newRow("password in argv")
            << QStringList{"add-server", "--address", "127.0.0.1:2", "--licence", "L", "--password", "pw"}
            << QByteArray("pw\n") << 2;
        QTest::newRow("address without port")
            << QStringList{"add-server", "--address", "127.0.0.1", "--licence", "L"} << QByteArray("pw\n") << 2;
        QTest::newRow("control character in licence")
            << QStringList{"add-server", "--address", "127.0.0.1:2", "--licence", "L\x01"} << QByteArray("pw\n") << 2;
        QTest::newRow("no licence") << QStringList{"add-server", "--address", "127.0.0.1:2"} << QByteArray("pw\n") << 2;
        QTest::newRow("counts of unknown server")
            << QStringList{"set-counts", "--address", "127.0.0.1:9", "--blacklisted", "1"} << QByteArray() << 1;
        QTest::newRow("negative count") << QStringList{"set-counts", "--address", "127.0.0.1:1", "--blacklisted", "-1"}
                                        << QByteArray() << 2;
        QTest::newRow("count with text") << QStringList{"set-counts", "--address", "127.0.0.1:1", "--whitelisted", "3x"}
                                         << QByteArray() << 2;
        QTest::newRow("no count") << QStringList{"set-counts", "--address", "127.0.0.1:1"} << QByteArray() << 2;
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << QByteArray() << 2;
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QTemporaryDir dir;
        const auto db = dir.filePath("s.db");
        QCOMPARE(
            runStandin({"add-server", "--db", db, "--address", "127.0.0.1:1", "--licence", "L"}, "first\n").exitCode,
            0);
        if (args.first() != "frobnicate")
            args << "--db" << db;
        const auto r = runStandin(args, input);
        QVERIFY(!r.crashed);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY(!r.err.isEmpty());

        // Nothing changed.
        Store store(db.toStdString());
        const auto servers = store.servers();
        QCOMPARE(servers.size(), std::size_t(1));
        QCOMPARE(servers[0].blacklisted, 0);
        QVERIFY(verifyPassword(store.passwordHash("127.0.0.1:1").value_or(""), "first"));
    }

    void serveRefusesBadSetup_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("name as listen address")
            << QStringList{"--listen", "localhost:0", "--cert", "c", "--key", "k"} << 2;
        QTest::newRow("missing certificate")
            << QStringList{"--listen", "127.0.0.1:0", "--cert", "nope.pem", "--key", "nope.key"} << 1;
        QTest::newRow("no key option") << QStringList{"--listen", "127.0.0.1:0", "--cert", "c"} << 2;
    }
    void serveRefusesBadSetup()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QTemporaryDir dir;
        const auto r = runStandin(QStringList{"serve", "--db", dir.filePath("s.db")} + args);
        QVERIFY(!r.crashed);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY(r.out.isEmpty()); // never claims to listen
    }
};

QTEST_GUILESS_MAIN(CliTest)
#include "tst_standin_cli.moc"
