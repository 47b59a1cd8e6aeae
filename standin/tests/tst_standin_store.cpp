// The SQLite store: hashes only, exact-text lookups, global figures.
#include "password.hpp"
#include "store.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace brimwall::standin;

namespace {
// An unreadable file gives empty bytes, just as an empty one does, so an absence check alone would
// pass on nothing read. The tests therefore also look for text that must be there.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The database and whatever journal files SQLite keeps beside it.
QByteArray databaseBytes(const QTemporaryDir& dir)
{
    QByteArray all;
    // Reading the whole directory, not just s.db, picks up SQLite's side files, where freshly
    // written rows can sit before they reach the main file.
    for (const auto& name : QDir(dir.path()).entryList(QDir::Files))
        all += readAll(dir.filePath(name));
    return all;
}
} // namespace

class StoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void passwordIsStoredAsArgon2idHashOnly()
    {
        QTemporaryDir dir;
        const std::string password = "Correct Horse 9 Battery";
        {
            Store store(dir.filePath("s.db").toStdString());
            QVERIFY(store.addServer("1.2.3.4:25565", hashPassword(password), "LIC-1"));
            const auto hash = store.passwordHash("1.2.3.4:25565");
            QVERIFY(hash.has_value());
            // The prefix names the Argon2 variant in the encoded hash, whose salt and cost follow
            // it. verifyPassword can thus work from this one string.
            QVERIFY(QByteArray::fromStdString(*hash).startsWith("$argon2id$"));
            QVERIFY(verifyPassword(*hash, password));
            // One trailing space must already fail: the password is neither trimmed nor otherwise
            // normalised before hashing.
            QVERIFY(!verifyPassword(*hash, password + " "));
            QVERIFY(!verifyPassword(*hash, ""));
            // Open: the WAL still holds the row.
            const auto bytes = databaseBytes(dir);
            QVERIFY(bytes.contains("1.2.3.4:25565"));
            QVERIFY(!bytes.contains(QByteArray::fromStdString(password)));
        }
        // Leaving the block closed the store, and SQLite folds the WAL into the main file when the
        // last connection closes. The same bytes are searched again because they now lie
        // elsewhere.
        const auto bytes = databaseBytes(dir);
        QVERIFY(bytes.contains("$argon2id$"));
        QVERIFY(!bytes.contains(QByteArray::fromStdString(password)));
        // Masking with the two read bits and comparing with an empty set demands that neither
        // group nor others can read the database.
        QCOMPARE(
            QFile::permissions(dir.filePath("s.db")) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    }

    void twoHashesOfOnePasswordDiffer()
    {
        // A salt per hash: equal passwords must not be visible as equal rows.
        QVERIFY(hashPassword("same", HashCost::minimum()) != hashPassword("same", HashCost::minimum()));
    }

    void verifyRejectsBrokenHashes_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("plain text") << QByteArray("secret");
        // Far longer than an encoded Argon2id hash. It must come back as a plain false: an
        // exception would fail the test too.
        QTest::newRow("too long") << QByteArray(1000, 'a');
    }
    void verifyRejectsBrokenHashes()
    {
        QFETCH(QByteArray, stored);
        QVERIFY(!verifyPassword(stored.toStdString(), "secret"));
    }

    void addressesAreExactText()
    {
        QTemporaryDir dir;
        Store store(dir.filePath("s.db").toStdString());
        // Spliced into SQL text, the quote would end the literal and the rest would drop the
        // table. Bound as a value, it is just an odd address with its own row.
        const std::string tricky = "1.2.3.4:25565'); DROP TABLE servers; --";
        QVERIFY(store.addServer(tricky, "h1", "L1"));
        QVERIFY(store.addServer("1.2.3.4:25565", "h2", "L2"));
        // A second add for a known address returns false and leaves the first row alone, so the
        // lookup below still finds h2, not h3.
        QVERIFY(!store.addServer("1.2.3.4:25565", "h3", "L3"));
        QCOMPARE(store.passwordHash("1.2.3.4:25565").value_or(""), std::string("h2"));
        QCOMPARE(store.passwordHash(tricky).value_or(""), std::string("h1"));
        // Neither a trailing space nor a missing port matches: lookup does no trimming and no
        // prefix search.
        QVERIFY(!store.passwordHash("1.2.3.4:25565 ").has_value());
        QVERIFY(!store.passwordHash("1.2.3.4").has_value());
        QCOMPARE(store.servers().size(), std::size_t(2));
    }

    void globalFigures()
    {
        QTemporaryDir dir;
        Store store(dir.filePath("s.db").toStdString());
        // SQL's SUM and MAX give NULL over no rows, yet the figures of an empty store must read as
        // zero. An unknown address leaves server empty instead of failing.
        const auto empty = store.snapshot("1.1.1.1:1");
        QVERIFY(!empty.server);
        QCOMPARE(empty.globals.servers, 0);
        QCOMPARE(empty.globals.blacklisted, 0);
        QCOMPARE(empty.globals.topBlacklisted, 0);

        store.addServer("a:1", "h", "LA");
        store.addServer("b:1", "h", "LB");
        store.addServer("c:1", "h", "LC");
        QVERIFY(store.setCounts("a:1", 10, 700));
        QVERIFY(store.setCounts("b:1", 250, 5));
        QVERIFY(store.setCounts("c:1", 0, 0));
        // Setting counts for an unknown address returns false and creates no row, which is why the
        // server count below is still 3.
        QVERIFY(!store.setCounts("d:1", 1, 1));

        const auto snap = store.snapshot("b:1");
        QVERIFY(snap.server);
        QCOMPARE(snap.server->licence, std::string("LB"));
        QCOMPARE(snap.server->blacklisted, 250);
        QCOMPARE(snap.server->whitelisted, 5);
        // The sums run over the whole table, whichever address was asked for: 10 + 250 + 0 = 260
        // and 700 + 5 + 0 = 705.
        QCOMPARE(snap.globals.blacklisted, 260);
        QCOMPARE(snap.globals.whitelisted, 705);
        QCOMPARE(snap.globals.servers, 3);
        // The largest of each list, which need not be on the same server.
        QCOMPARE(snap.globals.topBlacklisted, 250);
        QCOMPARE(snap.globals.topWhitelisted, 700);
    }

    void countsStayInRange()
    {
        QTemporaryDir dir;
        Store store(dir.filePath("s.db").toStdString());
        store.addServer("a:1", "h", "L");
        // setCounts refuses a value outside 0 to kMaxCount by throwing, whereas addToCounts below
        // clamps the result into that range.
        QVERIFY_THROWS_EXCEPTION(StoreError, store.setCounts("a:1", -1, 0));
        QVERIFY_THROWS_EXCEPTION(StoreError, store.setCounts("a:1", 0, kMaxCount + 1));
        QVERIFY(store.addToCounts("a:1", 5, 3));
        // 5 - 100 is held at 0, while the other count still takes its own change: 3 + 2 = 5.
        QVERIFY(store.addToCounts("a:1", -100, 2));
        auto s = store.snapshot("a:1").server;
        QCOMPARE(s->blacklisted, 0);
        QCOMPARE(s->whitelisted, 5);
        // The first call starts from 0 and its sum still fits in 64 bits. The second starts from
        // kMaxCount, where a plain addition would overflow before any clamp could act.
        QVERIFY(store.addToCounts("a:1", INT64_MAX, 0));
        QVERIFY(store.addToCounts("a:1", INT64_MAX, 0));
        QCOMPARE(store.snapshot("a:1").server->blacklisted, kMaxCount);
        QVERIFY(!store.addToCounts("b:1", 1, 1));
    }

    void reopenKeepsData()
    {
        QTemporaryDir dir;
        const auto path = dir.filePath("s.db").toStdString();
        {
            Store store(path);
            store.addServer("a:1", "h", "L");
            store.setCounts("a:1", 3, 4);
        }
        // Opening an existing file must keep its tables and rows, so any schema set-up has to
        // tolerate finding them there.
        Store again(path);
        const auto s = again.snapshot("a:1").server;
        QVERIFY(s);
        QCOMPARE(s->blacklisted, 3);
        QCOMPARE(s->whitelisted, 4);
    }

    void refusesNonDatabase()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("junk.db"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        // Closing flushes the bytes to disk before the store opens the same path.
        f.close();
        // SQLite reads a file's header only when first used, not on opening, so the constructor
        // itself has to touch the file to throw here.
        QVERIFY_THROWS_EXCEPTION(StoreError, Store(dir.filePath("junk.db").toStdString()));
    }
};

QTEST_GUILESS_MAIN(StoreTest)
#include "tst_standin_store.moc"
