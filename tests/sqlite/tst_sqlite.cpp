// The SQLite layer: values round-trip as bound, transactions roll back unless committed
// and nest as savepoints, failures carry SQLite's codes, and the checkpointer copies the
// log into the file on its own thread.
#include "sqlite/Checkpointer.h"
#include "sqlite/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace brimwall;

namespace {

std::string path(const QTemporaryDir& dir, const char* name)
{
    return QFile::encodeName(dir.filePath(QString::fromLatin1(name))).toStdString();
}

// A file in write-ahead log mode with pages of 1 KiB and a writer that waits for a lock, as
// the history has it.
sqlite::Database logged(const std::string& file)
{
    sqlite::Database db(file, sqlite::readWrite | sqlite::create | sqlite::noMutex);
    db.setBusyTimeout(std::chrono::milliseconds(250));
    db.exec("PRAGMA page_size=1024");
    db.useWriteAheadLog();
    db.exec("PRAGMA synchronous=NORMAL");
    db.exec("CREATE TABLE t (a INTEGER PRIMARY KEY, b BLOB)");
    return db;
}

// Pages in the log file: a header, then frames of a page each.
qint64 logPages(const std::string& file)
{
    const qint64 size = QFileInfo(QFile::decodeName(QByteArray::fromStdString(file + "-wal"))).size();
    return size <= 32 ? 0 : (size - 32) / (24 + 1024);
}

// Rows of 900 bytes: a page each, in a transaction each.
void addRows(sqlite::Database& db, int count)
{
    sqlite::Statement insert(db, "INSERT INTO t (b) VALUES (zeroblob(900))");
    for (int i = 0; i < count; ++i) {
        insert.run();
        insert.reset();
    }
}

std::int64_t rows(const std::string& file)
{
    sqlite::Database db(file, sqlite::readOnly);
    sqlite::Statement count(db, "SELECT count(*) FROM t");
    count.step();
    return count.integer(0);
}

// Threads of this process by their names (/proc/self/task/*/comm).
QStringList threadNames()
{
    QStringList out;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly))
            out << QString::fromUtf8(comm.readAll().trimmed());
    }
    return out;
}

} // namespace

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

    // Inside an open transaction a transaction is a savepoint: committed, its changes wait
    // for the outer one; dropped, only its own go.
    void transactionsNestAsSavepoints()
    {
        sqlite::Database db(":memory:", sqlite::readWrite | sqlite::create);
        db.exec("CREATE TABLE t (a INTEGER PRIMARY KEY)");
        const auto contents = [&] {
            sqlite::Statement all(db, "SELECT coalesce(group_concat(a), '') FROM (SELECT a FROM t ORDER BY a)");
            all.step();
            return all.text(0);
        };
        {
            sqlite::Transaction outer(db, sqlite::Transaction::Kind::immediate);
            db.exec("INSERT INTO t VALUES (1)");
            {
                sqlite::Transaction kept(db, sqlite::Transaction::Kind::immediate);
                db.exec("INSERT INTO t VALUES (2)");
                kept.commit();
            }
            {
                sqlite::Transaction dropped(db);
                db.exec("INSERT INTO t VALUES (3)");
                sqlite::Transaction inner(db);
                db.exec("INSERT INTO t VALUES (4)");
                inner.commit();
            }
            QCOMPARE(contents(), std::string("1,2"));
            QVERIFY(!db.autocommit());
            outer.commit();
        }
        QVERIFY(db.autocommit());
        QCOMPARE(contents(), std::string("1,2"));
        {
            sqlite::Transaction outer(db);
            db.exec("INSERT INTO t VALUES (5)");
            sqlite::Transaction inner(db);
            db.exec("INSERT INTO t VALUES (6)");
            inner.commit();
        } // the outer one is not committed: neither is what the inner one kept
        QCOMPARE(contents(), std::string("1,2"));
    }

    // Past its threshold a commit wakes the checkpointer's thread, which copies the whole log
    // into the file: the file alone then holds every row.
    void theLogIsCopiedByItsOwnThread()
    {
        QTemporaryDir dir;
        const std::string file = path(dir, "copied.sqlite");
        sqlite::Database db = logged(file);
        {
            sqlite::Checkpointer checkpointer(db, file, 50);
            QVERIFY(threadNames().contains("history-log"));
            addRows(db, 1);
            int written = 1;
            while (logPages(file) < 50) {
                QCOMPARE(checkpointer.figures().checkpoints, std::uint64_t(0));
                addRows(db, 1);
                ++written;
            }
            QTRY_COMPARE(checkpointer.figures().checkpoints, std::uint64_t(1));
            QCOMPARE(checkpointer.figures().copiedPages, checkpointer.figures().logPages);
            QVERIFY(checkpointer.figures().logPages >= 50);
            QCOMPARE(checkpointer.takeFailure(), std::optional<std::string>());

            // The file without its log.
            const std::string copy = path(dir, "copy.sqlite");
            QVERIFY(QFile::copy(QFile::decodeName(QByteArray::fromStdString(file)),
                QFile::decodeName(QByteArray::fromStdString(copy))));
            QCOMPARE(rows(copy), std::int64_t(written));
        }
        // Joined, the thread may still be listed for a moment while the system lets it go.
        QTRY_VERIFY(!threadNames().contains("history-log"));
    }

    // The writer never copies the log itself below the catch-up mark, not even past SQLite's
    // own 1000 pages; writes back to back, which never leave the other thread a moment to
    // let the log start over, have the writer catch up there, and the log stays short.
    void theWriterLeavesTheLogToTheCheckpointer()
    {
        QTemporaryDir dir;
        const std::string quiet = path(dir, "quiet.sqlite");
        sqlite::Database db = logged(quiet);
        {
            // Filled by its pages, not by rows: a row's commit logs about three (its page,
            // the table's root, the header), and the log must stay under the mark, or
            // whether the other thread's checkpoint is counted yet is a race.
            sqlite::Checkpointer checkpointer(db, quiet, 4000);
            for (int i = 0; i < 1500 && logPages(quiet) < 1500; ++i)
                addRows(db, 1);
            QVERIFY(logPages(quiet) >= 1500);
            QCOMPARE(checkpointer.figures().checkpoints, std::uint64_t(0));
            QCOMPARE(checkpointer.figures().caughtUp, std::uint64_t(0));
        }

        const std::string busy = path(dir, "busy.sqlite");
        sqlite::Database fast = logged(busy);
        sqlite::Checkpointer checkpointer(fast, busy, 50);
        addRows(fast, 3000);
        // The log file keeps the largest size it had: about the mark and a transaction (the
        // log starts over at the first transaction after the writer caught up; now and then
        // the other thread may hold it up one more).
        QVERIFY2(logPages(busy) <= 4 * 50 * sqlite::Checkpointer::catchUpFactor,
            qPrintable(QString::number(logPages(busy))));
        QCOMPARE(rows(busy), std::int64_t(3000));
    }

    // The checkpoint takes the log's write lock a moment now and then: a writer that could
    // not wait for it would fail a commit by luck, so it is turned away at once.
    void aWriterThatCannotWaitIsTurnedAway()
    {
        QTemporaryDir dir;
        const std::string file = path(dir, "impatient.sqlite");
        sqlite::Database db = logged(file);
        db.setBusyTimeout(std::chrono::milliseconds(0));
        QVERIFY_THROWS_EXCEPTION(sqlite::Error, sqlite::Checkpointer(db, file, 50));
        QVERIFY(!threadNames().contains("history-log"));
        addRows(db, 1); // and writes on as before
        QCOMPARE(rows(file), std::int64_t(1));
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

QTEST_GUILESS_MAIN(SqliteTest)

#include "tst_sqlite.moc"
