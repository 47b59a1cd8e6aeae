// Pull to refresh: a pull runs one refresh of the dashboard by the regular path, a pull
// while that refresh runs does nothing, and only the end of the pulled refresh (not of
// the loop's) lets the next pull through. The 5-second loop keeps its own beat.
#include "DashboardFixture.h"

#include "dashboard/Freshness.h"
#include "dashboard/PullRefresh.h"

#include <QtTest>

using namespace brimwall;
using namespace brimwall::testing;

namespace {

const QString address = QStringLiteral("1.2.3.4:25565");
const QString transferFailure = QStringLiteral("<transfer failure>");

// A started dashboard with the pull component of its scene; the start-up refresh is left
// pending as request 0.
struct PulledDashboard {
    explicit PulledDashboard(std::set<std::string> unbound = {}, const QString& stored = address)
        : d(std::move(unbound))
    {
        pull = std::make_unique<PullRefresh>(d.services, d.status());
        pull->describe(d.layout);
        pull->created();
        d.storeAddress(stored);
        d.start();
        pull->started();
    }

    std::size_t requests() { return d.requests().count(); }
    // Pulls; true if the pull sent the status request of a new refresh, which is then `at`.
    bool pullSends(std::size_t& at)
    {
        at = requests();
        d.layout.click("OnPullRefresh");
        return requests() == at + 1 && d.requests().at(at).method == "GET";
    }
    bool pullSends()
    {
        std::size_t at = 0;
        return pullSends(at);
    }
    // Ends the refresh whose status request is `at`: its status reply, then, if that one
    // sends it, its statistics reply.
    void end(std::size_t at, const QString& status, const QString& stats = statsReply)
    {
        const std::size_t before = requests();
        reply(d.requests().at(at), status);
        if (requests() == before + 1)
            reply(d.requests().last(), stats);
    }
    static void reply(RecordedRequest& request, const QString& body)
    {
        if (body == transferFailure)
            request.fail();
        else
            request.respond(t(body));
    }
    QStringList states()
    {
        QStringList out;
        for (const std::string& s : d.layout.stateView("PullRefreshState").history)
            out << QString::fromStdString(s);
        return out;
    }
    int errorReports()
    {
        int n = 0;
        for (const QString& line : d.platform.log.qlines())
            n += line.startsWith(QStringLiteral("Unhandled error: "));
        return n;
    }

    Dashboard d;
    std::unique_ptr<PullRefresh> pull;
};

} // namespace

class PullRefreshTest : public QObject {
    Q_OBJECT
private slots:
    // However the pulled refresh ends, the pull is over then, and not before.
    void onePullOneRefresh_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("stats");
        QTest::addColumn<int>("errors"); // reported by the pulled refresh, as by any refresh
        QTest::newRow("completed online") << onlineReply << statsReply << 0;
        QTest::newRow("completed offline") << offlineReply << statsReply << 0;
        QTest::newRow("no status reply") << transferFailure << QString() << 1;
        QTest::newRow("status error page") << htmlErrorPage << QString() << 1;
        QTest::newRow("no statistics reply") << onlineReply << transferFailure << 1;
        QTest::newRow("statistics error page") << onlineReply << htmlErrorPage << 1;
    }
    void onePullOneRefresh()
    {
        QFETCH(QString, status);
        QFETCH(QString, stats);
        QFETCH(int, errors);
        PulledDashboard p;
        std::size_t pulled = 0;
        const std::size_t mark = p.d.layout.journal.size();
        QVERIFY(p.pullSends(pulled));
        // The indicator first, then the regular refresh's own first steps.
        QCOMPARE(journalSince(p.d.layout.journal, mark),
            (QStringList{"PullRefreshState.state=refreshing", "ServerIPDownBar.text",
                QString::fromStdString("GET " + statusUrl(t(address)))}));
        QVERIFY(p.pull->refreshing());

        // Pulls while it waits for the status, then for the statistics, send nothing.
        QVERIFY(!p.pullSends());
        const std::size_t before = p.requests();
        PulledDashboard::reply(p.d.requests().at(pulled), status);
        if (p.requests() == before + 1) {
            QVERIFY(p.pull->refreshing());
            QVERIFY(!p.pullSends());
            PulledDashboard::reply(p.d.requests().last(), stats);
        }
        QVERIFY(!p.pull->refreshing());
        QCOMPARE(p.states(), (QStringList{"refreshing", "idle"}));
        QCOMPARE(QString::fromStdString(p.d.layout.journal.back()), QStringLiteral("PullRefreshState.state=idle"));
        QCOMPARE(p.errorReports(), errors);

        // Over: the next pull refreshes once more.
        QVERIFY(p.pullSends());
        QVERIFY(!p.pullSends());
        QCOMPARE(p.states(), (QStringList{"refreshing", "idle", "refreshing"}));
    }

    // The loop's refreshes overlap the pulled one: their ends do not end the pull, the
    // pull does not shift the loop's ticks, and the loop's refreshes still start.
    void theLoopGoesOnBesideAPull()
    {
        PulledDashboard p;
        p.d.platform.time.advance(3);
        std::size_t pulled = 0;
        QVERIFY(p.pullSends(pulled));
        QCOMPARE(pulled, std::size_t(1));

        p.d.platform.time.advance(2); // the tick at 5 s, as without the pull
        QCOMPARE(p.requests(), std::size_t(3));
        const std::size_t tick = 2;
        p.end(0, onlineReply);
        p.end(tick, onlineReply);
        QVERIFY(p.pull->refreshing());
        QVERIFY(!p.pullSends());
        QCOMPARE(p.states(), QStringList{"refreshing"});

        p.end(pulled, onlineReply);
        QCOMPARE(p.states(), (QStringList{"refreshing", "idle"}));
        p.d.platform.time.advance(5);           // 10 s
        QCOMPARE(p.requests(), std::size_t(7)); // three refreshes of two requests, and the tick's
        QCOMPARE(p.d.requests().last().method, std::string("GET"));
    }

    // The pulled refresh is told to the refresh's watchers like any other.
    void thePulledRefreshReachesTheWatchers()
    {
        PulledDashboard p;
        QCOMPARE(p.d.status().freshness().view().state, FreshnessState::unknown);
        std::size_t pulled = 0;
        QVERIFY(p.pullSends(pulled));
        p.end(pulled, onlineReply);
        QCOMPARE(p.d.status().freshness().view().state, FreshnessState::fresh);
        QCOMPARE(q(p.d.label("servblacklistedips").text), statsReplyValues.first());
    }

    // A refresh that fails before it sends anything ends within the pull.
    void aRefreshThatEndsAtOnce()
    {
        PulledDashboard p({}, QStringLiteral(".."));
        const int before = p.errorReports();
        p.d.layout.click("OnPullRefresh");
        QCOMPARE(p.requests(), std::size_t(0));
        QCOMPARE(p.states(), (QStringList{"refreshing", "idle"}));
        QCOMPARE(p.errorReports(), before + 1);
        p.d.layout.click("OnPullRefresh");
        QCOMPARE(p.states(), (QStringList{"refreshing", "idle", "refreshing", "idle"}));
    }

    // Without the indicator a pull still refreshes once at a time.
    void withoutTheIndicator()
    {
        PulledDashboard p({"PullRefreshState"});
        std::size_t pulled = 0;
        QVERIFY(p.pullSends(pulled));
        QVERIFY(!p.pullSends());
        p.end(pulled, onlineReply);
        QVERIFY(p.pullSends());
        QCOMPARE(p.errorReports(), 0);
    }

    // The scene's components go in any order while a pulled refresh waits: nothing of the
    // pull runs afterwards.
    void theSceneGoesWhileAPulledRefreshWaits_data()
    {
        QTest::addColumn<bool>("pullFirst");
        QTest::newRow("the pull component first") << true;
        QTest::newRow("the dashboard first") << false;
    }
    void theSceneGoesWhileAPulledRefreshWaits()
    {
        QFETCH(bool, pullFirst);
        PulledDashboard p;
        std::size_t pulled = 0;
        QVERIFY(p.pullSends(pulled));
        if (pullFirst) {
            p.pull.reset();
            p.end(pulled, onlineReply); // the dashboard's refresh ends; the pull is gone
        } else {
            p.d.component.reset();
            p.pull->OnPullRefresh(); // still waiting: nothing starts
            p.pull.reset();
        }
        QCOMPARE(p.states(), QStringList{"refreshing"});
        QCOMPARE(p.errorReports(), 0);
    }
};

QTEST_APPLESS_MAIN(PullRefreshTest)
#include "tst_pull_refresh.moc"
