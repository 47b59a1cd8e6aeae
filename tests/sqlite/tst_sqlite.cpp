// The SQLite layer: values round-trip as bound, transactions roll back unless committed,
// failures carry SQLite's codes.
#include "sqlite/Database.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace brimwall;

class SqliteTest : public QObject {
    Q_OBJECT

private slots:
    void valuesRoundTrip()
    {
        sqlite::Database db(":memory:", sqlite::readWrite | sqlite::create);
        db.exec("CREATE TABLE t (a INTEGER, b TEXT, c BLOB, d INTEGER) STRICT");
        sqlite::Statement insert(db, "INSERT INTO t VALUES (?1, ?2, ?3, ?4)");
        const std::string blob("\0x\0", 3);
        insert.bind(1, std::int64_t(INT64_MIN)).bind(2, std::string_view("é\0z", 4));
        insert.bindBlob(3, blob.data(), blob.size()).bind(4, std::optional<std::int64_t>());
        insert.run();
        QCOMPARE(db.changes(), 1);
        insert.reset();
        insert.bindBlob(3, nullptr, 0).bind(4, std::optional<std::int64_t>(7)).run();

        sqlite::Statement select(db, "SELECT a, b, c, d, typeof(c) FROM t ORDER BY rowid");
        QVERIFY(select.step());
        QCOMPARE(select.integer(0), INT64_MIN);
        QCOMPARE(select.text(1), std::string("é\0z", 4));
        QCOMPARE(select.blob(2), blob);
        QVERIFY(select.isNull(3));
        QCOMPARE(select.optInteger(3), std::optional<std::int64_t>());
        QVERIFY(select.step());
        QVERIFY(select.isNull(0));                     // reset cleared the bindings
        QCOMPARE(select.text(4), std::string("blob")); // an empty blob, not NULL
        QCOMPARE(select.optInteger(3), std::optional<std::int64_t>(7));
        QVERIFY(!select.step());
    }

    void transactionsRollBackUnlessCommitted()
    {
        sqlite::Database db(":memory:", sqlite::readWrite | sqlite::create);
        db.exec("CREATE TABLE t (a INTEGER PRIMARY KEY)");
        {
            sqlite::Transaction transaction(db);
            db.exec("INSERT INTO t VALUES (1)");
            QVERIFY(!db.autocommit());
        }
        QVERIFY(db.autocommit());
        try {
            sqlite::Transaction transaction(db, sqlite::Transaction::Kind::immediate);
            db.exec("INSERT INTO t VALUES (2)");
            db.exec("INSERT INTO t VALUES (2)");
            transaction.commit();
            QFAIL("a duplicate key went in");
        } catch (const sqlite::Error& e) {
            QCOMPARE(e.code(), 1555); // SQLITE_CONSTRAINT_PRIMARYKEY
        }
        {
            sqlite::Transaction transaction(db);
            db.exec("INSERT INTO t VALUES (3)");
            transaction.commit();
        }
        sqlite::Statement rows(db, "SELECT group_concat(a) FROM t");
        QVERIFY(rows.step());
        QCOMPARE(rows.text(0), std::string("3"));
    }

    void failuresCarryTheirCode()
    {
        QTemporaryDir dir;
        const std::string path = QFile::encodeName(dir.filePath("busy.sqlite")).toStdString();
        sqlite::Database first(path, sqlite::readWrite | sqlite::create);
        first.useWriteAheadLog();
        first.exec("CREATE TABLE t (a INTEGER)");
        sqlite::Database second(path, sqlite::readWrite);
        second.setBusyTimeout(std::chrono::milliseconds(0));
        first.exec("BEGIN IMMEDIATE");
        try {
            second.exec("INSERT INTO t VALUES (1)");
            QFAIL("wrote past another writer");
        } catch (const sqlite::Error& e) {
            QCOMPARE(e.code() & 0xff, 5); // SQLITE_BUSY
            QVERIFY(!e.isCorruption());
        }
        first.exec("ROLLBACK");

        QFile junk(dir.filePath("junk.sqlite"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
        junk.close();
        sqlite::Database notADatabase(QFile::encodeName(junk.fileName()).toStdString(), sqlite::readWrite);
        try {
            notADatabase.useWriteAheadLog();
            QFAIL("junk read as a database");
        } catch (const sqlite::Error& e) {
            QVERIFY(e.isCorruption());
        }
        QVERIFY_THROWS_EXCEPTION(sqlite::Error,
            sqlite::Database(QFile::encodeName(dir.filePath("none/x")).toStdString(), sqlite::readWrite));
    }
};

QTEST_APPLESS_MAIN(SqliteTest)

#include "tst_sqlite.moc"
