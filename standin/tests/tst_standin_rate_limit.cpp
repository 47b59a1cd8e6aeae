// At most 5 failed password checks per (client, server address) in 15
// minutes; after that HTTP 429 until the window has passed.
#include "rate_limiter.hpp"
#include "standin_backend_fixture.hpp"

#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QtTest>

using namespace brimwall::standin;
using namespace brimwall::standin::testing;
using namespace std::chrono_literals;

class RateLimitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fiveFailuresThenBlocked()
    {
        ManualClock clock(utc(8));
        FailureRateLimiter limiter(clock);
        for (int i = 0; i < 5; ++i) {
            QVERIFY2(!limiter.blocked("10.1.1.1", "1.2.3.4:25565"), qPrintable(QString::number(i)));
            limiter.recordFailure("10.1.1.1", "1.2.3.4:25565");
            clock.advance(10s);
        }
        QVERIFY(limiter.blocked("10.1.1.1", "1.2.3.4:25565"));
    }

    // The key is the pair: neither another client nor another server
    // address shares the count.
    void keyIsClientAndServer_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("blocked");
        QTest::newRow("same pair") << "10.1.1.1"
                                   << "1.2.3.4:25565" << true;
        QTest::newRow("other client") << "10.1.1.2"
                                      << "1.2.3.4:25565" << false;
        QTest::newRow("other server") << "10.1.1.1"
                                      << "1.2.3.4:25566" << false;
        QTest::newRow("swapped") << "1.2.3.4:25565"
                                 << "10.1.1.1" << false;
    }
    void keyIsClientAndServer()
    {
        QFETCH(QString, client);
        QFETCH(QString, server);
        QFETCH(bool, blocked);
        ManualClock clock(utc(8));
        FailureRateLimiter limiter(clock);
        for (int i = 0; i < 5; ++i)
            limiter.recordFailure("10.1.1.1", "1.2.3.4:25565");
        QCOMPARE(limiter.blocked(client.toStdString(), server.toStdString()), blocked);
    }

    // The window slides: each failure stops counting 15 minutes after it.
    void windowPasses()
    {
        ManualClock clock(utc(8));
        FailureRateLimiter limiter(clock);
        const auto first = clock.now();
        limiter.recordFailure("c", "s");
        clock.advance(5min);
        for (int i = 0; i < 4; ++i)
            limiter.recordFailure("c", "s");
        QVERIFY(limiter.blocked("c", "s"));

        clock.set(first + 15min - 1ms);
        QVERIFY(limiter.blocked("c", "s"));
        clock.set(first + 15min);
        QVERIFY(!limiter.blocked("c", "s"));
        // One failure frees one attempt only.
        limiter.recordFailure("c", "s");
        QVERIFY(limiter.blocked("c", "s"));
        clock.set(first + 5min + 15min);
        QVERIFY(!limiter.blocked("c", "s"));
        QCOMPARE(limiter.trackedKeys(), std::size_t(1));
    }

    void successClearsFailures()
    {
        ManualClock clock(utc(8));
        FailureRateLimiter limiter(clock);
        for (int i = 0; i < 4; ++i)
            limiter.recordFailure("c", "s");
        limiter.recordSuccess("c", "s");
        for (int i = 0; i < 4; ++i)
            limiter.recordFailure("c", "s");
        QVERIFY(!limiter.blocked("c", "s"));
    }

    // admit() counts the attempt it lets through; a success takes it back.
    void admitCountsAttempts()
    {
        ManualClock clock(utc(8));
        FailureRateLimiter limiter(clock);
        for (int i = 0; i < 5; ++i)
            QVERIFY(limiter.admit("c", "s"));
        QVERIFY(!limiter.admit("c", "s"));
        QVERIFY(limiter.blocked("c", "s"));
        limiter.recordSuccess("c", "s");
        QVERIFY(limiter.admit("c", "s"));
    }

    // Parallel attempts cannot slip past the limit between check and count.
    void admitIsAtomic()
    {
        ManualClock clock(utc(8));
        FailureRateLimiter limiter(clock);
        std::atomic<int> admitted{0};
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back(QThread::create([&] {
                for (int i = 0; i < 50; ++i)
                    if (limiter.admit("c", "s"))
                        ++admitted;
            }));
            threads.back()->start();
        }
        for (auto& thread : threads)
            QVERIFY(thread->wait(10000));
        QCOMPARE(admitted.load(), 5);
    }

    // Many distinct keys that have all expired do not pile up.
    void expiredKeysAreDropped()
    {
        ManualClock clock(utc(8));
        FailureRateLimiter limiter(clock);
        for (int i = 0; i < 5000; ++i)
            limiter.recordFailure("c", "server-" + std::to_string(i));
        clock.advance(16min);
        limiter.recordFailure("c", "fresh");
        QVERIFY(limiter.trackedKeys() < 1000);
    }

    // Through the password endpoint: five wrong passwords give "incorrect",
    // the sixth attempt gets 429 even with the right password, and the right
    // password works again once the window has passed.
    void endpointAnswers429()
    {
        BackendFixture f;
        f.add("1.2.3.4:25565", "right");
        for (int i = 0; i < 5; ++i) {
            const auto reply = f.login("1.2.3.4:25565", "wrong", "192.0.2.7");
            QCOMPARE(reply.status, 200u);
            QCOMPARE(reply.body, std::string(R"({"result":"incorrect"})"));
            f.clock.advance(1min);
        }
        const auto blocked = f.login("1.2.3.4:25565", "right", "192.0.2.7");
        QCOMPARE(blocked.status, 429u);
        const auto json = QJsonDocument::fromJson(QByteArray::fromStdString(blocked.body)).object();
        QCOMPARE(json.value("result").toString(), QStringLiteral("error"));
        QVERIFY(!json.value("message").toString().isEmpty());
        QVERIFY(!QByteArray::fromStdString(blocked.body).contains("\"correct\""));
        QVERIFY(!QByteArray::fromStdString(blocked.body).contains("\"incorrect\""));

        // Another client is not locked out by this one.
        QCOMPARE(f.login("1.2.3.4:25565", "right", "192.0.2.8").status, 200u);

        f.clock.advance(11min); // 15 minutes after the first failure
        const auto later = f.login("1.2.3.4:25565", "right", "192.0.2.7");
        QCOMPARE(later.status, 200u);
        QVERIFY(QByteArray::fromStdString(later.body).startsWith(R"({"result":"correct")"));
    }

    // Unknown addresses count as failures too, or they would be a free way
    // to probe; but a request that fails its request code is not a check.
    void whatCounts()
    {
        BackendFixture f;
        for (int i = 0; i < 5; ++i)
            QCOMPARE(f.login("9.9.9.9:1", "guess").status, 200u);
        QCOMPARE(f.login("9.9.9.9:1", "guess").status, 429u);

        f.add("1.2.3.4:25565", "right");
        for (int i = 0; i < 10; ++i)
            QCOMPARE(f.check("password=x&ip=1.2.3.4%3A25565&code=1").status, 403u);
        QCOMPARE(f.login("1.2.3.4:25565", "right").status, 200u);
    }
};

QTEST_GUILESS_MAIN(RateLimitTest)
#include "tst_standin_rate_limit.moc"
