// What the dashboard tells its refresh observers: how each refresh ended, with the records
// it showed and its times; an observer that throws costs a log line and nothing else.
#include "DashboardFixture.h"

#include <QtTest>

using namespace brimwall;
using namespace brimwall::testing;

namespace {

const QString address = QStringLiteral("1.2.3.4:25565");
const QString notSent = QStringLiteral("<not sent>");

QString when(std::chrono::system_clock::time_point t)
{
    const auto secs = std::chrono::floor<std::chrono::seconds>(t);
    const std::chrono::hh_mm_ss<std::chrono::seconds> x(secs - std::chrono::floor<std::chrono::days>(secs));
    return QString::asprintf(
        "%02d:%02d:%02d", int(x.hours().count()), int(x.minutes().count()), int(x.seconds().count()));
}

const char* kindName(FailureKind kind)
{
    switch (kind) {
    case FailureKind::noRecord:
        return "noRecord";
    case FailureKind::badReply:
        return "badReply";
    case FailureKind::unexpected:
        return "unexpected";
    }
    return "?";
}

// A status request that gets no reply at all, as the client reports a transfer failure.
const QString noReply = QStringLiteral("<no reply>");

class RecordingObserver : public RefreshObserver {
public:
    void refreshCompleted(const RefreshResult& r) override
    {
        calls << QStringLiteral("completed %1 %2-%3 %4 %5 %6")
                     .arg(q(r.address), when(r.startedAt), when(r.completedAt), r.online ? "online" : "offline",
                         describeRecord(std::optional(r.serverInfo)), describeRecord(std::optional(r.stats)));
        if (throws)
            throw std::runtime_error("observer broke");
    }
    void refreshFailed(std::chrono::system_clock::time_point startedAt, const Text& a, const Failure& failure) override
    {
        calls << QStringLiteral("failed %1 %2").arg(q(a), when(startedAt));
        errors << QString::fromStdString(failure.message);
        kinds << kindName(failure.kind);
    }
    QStringList calls;
    QStringList errors;
    QStringList kinds;
    bool throws = false;
};

} // namespace

class RefreshObserverTest : public QObject {
    Q_OBJECT

private slots:
    void toldHowEachRefreshEnded_data()
    {
        QTest::addColumn<QString>("unbound");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("stats");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("error"); // part of the failure's message
        QTest::addColumn<QString>("kind");

        const QString none = "<none>|<none>|<none>";
        const QString stats = statsReplyValues.join('|');
        QTest::newRow("online") << "" << onlineReply << statsReply
                                << "completed 1.2.3.4:25565 10:00:00-10:00:02 online 1.20.4|12|500 " + stats << ""
                                << "";
        QTest::newRow("offline: no server record")
            << "" << offlineReply << statsReply
            << "completed 1.2.3.4:25565 10:00:00-10:00:02 offline " + none + " " + stats << ""
            << "";
        QTest::newRow("no status reply") << "" << noReply << notSent << "failed 1.2.3.4:25565 10:00:00"
                                         << "NullReference: the status reply held no record"
                                         << "noRecord";
        QTest::newRow("status reply not JSON") << "" << htmlErrorPage << notSent << "failed 1.2.3.4:25565 10:00:00"
                                               << "JSON: "
                                               << "badReply";
        QTest::newRow("statistics reply not JSON")
            << "" << onlineReply << htmlErrorPage << "failed 1.2.3.4:25565 10:00:00"
            << "JSON: "
            << "badReply";
        QTest::newRow("no statistics record") << "" << onlineReply << "null"
                                              << "failed 1.2.3.4:25565 10:00:00"
                                              << "no protection statistics record"
                                              << "noRecord";
        QTest::newRow("the last label unbound")
            << "topwhitelistsize" << onlineReply << statsReply << "failed 1.2.3.4:25565 10:00:00"
            << "topwhitelistsize"
            << "unexpected";
    }
    void toldHowEachRefreshEnded()
    {
        QFETCH(QString, unbound);
        QFETCH(QString, status);
        QFETCH(QString, stats);
        QFETCH(QString, call);
        QFETCH(QString, error);
        QFETCH(QString, kind);

        Dashboard d(unbound.isEmpty() ? std::set<std::string>{} : std::set<std::string>{unbound.toStdString()});
        RecordingObserver observer;
        d.status().addRefreshObserver(observer);
        d.storeAddress(address);
        d.platform.clock.setUtc(2026, 1, 5, 10, 0, 0);
        d.start();
        d.platform.clock.setUtc(2026, 1, 5, 10, 0, 1);
        if (status == noReply)
            d.requests().at(0).fail();
        else
            d.requests().at(0).respond(t(status));
        QVERIFY(observer.calls.isEmpty() || stats == notSent);
        d.platform.clock.setUtc(2026, 1, 5, 10, 0, 2);
        if (stats != notSent)
            d.requests().at(1).respond(t(stats));

        QCOMPARE(observer.calls, QStringList{call});
        if (error.isEmpty()) {
            QVERIFY(observer.errors.isEmpty());
        } else {
            QCOMPARE(observer.errors.size(), 1);
            QVERIFY2(observer.errors[0].contains(error), qPrintable(observer.errors[0]));
            QCOMPARE(observer.kinds, QStringList{kind});
        }
        // The refresh's own error is reported once, as before observers existed, with the
        // message the observers were given.
        QStringList reports;
        for (const QString& line : d.platform.log.qlines())
            if (line.startsWith("Unhandled error: "))
                reports << line;
        QCOMPARE(
            reports, error.isEmpty() ? QStringList{} : QStringList{"Unhandled error: " + observer.errors.value(0)});
    }

    // Refreshes overlap: each tells its own start and the address it was for, in the
    // order they end.
    void overlappingRefreshesTellTheirOwn()
    {
        Dashboard d;
        RecordingObserver observer;
        d.status().addRefreshObserver(observer);
        d.storeAddress(address);
        d.platform.clock.setUtc(2026, 1, 5, 10, 0, 0);
        d.start();
        d.platform.clock.setUtc(2026, 1, 5, 10, 0, 5);
        d.storeAddress("5.6.7.8:1");
        d.platform.time.advance(5);
        QCOMPARE(d.requests().count(), std::size_t(2));
        d.platform.clock.setUtc(2026, 1, 5, 10, 0, 6);
        d.requests().at(1).respond(t(offlineReply));
        d.requests().at(2).respond(t(statsReply));
        d.requests().at(0).respond(t(htmlErrorPage));
        QCOMPARE(observer.calls,
            (QStringList{
                "completed 5.6.7.8:1 10:00:05-10:00:06 offline <none>|<none>|<none> " + statsReplyValues.join('|'),
                "failed 1.2.3.4:25565 10:00:00"}));
    }

    void throwingObserverGoesToTheLog()
    {
        Dashboard d;
        RecordingObserver first, second;
        first.throws = true;
        d.status().addRefreshObserver(first);
        d.status().addRefreshObserver(second);
        d.storeAddress(address);
        d.start();
        d.requests().at(0).respond(t(onlineReply));
        d.requests().at(1).respond(t(statsReply));
        QCOMPARE(first.calls.size(), 1);
        QCOMPARE(second.calls, first.calls);
        QCOMPARE(d.platform.log.qlines().last(), QStringLiteral("Unhandled error: observer broke"));
        QCOMPARE(q(d.label("topwhitelistsize").text), statsReplyValues.last());
    }
};

QTEST_APPLESS_MAIN(RefreshObserverTest)

#include "tst_refresh_observers.moc"
