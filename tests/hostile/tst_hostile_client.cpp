// The real HTTP client alone against a hostile HTTPS peer on a free loopback port: huge
// bodies stay out of memory, a reset mid-body is no reply, and stalled requests end by
// the client's time-outs, so that a caller asking at a steady pace never piles them up.
// Qt headers first: moc (Qt 6.4) trips over the C++20 library headers otherwise, and over
// raw string literals, so there are none here.
#include <QTcpServer>
#include <QtTest>

#include "qt/services/QtHttpClient.h"
#include "support/Deflate.h"
#include "support/HostilePeer.h"
#include "support/HttpOutcomes.h"
#include "support/Patience.h"
#include "support/Probes.h"
#include "support/RunUntil.h"
#include "support/TestCa.h"
#include "tasks/Task.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

using namespace brimwall;
using namespace brimwall::qt;
using namespace brimwall::testing;

Q_DECLARE_METATYPE(brimwall::testing::PeerReply)

namespace {

constexpr qint64 MiB = 1024 * 1024;

struct Awaited {
    std::optional<Text> value;
};

Task<void> awaitInto(Future<Text> future, Awaited* into) { into->value = co_await future; }

// GETs of one URL started at once and left to run, each one's result kept for when it ends.
struct Started {
    std::vector<std::unique_ptr<Awaited>> results;
    std::vector<Task<void>> tasks;
};

void startGets(QtHttpClient& client, const QByteArray& url, int count, Started& into)
{
    for (int i = 0; i < count; ++i) {
        into.results.push_back(std::make_unique<Awaited>());
        into.tasks.push_back(awaitInto(client.get(url.toStdString()), into.results.back().get()));
    }
}

std::optional<Text> fetch(Future<Text> future, int ms = 15000)
{
    Awaited result;
    Task<void> task = awaitInto(std::move(future), &result);
    (void)QTest::qWaitFor([&] { return result.value.has_value(); }, ms); // whether it came, the value tells
    return result.value;
}

PeerReply compressed(QByteArray body, int status = 200)
{
    PeerReply r = PeerReply::answer(std::move(body), "application/json");
    r.status = status;
    r.headers << qMakePair(QByteArray("Content-Encoding"), QByteArray("deflate"));
    return r;
}

QString shown(const std::optional<Text>& text)
{
    return text ? QString::fromStdU16String(*text) : QStringLiteral("<no completion>");
}

// Waits for a timer of the test as long as the client's delay before it gives memory back,
// started now: a release called for by any exchange that has ended has come by then.
bool pastAnyReleaseDue()
{
    bool past = false;
    QTimer::singleShot(QtHttpClient::memoryReleaseDelay, Qt::PreciseTimer, [&past] { past = true; });
    return QTest::qWaitFor([&past] { return past; }, 10000);
}

} // namespace

class TestHostileClient : public QObject {
    Q_OBJECT

    std::unique_ptr<TestCa> ca_;

    PeerReply good() const { return PeerReply::answer("{\"fine\":true}"); }

private slots:
    void initTestCase()
    {
        ca_ = std::make_unique<TestCa>();
        QVERIFY2(ca_->ok(), qPrintable(ca_->error()));
    }

    // The app's own limits: a body past 4 MiB is no reply, however it comes.
    void hugeReplyIsNoReplyAndStaysOutOfMemory_data()
    {
        QTest::addColumn<PeerReply>("reply");
        QTest::addColumn<QString>("ended"); // by the cap or Qt's own check, not by a time limit
        QTest::newRow("100 MiB with its length announced")
            << PeerReply::stream("{\"version\":\"", 100 * MiB, true) << "body over the cap";
        QTest::newRow("100 MiB until the connection closes")
            << PeerReply::stream("{\"version\":\"", 100 * MiB, false) << "body over the cap";
        QTest::newRow("100 MiB once inflated")
            << compressed(deflated("{\"version\":\"", 100 * MiB)) << "no reply: Decompression failed:";
    }
    void hugeReplyIsNoReplyAndStaysOutOfMemory()
    {
        QFETCH(PeerReply, reply);
        QFETCH(QString, ended);
        HostilePeer peer(ca_->serverConfiguration());
        QVERIFY(peer.listenOn());
        bool hostile = true;
        peer.setScript([&](const PeerRequest&) { return std::exchange(hostile, false) ? reply : good(); });
        HttpOutcomes outcomes;
        QtHttpClient client(ca_->caPem());

        const Memory memory;
        const auto text = fetch(client.get(peer.url("/huge").toStdString()));
        QVERIFY2(text, "no completion");
        QCOMPARE(text->size(), std::size_t(0));
        qInfo("peak RSS +%lld KiB over %lld KiB (peak reset: %d); %lld body bytes sent, largest send queue %lld",
            memory.growthKib(), memory.baselineKib(), int(memory.peakWasReset()), peer.bodyBytesWritten,
            peer.largestWriteQueue);
        QVERIFY2(memory.grewLessThan(64 * 1024), qPrintable(QString::number(memory.growthKib())));
        // The client stopped reading near its cap instead of taking all 100 MiB, and it was
        // the body that ended the exchange, not one of the time limits.
        QVERIFY2(peer.bodyBytesWritten < 32 * MiB, qPrintable(QString::number(peer.bodyBytesWritten)));
        QCOMPARE(outcomes.of(QString::fromLatin1(peer.url("/huge"))), QStringList{ended});
        QCOMPARE(client.inFlight(), std::size_t(0));

        QCOMPARE(shown(fetch(client.get(peer.url("/after").toStdString()))), QStringLiteral("{\"fine\":true}"));
    }

    // A UI thread that is busy while a fast server sends: what Qt reads ahead meanwhile
    // must stay bounded too, not only what the client has taken, whenever the UI thread
    // went away. The connection is open already (a new one waits for the UI thread to hear
    // of its handshake). A GET needs no turn of the event loop to reach the server, so the
    // UI thread takes none: the limit must hold from the request's start. A POST's body
    // goes through the UI thread, which turns until the server has the request and then
    // stays away, with or without having heard that it was sent (it hears that late when
    // busy). It stays away until the server can send no more: the receiving side's TCP
    // window closed, which it does once Qt stops reading, or the whole 100 MiB went, as it
    // would to a Qt reading ahead without a limit.
    void hugeReplyWhileTheUiThreadIsBusy_data()
    {
        QTest::addColumn<bool>("post");
        QTest::newRow("GET") << false;
        QTest::newRow("POST") << true;
    }
    void hugeReplyWhileTheUiThreadIsBusy()
    {
        QFETCH(bool, post);
        if (!HostilePeer::seesTheWindow())
            QSKIP("this system does not tell a connection's receive window, by which the stall is seen");
        QThread thread;
        auto* peer = new HostilePeer(ca_->serverConfiguration());
        std::atomic<bool> asked = false;
        peer->setScript([&](const PeerRequest& r) {
            if (r.target != "/huge")
                return good();
            asked = true;
            return PeerReply::stream("{\"version\":\"", 100 * MiB, false);
        });
        peer->moveToThread(&thread);
        thread.start();
        quint16 port = 0;
        QMetaObject::invokeMethod(
            peer, [&] { port = peer->listenOn() ? peer->serverPort() : 0; }, Qt::BlockingQueuedConnection);
        const auto stop = qScopeGuard([&] {
            QMetaObject::invokeMethod(
                peer, [&] { delete peer; }, Qt::BlockingQueuedConnection);
            thread.quit();
            thread.wait();
        });
        QVERIFY(port != 0);
        QtHttpClient client(ca_->caPem());
        const std::string base = "https://127.0.0.1:" + std::to_string(port);
        QCOMPARE(shown(fetch(client.get(base + "/before"))), QStringLiteral("{\"fine\":true}"));

        const Memory memory;
        Awaited result;
        const std::string url = base + "/huge";
        Task<void> task = awaitInto(
            post ? client.post(url, RequestBody{"application/x-www-form-urlencoded", "serverip=1"}) : client.get(url),
            &result);
        if (post) {
            QVERIFY(QTest::qWaitFor([&] { return asked.load(); }, patience(10000)));
        } else {
            const QDeadlineTimer askedWithin(patience(10000));
            while (!asked && !askedWithin.hasExpired())
                QThread::yieldCurrentThread();
            QVERIFY(asked);
        }
        const QDeadlineTimer away(patience(60000));
        while (!peer->streamStalled && !peer->streamWhole && !away.hasExpired())
            QThread::yieldCurrentThread();
        QVERIFY2(!away.hasExpired(), "the server neither stalled nor finished");
        QVERIFY(QTest::qWaitFor([&] { return result.value.has_value(); }, patience(10000)));
        QCOMPARE(result.value->size(), std::size_t(0));
        const qint64 growth = memory.growthKib();
        qint64 sent = 0;
        QMetaObject::invokeMethod(
            peer, [&] { sent = peer->bodyBytesWritten; }, Qt::BlockingQueuedConnection);
        qInfo("peak RSS +%lld KiB over %lld KiB; %lld body bytes sent (all of them: %d)", growth, memory.baselineKib(),
            sent, int(peer->streamWhole));
        QVERIFY2(memory.grewLessThan(64 * 1024), qPrintable(QString::number(growth)));
    }

    // Qt passes on the part it could inflate, then fails: that part is no reply either.
    void brokenCompressedBodyIsNoReply_data()
    {
        QTest::addColumn<PeerReply>("reply");
        const QByteArray record = "{\"version\":\"Brimwall Proxy 1.21.4\",\"players\":{}}";
        QTest::newRow("garbage after a good start") << compressed(deflated(record, 0, false) + "\xff\xfe not deflate");
        QTest::newRow("not deflate at all") << compressed("{\"players\":{}} in plain text");
    }
    void brokenCompressedBodyIsNoReply()
    {
        QFETCH(PeerReply, reply);
        HostilePeer peer(ca_->serverConfiguration());
        QVERIFY(peer.listenOn());
        bool hostile = true;
        peer.setScript([&](const PeerRequest&) { return std::exchange(hostile, false) ? reply : good(); });
        QtHttpClient client(ca_->caPem());
        QCOMPARE(shown(fetch(client.get(peer.url("/broken").toStdString()))), QString());
        QCOMPARE(shown(fetch(client.get(peer.url("/after").toStdString()))), QStringLiteral("{\"fine\":true}"));
    }

    // The control of the cases above: a whole compressed body is a reply.
    void wholeCompressedBodyIsAReply()
    {
        HostilePeer peer(ca_->serverConfiguration());
        QVERIFY(peer.listenOn());
        peer.setScript([&](const PeerRequest&) { return compressed(deflated("{\"fine\":true}", 0)); });
        QtHttpClient client(ca_->caPem());
        QCOMPARE(shown(fetch(client.get(peer.url("/whole").toStdString()))), QStringLiteral("{\"fine\":true}"));
    }

    void resetIsNoReply_data()
    {
        QTest::addColumn<qint64>("after");
        QTest::newRow("right after the head") << qint64(0);
        QTest::newRow("mid-body") << qint64(300);
    }
    void resetIsNoReply()
    {
        QFETCH(qint64, after);
        HostilePeer peer(ca_->serverConfiguration());
        QVERIFY(peer.listenOn());
        bool hostile = true;
        peer.setScript([&](const PeerRequest&) {
            return std::exchange(hostile, false)
                ? PeerReply::reset("{\"version\":\"" + QByteArray(1000, 'r') + "\"}", after)
                : good();
        });
        QtHttpClient client(ca_->caPem());
        const auto text = fetch(client.get(peer.url("/reset").toStdString()));
        QVERIFY(text);
        QCOMPARE(text->size(), std::size_t(0));
        QCOMPARE(peer.resetsSent, 1);
        // The next request takes a new connection and is answered.
        QCOMPARE(shown(fetch(client.get(peer.url("/after").toStdString()))), QStringLiteral("{\"fine\":true}"));
        QCOMPARE(peer.tcpConnections, 2);
    }

    // Beyond six exchanges with one host (Qt's connections to it), the others wait, and go
    // as those end: all are answered in the end, a POST with its body.
    void requestsBeyondSixWaitAndThenGo()
    {
        HostilePeer peer(ca_->serverConfiguration());
        QVERIFY(peer.listenOn());
        bool holding = true;
        peer.setScript([&](const PeerRequest& r) {
            PeerReply reply = PeerReply::answer(r.method + ' ' + r.target + ' ' + r.body, "text/plain");
            reply.holdWhile = [&] { return holding; };
            return reply;
        });
        QtHttpClient client(ca_->caPem());
        std::vector<std::unique_ptr<Awaited>> results;
        std::vector<Task<void>> tasks;
        for (int i = 1; i <= 8; ++i) {
            results.push_back(std::make_unique<Awaited>());
            const std::string url = peer.url("/" + QByteArray::number(i)).toStdString();
            tasks.push_back(awaitInto(
                i == 8 ? client.post(url, RequestBody{"application/x-www-form-urlencoded", "k=v"}) : client.get(url),
                results.back().get()));
        }
        QTRY_COMPARE(peer.requests.size(), 6);
        QCOMPARE(client.inFlight(), std::size_t(8));
        QCOMPARE(client.withQt(), std::size_t(6)); // the other two are not even with Qt

        holding = false;
        QTRY_COMPARE(client.inFlight(), std::size_t(0));
        for (int i = 1; i <= 8; ++i)
            QCOMPARE(shown(results[i - 1]->value),
                (i == 8 ? QStringLiteral("POST /8 k=v") : QStringLiteral("GET /%1 ").arg(i)));
        QCOMPARE(peer.requests.size(), 8);
    }

    // Once an exchange with a host has ended for want of a byte, or its reply came only
    // after half of that limit (a server frozen about as long as the limit answers just
    // before it), the host gets one at a time from then on: its return drains the
    // backlog over one kept connection, in order, every one answered, and so does the
    // next backlog. Another host still gets six at once, and so does one after a
    // connection reset or a quick reply.
    void aStalledHostGetsOneAtATime_data()
    {
        // What the first exchange meets: silence until the time without a byte (3 s) ends it,
        // a reply whose bytes come 200 ms apart, well within that time, but take more than
        // half of it in all, a reset, a quick reply.
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<int>("withPeer");    // of eight asked after it, while the peer holds
        QTest::addColumn<int>("connections"); // the peer's after each backlog; 0: not counted
        QTest::newRow("after a time-out") << QByteArray("silence") << 1 << 2; // the first's, one for the rest
        QTest::newRow("after a reply slow in coming") << QByteArray("slow") << 1 << 1;
        QTest::newRow("after a reset") << QByteArray("reset") << 6 << 0;
        QTest::newRow("after a quick reply") << QByteArray("quick") << 6 << 0;
    }
    void aStalledHostGetsOneAtATime()
    {
        QFETCH(QByteArray, first);
        QFETCH(int, withPeer);
        QFETCH(int, connections);
        HttpLimits limits;
        limits.transferTimeout = std::chrono::milliseconds(3000);
        bool holding = true;
        const auto script = [&](const PeerRequest& r) {
            const bool isFirst = r.target == "/first";
            if (isFirst && first == "reset")
                return PeerReply::reset("{}", 0);
            if (isFirst && first == "slow")
                return PeerReply::drip(r.method + ' ' + r.target, 200, "text/plain");
            PeerReply reply = PeerReply::answer(r.method + ' ' + r.target, "text/plain");
            if (!(isFirst && first == "quick")) {
                reply.holdWhile = [&, isFirst] { return (isFirst && first == "silence") || holding; };
            }
            return reply;
        };
        HostilePeer peer(ca_->serverConfiguration());
        HostilePeer other(ca_->serverConfiguration());
        QVERIFY(peer.listenOn());
        QVERIFY(other.listenOn());
        peer.setScript(script);
        other.setScript(script);
        QtHttpClient client(ca_->caPem(), limits);
        const bool answered = first == "slow" || first == "quick";
        QCOMPARE(shown(fetch(client.get(peer.url("/first").toStdString()))),
            answered ? QStringLiteral("GET /first") : QString());

        for (int round = 0; round < 2; ++round) {
            holding = true;
            const qsizetype before = peer.requests.size();
            std::vector<std::unique_ptr<Awaited>> results;
            std::vector<Task<void>> tasks;
            for (int i = 1; i <= 8; ++i) {
                results.push_back(std::make_unique<Awaited>());
                tasks.push_back(
                    awaitInto(client.get(peer.url("/" + QByteArray::number(i)).toStdString()), results.back().get()));
            }
            QTRY_COMPARE(peer.requests.size(), before + withPeer);
            QCOMPARE(client.withQt(), std::size_t(withPeer)); // the others wait in the client
            holding = false;
            QVERIFY(runUntil([&] { return client.inFlight() == 0; }, 60000));
            // Over one connection they come in the order asked; over six, in the order
            // their connections came up.
            QList<QByteArray> targets, asked;
            for (int i = 1; i <= 8; ++i) {
                QCOMPARE(shown(results[i - 1]->value), QStringLiteral("GET /%1").arg(i));
                targets << peer.requests[before + i - 1].target;
                asked << "/" + QByteArray::number(i);
            }
            if (withPeer > 1)
                std::sort(targets.begin(), targets.end(),
                    [](const QByteArray& a, const QByteArray& b) { return a.mid(1).toInt() < b.mid(1).toInt(); });
            QCOMPARE(targets, asked);
            if (connections > 0)
                QCOMPARE(peer.tcpConnections, connections);
        }

        holding = true;
        Started elsewhere;
        startGets(client, other.url("/elsewhere"), 8, elsewhere);
        QTRY_COMPARE(other.requests.size(), 6);
        holding = false;
        QTRY_COMPARE(client.inFlight(), std::size_t(0));
        for (const auto& result : elsewhere.results)
            QCOMPARE(shown(result->value), QStringLiteral("GET /elsewhere"));
    }

    // Freed memory goes back to the system once a burst of exchanges at once has drained,
    // and at the first reply after an outage (as many refused in a row), not before.
    void memoryGivenBackAfterABurstOrAnOutage_data()
    {
        QTest::addColumn<int>("held");    // at once, by a server that answers late
        QTest::addColumn<int>("refused"); // one after the other, before one more reply
        QTest::addColumn<int>("releases");
        QTest::newRow("a burst held, then answered") << 64 << 0 << 1;
        QTest::newRow("one fewer held") << 63 << 0 << 0;
        QTest::newRow("an outage, then a reply") << 0 << 64 << 1;
        QTest::newRow("one fewer refused") << 0 << 63 << 0;
    }
    void memoryGivenBackAfterABurstOrAnOutage()
    {
        QFETCH(int, held);
        QFETCH(int, refused);
        QFETCH(int, releases);
        HostilePeer peer(ca_->serverConfiguration());
        QVERIFY(peer.listenOn());
        bool holding = true;
        peer.setScript([&](const PeerRequest&) {
            PeerReply reply = good();
            reply.holdWhile = [&] { return holding; };
            return reply;
        });
        QtHttpClient client(ca_->caPem());
        Started started;
        startGets(client, peer.url("/held"), held, started);
        QTRY_COMPARE(peer.requests.size(), qsizetype(std::min(held, 6)));
        holding = false;
        QTRY_COMPARE(client.inFlight(), std::size_t(0));

        QTcpServer gone;
        QVERIFY(gone.listen(QHostAddress::LocalHost));
        const std::string refusing = "https://127.0.0.1:" + std::to_string(gone.serverPort()) + "/status";
        gone.close();
        for (int i = 0; i < refused; ++i)
            QCOMPARE(shown(fetch(client.get(refusing))), QString());
        QCOMPARE(shown(fetch(client.get(peer.url("/after").toStdString()))), QStringLiteral("{\"fine\":true}"));

        if (releases > 0)
            QTRY_COMPARE_WITH_TIMEOUT(client.memoryReleases(), std::size_t(releases), 5000);
        QVERIFY(pastAnyReleaseDue());
        QCOMPARE(client.memoryReleases(), std::size_t(releases));
    }

    // The connections a burst opened are closed once it has drained and no exchange is
    // with Qt: one that still is puts it off, and gets its reply all the same. The next
    // request connects again; fewer at once than a burst leave them open.
    void burstConnectionsClosedOnceDrained_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<bool>("lateOne"); // asked once the burst drained, answered later
        QTest::addColumn<int>("openAfter");
        QTest::newRow("a burst") << 64 << false << 0;
        QTest::newRow("a burst, one exchange still on") << 64 << true << 0;
        QTest::newRow("fewer than a burst") << 63 << false << 6;
    }
    void burstConnectionsClosedOnceDrained()
    {
        QFETCH(int, held);
        QFETCH(bool, lateOne);
        QFETCH(int, openAfter);
        HostilePeer peer(ca_->serverConfiguration());
        QVERIFY(peer.listenOn());
        bool holding = true;
        bool lateHeld = true;
        peer.setScript([&](const PeerRequest& request) {
            PeerReply reply = good();
            reply.holdWhile = [&, late = request.target == "/late"] { return late ? lateHeld : holding; };
            return reply;
        });
        QtHttpClient client(ca_->caPem());
        Started started;
        startGets(client, peer.url("/held"), held, started);
        const auto& results = started.results;
        QTRY_COMPARE(peer.openConnections(), 6);
        holding = false;
        QTRY_COMPARE(client.inFlight(), std::size_t(0));
        Awaited late;
        std::optional<Task<void>> lateTask;
        if (lateOne) {
            lateTask.emplace(awaitInto(client.get(peer.url("/late").toStdString()), &late));
            QVERIFY(pastAnyReleaseDue());
            QCOMPARE(client.memoryReleases(), std::size_t(0));
            QCOMPARE(peer.openConnections(), 6);
            lateHeld = false;
            QTRY_VERIFY(late.value.has_value());
            QCOMPARE(shown(late.value), QStringLiteral("{\"fine\":true}"));
        }
        if (openAfter == 0)
            QTRY_COMPARE_WITH_TIMEOUT(peer.openConnections(), 0, 5000);
        else
            QVERIFY(pastAnyReleaseDue());
        QCOMPARE(peer.openConnections(), openAfter);
        QCOMPARE(client.memoryReleases(), std::size_t(openAfter == 0 ? 1 : 0));
        for (const auto& result : results)
            QCOMPARE(shown(result->value), QStringLiteral("{\"fine\":true}"));

        const int connectionsBefore = peer.tcpConnections;
        QCOMPARE(shown(fetch(client.get(peer.url("/after").toStdString()))), QStringLiteral("{\"fine\":true}"));
        QCOMPARE(peer.tcpConnections, connectionsBefore + (openAfter == 0 ? 1 : 0));
    }

    // A burst that a stalled host drained over its one connection keeps it: memory is
    // given back all the same, and the next request takes that connection.
    void burstOfAStalledHostKeepsItsConnection()
    {
        HttpLimits limits;
        limits.transferTimeout = std::chrono::milliseconds(1500);
        HostilePeer peer(ca_->serverConfiguration());
        QVERIFY(peer.listenOn());
        bool holding = true;
        peer.setScript([&](const PeerRequest& r) {
            PeerReply reply = good();
            reply.holdWhile = [&, first = r.target == "/first"] { return first || holding; };
            return reply;
        });
        QtHttpClient client(ca_->caPem(), limits);
        QCOMPARE(shown(fetch(client.get(peer.url("/first").toStdString()))), QString());
        Started started;
        startGets(client, peer.url("/held"), 64, started);
        QTRY_COMPARE(peer.openConnections(), 1);
        holding = false;
        QVERIFY(runUntil([&] { return client.inFlight() == 0; }, 60000));
        for (const auto& result : started.results)
            QCOMPARE(shown(result->value), QStringLiteral("{\"fine\":true}"));
        QTRY_COMPARE_WITH_TIMEOUT(client.memoryReleases(), std::size_t(1), 5000);
        QCOMPARE(peer.openConnections(), 1);
        const int connectionsBefore = peer.tcpConnections;
        QCOMPARE(shown(fetch(client.get(peer.url("/after").toStdString()))), QStringLiteral("{\"fine\":true}"));
        QCOMPARE(peer.tcpConnections, connectionsBefore);
    }

    // The time without a byte counts from the request, waiting included (as it does while
    // a request waits inside Qt): the two waiting behind six that trickle on end by it,
    // long before the six reach their deadline. The six take connections that are open
    // already, so that nothing but the trickle, a byte every 100 ms, is in the time
    // without a byte of theirs: not their connections and handshakes, which all take
    // turns on this thread.
    void waitingCountsAsTimeWithoutAByte()
    {
        HttpLimits limits;
        limits.transferTimeout = std::chrono::milliseconds(2000);
        limits.deadline = std::chrono::milliseconds(6000);
        HostilePeer peer(ca_->serverConfiguration());
        QVERIFY(peer.listenOn());
        bool opening = true;
        peer.setScript([&](const PeerRequest& r) {
            if (r.target != "/open")
                return PeerReply::drip(QByteArray(1000, 'd'), 100);
            PeerReply reply = good();
            reply.holdWhile = [&] { return opening; };
            return reply;
        });
        QtHttpClient client(ca_->caPem(), limits);
        Started open;
        startGets(client, peer.url("/open"), 6, open);
        QTRY_COMPARE(peer.openConnections(), 6);
        opening = false;
        QTRY_COMPARE(client.inFlight(), std::size_t(0));
        for (const auto& r : open.results)
            QCOMPARE(shown(r->value), QStringLiteral("{\"fine\":true}"));

        Started started;
        startGets(client, peer.url("/trickle"), 8, started);
        const auto& results = started.results;
        const auto ended = [&] {
            return std::count_if(results.begin(), results.end(), [](const auto& r) { return r->value.has_value(); });
        };
        QTRY_VERIFY_WITH_TIMEOUT(ended() >= 2, 20000);
        QCOMPARE(ended(), 2);
        QCOMPARE(client.inFlight(), std::size_t(6));
        QTRY_COMPARE_WITH_TIMEOUT(client.inFlight(), std::size_t(0), 20000);
        for (const auto& r : results)
            QCOMPARE(shown(r->value), QString());
        QCOMPARE(peer.requests.size(), 6 + 6);
        QCOMPARE(peer.tcpConnections, 6);
    }

    // A request every tick against a peer that never completes one: the client's time-outs
    // end each, so the pending count stays within what the deadline spans.
    void stalledRequestsDoNotPileUp_data()
    {
        QTest::addColumn<bool>("answersTls");
        QTest::addColumn<PeerReply>("reply");
        QTest::newRow("request never answered") << true << PeerReply::silent();
        QTest::newRow("body of one byte per tick") << true << PeerReply::drip(QByteArray(1000, 'd'), 100);
        QTest::newRow("handshake never answered") << false << PeerReply::silent();
    }
    void stalledRequestsDoNotPileUp()
    {
        QFETCH(bool, answersTls);
        QFETCH(PeerReply, reply);
        constexpr int tickMs = 100;
        constexpr int ticks = 30;
        HttpLimits limits;
        limits.transferTimeout = std::chrono::milliseconds(300);
        limits.deadline = std::chrono::milliseconds(450);
        const int bound = int(std::ceil(double(limits.deadline.count()) / tickMs)) + 1;

        HostilePeer peer(answersTls ? std::optional(ca_->serverConfiguration()) : std::nullopt);
        QVERIFY(peer.listenOn());
        peer.setScript([&](const PeerRequest&) { return reply; });
        QtHttpClient client(ca_->caPem(), limits);

        // The caller: a request, then the next one a tick after it, at the soonest.
        std::vector<std::unique_ptr<Awaited>> results;
        std::vector<Task<void>> tasks;
        std::size_t most = 0;
        QTimer tick;
        tick.setSingleShot(true);
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(tickMs);
        const auto ask = [&] {
            results.push_back(std::make_unique<Awaited>());
            tasks.push_back(awaitInto(client.get(peer.url("/stalled").toStdString()), results.back().get()));
            most = qMax(most, client.inFlight());
            if (int(results.size()) < ticks)
                tick.start();
        };
        connect(&tick, &QTimer::timeout, this, ask);
        ask();
        QTRY_COMPARE_WITH_TIMEOUT(int(results.size()), ticks, ticks * tickMs * 10);
        QTRY_COMPARE_WITH_TIMEOUT(client.inFlight(), std::size_t(0), 3000);
        qInfo(
            "%d requests, at most %zu pending (bound %d); %d TCP connections", ticks, most, bound, peer.tcpConnections);
        QVERIFY2(most <= std::size_t(bound), qPrintable(QString::number(most)));
        QVERIFY(most >= 2); // the requests did overlap: the bound was put to the test
        for (const auto& r : results) {
            QVERIFY(r->value);
            QCOMPARE(r->value->size(), std::size_t(0));
        }
        QVERIFY(peer.tcpConnections >= 1);
        if (answersTls)
            QVERIFY(peer.requests.size() >= 2);
    }
};

QTEST_GUILESS_MAIN(TestHostileClient)
#include "tst_hostile_client.moc"
