// The refresh cycle: one refresh's writes and failures, the 5-second loop on virtual
// time, overlapping refreshes and the end of everything with the dashboard.
#include "DashboardFixture.h"

#include "protocol/Endpoints.h"

#include <QtTest>

using namespace brimwall;
using namespace brimwall::testing;

namespace {

const QString address = QStringLiteral("1.2.3.4:25565");
const QString notSent = QStringLiteral("<not sent>");
const QString transferFailure = QStringLiteral("<transfer failure>");

void reply(RecordedRequest& request, const QString& body)
{
    if (body == transferFailure)
        request.fail();
    else
        request.respond(t(body));
}

// The labels written so far, in order, leaving out the start-up's own ServerIPText write.
// The refresh's own label writes: the freshness fields are the watch's, written as the
// refresh ends (tst_freshness).
QStringList labelWrites(const Journal& journal, std::size_t from = 0)
{
    QStringList out;
    for (const auto& entry : journalSince(journal, from))
        if (entry.endsWith(".text") && entry != "ServerIPText.text" && !entry.startsWith("Freshness"))
            out << entry.chopped(5);
    return out;
}

QStringList statisticsTexts(Dashboard& d)
{
    QStringList out;
    for (const auto& l : statisticsLabels)
        out << q(d.label(l.toStdString()).text);
    return out;
}

QStringList statusTexts(Dashboard& d)
{
    return {q(d.label("ServerStatusText").text), q(d.label("BungeeVersionText").text),
        q(d.label("OnlinePlayersText").text)};
}

std::string statusRequestUrl(const QString& a) { return statusUrl(t(a)); }

} // namespace

class RefreshTest : public QObject {
    Q_OBJECT
private slots:
    void refreshShowsStatusThenStatistics()
    {
        Dashboard d;
        d.storeAddress(address);
        d.start();
        QCOMPARE(d.requests().count(), std::size_t(1));

        auto mark = d.layout.journal.size();
        d.requests().at(0).respond(t(onlineReply));
        QCOMPARE(statusTexts(d), (QStringList{"Online", "1.20.4", "12 / 500"}));
        // The header's view follows the status as the status label does, in the same turn.
        QCOMPARE(journalSince(d.layout.journal, mark),
            (QStringList{"ServerStatusText.text", "ServerState.state=online", "FreshnessPill.text",
                "FreshnessLine.text", "FreshnessKnown.text", "FreshnessState.state=fresh", "BungeeVersionText.text",
                "OnlinePlayersText.text",
                QString::fromStdString("POST " + std::string(backendBaseUrl) + "getalldata.php")}));

        mark = d.layout.journal.size();
        d.requests().at(1).respond(t(statsReply));
        // A completed refresh ends by giving the bar its new time.
        QCOMPARE(labelWrites(d.layout.journal, mark), statisticsLabels + QStringList{"ServerIPDownBar"});
        QCOMPARE(statisticsTexts(d), statsReplyValues);
        QCOMPARE(d.platform.log.qlines(), (QStringList{"Text is " + onlineReply, "500", statsReply}));
    }

    void statusDisplay_data()
    {
        QTest::addColumn<QString>("statusReply");
        QTest::addColumn<QStringList>("shown");

        const QString offline = QStringLiteral("Server is Offline!");
        QTest::newRow("online") << onlineReply << QStringList{"Online", "1.20.4", "12 / 500"};
        QTest::newRow("offline") << offlineReply << QStringList{"Offline", offline, offline};
        QTest::newRow("offline reply with figures")
            << R"({"version":"1.20.4","onlinePlayers":0,"maxPlayers":20})" << QStringList{"Offline", offline, offline};
        QTest::newRow("both counts missing")
            << R"({"version":"1.20.4","players":{}})" << QStringList{"Online", "1.20.4", " / "};
        QTest::newRow("version missing") << R"({"onlinePlayers":3,"maxPlayers":10,"players":[]})"
                                         << QStringList{"Online", "", "3 / 10"};
        QTest::newRow("only the maximum") << R"({"maxPlayers":10,"players":1})" << QStringList{"Online", "", " / 10"};
        QTest::newRow("only the online count")
            << R"({"onlinePlayers":"7","players":null})" << QStringList{"Online", "", "7 / "};
        QTest::newRow("players inside a string value")
            << R"({"version":"no players yet"})" << QStringList{"Online", "no players yet", " / "};
        QTest::newRow("capitalised Players is offline")
            << R"({"version":"x","Players":{"online":3}})" << QStringList{"Offline", offline, offline};
        QTest::newRow("upper-case PLAYERS is offline")
            << R"({"PLAYERS":1})" << QStringList{"Offline", offline, offline};
        QTest::newRow("empty object is offline") << "{}" << QStringList{"Offline", offline, offline};
    }
    void statusDisplay()
    {
        QFETCH(QString, statusReply);
        QFETCH(QStringList, shown);

        Dashboard d;
        d.storeAddress(address);
        d.start();
        d.requests().at(0).respond(t(statusReply));
        QCOMPARE(statusTexts(d), shown);
        // Either way the statistics follow.
        QCOMPARE(d.requests().count(), std::size_t(2));
        QCOMPARE(d.requests().at(1).method, std::string("POST"));
        d.requests().at(1).respond(t(statsReply));
        QCOMPARE(statisticsTexts(d), statsReplyValues);
    }

    // The state follows the branch the status reply took, right after the text of that
    // branch; a refresh that shows no status leaves the state as it was.
    void serverStateFollowsTheStatus_data()
    {
        QTest::addColumn<QString>("unbound");
        QTest::addColumn<QStringList>("statusReplies"); // one refresh each
        QTest::addColumn<QStringList>("states");

        const QString noRecord = QStringLiteral("null");
        QTest::newRow("online") << "" << QStringList{onlineReply} << QStringList{"unknown", "online"};
        QTest::newRow("offline") << "" << QStringList{offlineReply} << QStringList{"unknown", "offline"};
        QTest::newRow("capitalised Players is offline")
            << "" << QStringList{R"({"version":"x","Players":{"online":3}})"} << QStringList{"unknown", "offline"};
        QTest::newRow("online, then offline, then online") << "" << QStringList{onlineReply, offlineReply, onlineReply}
                                                           << QStringList{"unknown", "online", "offline", "online"};
        QTest::newRow("no status shown yet")
            << "" << QStringList{htmlErrorPage, transferFailure, noRecord} << QStringList{"unknown"};
        QTest::newRow("a failed refresh keeps the state")
            << "" << QStringList{offlineReply, htmlErrorPage, noRecord} << QStringList{"unknown", "offline"};
        // The state is written after the text: a text that cannot be shown stops it too.
        QTest::newRow("unbound ServerStatusText")
            << "ServerStatusText" << QStringList{onlineReply, offlineReply} << QStringList{"unknown"};
        // The online text and state go out before the missing record is noticed.
        QTest::newRow("unbound BungeeVersionText")
            << "BungeeVersionText" << QStringList{onlineReply} << QStringList{"unknown", "online"};
    }
    void serverStateFollowsTheStatus()
    {
        QFETCH(QString, unbound);
        QFETCH(QStringList, statusReplies);
        QFETCH(QStringList, states);

        Dashboard d(unbound.isEmpty() ? std::set<std::string>{} : std::set<std::string>{unbound.toStdString()});
        d.storeAddress(address);
        d.start();
        for (qsizetype i = 0; i < statusReplies.size(); ++i) {
            if (i > 0)
                d.platform.time.advance(5);
            auto& request = d.requests().last();
            QVERIFY(request.method == "GET" && !request.reply.isCompleted());
            reply(request, statusReplies[i]);
            if (d.requests().last().method == "POST")
                d.requests().last().respond(t(statsReply));
        }

        QStringList history;
        for (const auto& state : d.layout.stateView("ServerState").history)
            history << QString::fromStdString(state);
        QCOMPARE(history, states);
        const QStringList journal = journalSince(d.layout.journal, 0);
        for (qsizetype i = 1; i < journal.size(); ++i)
            if (journal[i].startsWith("ServerState."))
                QCOMPARE(journal[i - 1], QStringLiteral("ServerStatusText.text"));
    }

    // The state is an addition: a layout without it gets every other write, request and log
    // line exactly as one with it, and nothing raises.
    void unboundServerStateChangesNothingElse()
    {
        auto run = [](Dashboard& d) {
            d.storeAddress(address);
            d.start();
            for (const QString& status : {onlineReply, offlineReply, htmlErrorPage}) {
                reply(d.requests().last(), status);
                if (d.requests().last().method == "POST")
                    d.requests().last().respond(t(statsReply));
                d.platform.time.advance(5);
            }
        };
        Dashboard with;
        run(with);
        Dashboard without({"ServerState"});
        run(without);

        QVERIFY(!without.status().ServerState.isBound());
        Journal others;
        for (const auto& entry : with.layout.journal)
            if (!entry.starts_with("ServerState."))
                others.push_back(entry);
        QCOMPARE(others.size() + 3, with.layout.journal.size()); // unknown, online, offline
        QCOMPARE(without.layout.journal, others);
        QCOMPARE(without.platform.log.qlines(), with.platform.log.qlines());
        QCOMPARE(without.requests().count(), with.requests().count());
    }

    void refreshFailures_data()
    {
        QTest::addColumn<QString>("unbound");
        QTest::addColumn<QString>("statusReply");
        QTest::addColumn<QString>("statsReply"); // notSent: no statistics request expected
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QString>("error");

        const QStringList bar{"ServerIPDownBar"};
        const QStringList status = bar + QStringList{"ServerStatusText", "BungeeVersionText", "OnlinePlayersText"};

        QTest::newRow("status reply not JSON") << "" << htmlErrorPage << notSent << bar << "JSON";
        QTest::newRow("status transfer failure") << "" << transferFailure << notSent << bar << "no record";
        QTest::newRow("status reply null") << ""
                                           << "null" << notSent << bar << "no record";
        QTest::newRow("statistics reply not JSON") << "" << onlineReply << htmlErrorPage << status << "JSON";
        QTest::newRow("statistics transfer failure")
            << "" << onlineReply << transferFailure << status << "no protection statistics record";
        QTest::newRow("statistics reply null")
            << "" << onlineReply << "null" << status << "no protection statistics record";
        QTest::newRow("unbound ServerStatusText")
            << "ServerStatusText" << onlineReply << notSent << bar << "ServerStatusText";
        QTest::newRow("unbound BungeeVersionText") << "BungeeVersionText" << onlineReply << notSent
                                                   << bar + QStringList{"ServerStatusText"} << "BungeeVersionText";
        QTest::newRow("unbound OnlinePlayersText, offline")
            << "OnlinePlayersText" << offlineReply << notSent
            << bar + QStringList{"ServerStatusText", "BungeeVersionText"} << "OnlinePlayersText";
        QTest::newRow("unbound first statistics label")
            << "servblacklistedips" << onlineReply << statsReply << status << "servblacklistedips";
        QTest::newRow("unbound third statistics label") << "servlicencecode" << onlineReply << statsReply
                                                        << status + statisticsLabels.mid(0, 2) << "servlicencecode";
        QTest::newRow("unbound last statistics label") << "topwhitelistsize" << onlineReply << statsReply
                                                       << status + statisticsLabels.mid(0, 7) << "topwhitelistsize";
    }
    void refreshFailures()
    {
        QFETCH(QString, unbound);
        QFETCH(QString, statusReply);
        QFETCH(QString, statsReply);
        QFETCH(QStringList, written);
        QFETCH(QString, error);

        Dashboard d(unbound.isEmpty() ? std::set<std::string>{} : std::set<std::string>{unbound.toStdString()});
        d.storeAddress(address);
        d.start();
        reply(d.requests().at(0), statusReply);
        QCOMPARE(d.requests().count(), std::size_t(statsReply == notSent ? 1 : 2));
        if (statsReply != notSent)
            reply(d.requests().at(1), statsReply);

        QCOMPARE(labelWrites(d.layout.journal), written);
        const auto& lines = d.platform.log.lines;
        QVERIFY(!lines.empty());
        QVERIFY2(q(lines.back()).startsWith("Unhandled error: "), qPrintable(q(lines.back())));
        QVERIFY2(q(lines.back()).contains(error), qPrintable(q(lines.back())));
        int reports = 0;
        for (const auto& l : lines)
            reports += q(l).startsWith("Unhandled error: ");
        QCOMPARE(reports, 1);
    }

    // "." and ".." would make the status URL walk up the path: the refresh fails before
    // any request, and the loop goes on.
    void unusableStoredAddress_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("dot") << ".";
        QTest::newRow("dot-dot") << "..";
    }
    void unusableStoredAddress()
    {
        QFETCH(QString, stored);

        Dashboard d;
        d.storeAddress(stored);
        d.platform.clock.setUtc(2024, 5, 1, 10, 0, 0);
        d.start();
        QCOMPARE(labelWrites(d.layout.journal), QStringList{"ServerIPDownBar"});
        QCOMPARE(q(d.label("ServerIPDownBar").text), stored + QString::fromUtf8(" · waiting for figures"));
        QCOMPARE(d.requests().count(), std::size_t(0));
        QCOMPARE(d.platform.log.lines.size(), std::size_t(1));
        const QString report = q(d.platform.log.lines.back());
        QVERIFY2(report.startsWith("Unhandled error: ") && report.contains("'" + stored + "'"), qPrintable(report));

        // Each tick refreshes again, and fails again the same way.
        const auto mark = d.layout.journal.size();
        d.platform.time.advance(5);
        QCOMPARE(journalSince(d.layout.journal, mark), (QStringList{"ServerIPDownBar.text", "ServerIPText.text"}));
        QCOMPARE(d.requests().count(), std::size_t(0));
        QCOMPARE(d.platform.log.lines.size(), std::size_t(2));
        QCOMPARE(q(d.platform.log.lines.back()), report);
        QCOMPARE(d.platform.time.scheduled(), std::size_t(1));

        // Once a usable address is stored, the next tick asks for it.
        d.storeAddress(address);
        d.platform.time.advance(5);
        QCOMPARE(d.requests().count(), std::size_t(1));
        QCOMPARE(d.requests().last().url, statusRequestUrl(address));
    }

    void failedRefreshKeepsEarlierFigures_data()
    {
        QTest::addColumn<QString>("secondStatus");
        QTest::addColumn<QString>("secondStats");
        QTest::addColumn<QStringList>("status");
        QTest::addColumn<QStringList>("statistics");

        const QString newStatus = R"({"version":"1.20","onlinePlayers":3,"maxPlayers":4,"players":{}})";
        const QString newStats = R"({"servBlacklistedIps":"99"})";
        const QStringList oldShown{"Online", "1.19", "1 / 2"};
        const QStringList newShown{"Online", "1.20", "3 / 4"};
        QStringList newStatistics(8, "");
        newStatistics[0] = "99";

        QTest::newRow("status fails") << htmlErrorPage << notSent << oldShown << statsReplyValues;
        QTest::newRow("status gives no record") << "" << notSent << oldShown << statsReplyValues;
        QTest::newRow("statistics fail") << newStatus << htmlErrorPage << newShown << statsReplyValues;
        QTest::newRow("statistics give no record") << newStatus << "" << newShown << statsReplyValues;
        // A record with missing values empties their labels: only a missing record keeps them.
        QTest::newRow("both succeed") << newStatus << newStats << newShown << newStatistics;
    }
    void failedRefreshKeepsEarlierFigures()
    {
        QFETCH(QString, secondStatus);
        QFETCH(QString, secondStats);
        QFETCH(QStringList, status);
        QFETCH(QStringList, statistics);

        Dashboard d;
        d.storeAddress(address);
        d.start();
        d.requests().at(0).respond(u"{\"version\":\"1.19\",\"onlinePlayers\":1,\"maxPlayers\":2,\"players\":{}}");
        d.requests().at(1).respond(t(statsReply));

        d.platform.time.advance(5);
        QCOMPARE(d.requests().count(), std::size_t(3));
        reply(d.requests().at(2), secondStatus);
        QCOMPARE(d.requests().count(), std::size_t(secondStats == notSent ? 3 : 4));
        if (secondStats != notSent)
            reply(d.requests().at(3), secondStats);

        QCOMPARE(statusTexts(d), status);
        QCOMPARE(statisticsTexts(d), statistics);
    }

    void bottomBar_data()
    {
        QTest::addColumn<QString>("stored"); // "<missing>": no key
        QTest::addColumn<int>("hour");       // when the first refresh completes
        QTest::addColumn<int>("minute");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("waiting");
        QTest::addColumn<QString>("updated");

        const QString dot = QString::fromUtf8(" \u00B7 ");
        QTest::newRow("address and time") << address << 10 << 20 << 30 << address + dot + "waiting for figures"
                                          << address + dot + "updated 10:20:30 UTC";
        QTest::newRow("midnight") << address << 0 << 0 << 0 << address + dot + "waiting for figures"
                                  << address + dot + "updated 00:00:00 UTC";
        QTest::newRow("last second") << address << 23 << 59 << 59 << address + dot + "waiting for figures"
                                     << address + dot + "updated 23:59:59 UTC";
        QTest::newRow("no address stored") << "<missing>" << 9 << 5 << 7 << "waiting for figures"
                                           << "updated 09:05:07 UTC";
        QTest::newRow("non-ASCII address shown as stored")
            << QString::fromUtf8("серв:1") << 9 << 5 << 7 << QString::fromUtf8("серв:1") + dot + "waiting for figures"
            << QString::fromUtf8("серв:1") + dot + "updated 09:05:07 UTC";
    }
    void bottomBar()
    {
        QFETCH(QString, stored);
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(int, second);
        QFETCH(QString, waiting);
        QFETCH(QString, updated);

        Dashboard d;
        if (stored != "<missing>")
            d.storeAddress(stored);
        d.platform.clock.setUtc(2024, 4, 30, 22, 0, 0); // the start: never on the bar
        d.start();
        QCOMPARE(q(d.label("ServerIPDownBar").text), waiting);
        QCOMPARE(q(ServerStatusTestAccess::downBarText(d.status())), waiting);

        d.requests().at(0).respond(t(onlineReply));
        d.platform.clock.setUtc(2024, 5, 1, hour, minute, second);
        d.requests().at(1).respond(t(statsReply));
        QCOMPARE(q(d.label("ServerIPDownBar").text), updated);
        QCOMPARE(q(ServerStatusTestAccess::downBarText(d.status())), updated);
    }

    // The bar says when the figures on show arrived: a refresh that fails leaves its time,
    // wherever it fails; one that completes (the server offline included) moves it on.
    void barTimeOnlyAdvancesWithFigures_data()
    {
        QTest::addColumn<QString>("secondStatus");
        QTest::addColumn<QString>("secondStats"); // notSent: no statistics request expected
        QTest::addColumn<bool>("advances");

        QTest::newRow("status transfer failure") << transferFailure << notSent << false;
        QTest::newRow("status reply unreadable") << "{\"version\":" << notSent << false;
        QTest::newRow("status HTTP error page") << htmlErrorPage << notSent << false;
        QTest::newRow("statistics transfer failure") << onlineReply << transferFailure << false;
        QTest::newRow("statistics HTTP error page") << onlineReply << htmlErrorPage << false;
        QTest::newRow("server offline") << offlineReply << statsReply << true;
        QTest::newRow("server online") << onlineReply << statsReply << true;
    }
    void barTimeOnlyAdvancesWithFigures()
    {
        QFETCH(QString, secondStatus);
        QFETCH(QString, secondStats);
        QFETCH(bool, advances);

        Dashboard d;
        d.storeAddress(address);
        d.platform.clock.setUtc(2024, 5, 1, 10, 0, 0);
        d.start();
        d.requests().at(0).respond(t(onlineReply));
        d.platform.clock.setUtc(2024, 5, 1, 10, 0, 1);
        d.requests().at(1).respond(t(statsReply));

        d.platform.clock.setUtc(2024, 5, 1, 10, 0, 5);
        d.platform.time.advance(5);
        reply(d.requests().at(2), secondStatus);
        d.platform.clock.setUtc(2024, 5, 1, 10, 0, 6);
        if (secondStats != notSent)
            reply(d.requests().at(3), secondStats);

        const Text before = u"1.2.3.4:25565 \u00B7 updated 10:00:01 UTC";
        const Text after = u"1.2.3.4:25565 \u00B7 updated 10:00:06 UTC";
        std::vector<Text> bar{u"1.2.3.4:25565 \u00B7 waiting for figures", before, before};
        if (advances)
            bar.push_back(after);
        QCOMPARE(d.label("ServerIPDownBar").history, bar);

        // The next refresh opens with the time of the last figures, not its own.
        d.platform.clock.setUtc(2024, 5, 1, 10, 0, 10);
        d.platform.time.advance(5);
        QCOMPARE(d.label("ServerIPDownBar").history.back(), advances ? after : before);
    }

    void eachRefreshRewritesBottomBar()
    {
        Dashboard d;
        d.storeAddress(address);
        d.platform.clock.setUtc(2024, 5, 1, 10, 0, 0);
        d.start();
        d.requests().at(0).respond(t(onlineReply));
        d.requests().at(1).respond(t(statsReply));
        d.platform.clock.setUtc(2024, 5, 1, 10, 0, 5);
        d.storeAddress("5.6.7.8:1");
        d.platform.time.advance(5);
        // Each refresh opens with the bar, for the address it asks about.
        QCOMPARE(d.label("ServerIPDownBar").history,
            (std::vector<Text>{u"1.2.3.4:25565 \u00B7 waiting for figures",
                u"1.2.3.4:25565 \u00B7 updated 10:00:00 UTC", u"5.6.7.8:1 \u00B7 updated 10:00:00 UTC"}));
    }

    void firstTickAfterFiveSeconds()
    {
        Dashboard d;
        d.storeAddress(address);
        d.start();
        QCOMPARE(d.requests().count(), std::size_t(1));
        d.platform.time.advance(4.9);
        QCOMPARE(d.requests().count(), std::size_t(1));

        const auto mark = d.layout.journal.size();
        d.platform.time.advance(0.1);
        QCOMPARE(d.requests().count(), std::size_t(2));
        // The tick's refresh runs up to its request before the tick rewrites the address.
        QCOMPARE(journalSince(d.layout.journal, mark),
            (QStringList{"ServerIPDownBar.text", QString::fromStdString("GET " + statusRequestUrl(address)),
                "ServerIPText.text"}));

        d.platform.time.advance(4.9);
        QCOMPARE(d.requests().count(), std::size_t(2));
        d.platform.time.advance(0.1);
        QCOMPARE(d.requests().count(), std::size_t(3));
        d.platform.time.advance(10);
        QCOMPARE(d.requests().count(), std::size_t(5));
    }

    void tickReadsStoredAddressAfresh()
    {
        Dashboard d;
        d.storeAddress(address);
        d.start();
        d.storeAddress("9.9.9.9:1");
        d.platform.time.advance(5);
        QCOMPARE(d.requests().last().url, statusRequestUrl("9.9.9.9:1"));
        d.platform.store.values.erase("serverip");
        d.platform.time.advance(5);
        QCOMPARE(d.requests().last().url, statusRequestUrl(""));
        QCOMPARE(d.label("ServerIPText").history, (std::vector<Text>{u"1.2.3.4:25565", u"9.9.9.9:1", Text()}));
    }

    void loopSequenceSteps()
    {
        Dashboard d;
        d.storeAddress(address);
        auto loop = d.status().RefreshLoop();
        QVERIFY(loop->moveNext());
        QCOMPARE(loop->currentWait(), 5.0);
        QCOMPARE(d.requests().count(), std::size_t(0)); // the first advance only waits
        QVERIFY(d.layout.journal.empty());
        QVERIFY(loop->moveNext());
        QCOMPARE(loop->currentWait(), 5.0);
        QCOMPARE(d.requests().count(), std::size_t(1));
        QCOMPARE(d.label("ServerIPText").history, std::vector<Text>{u"1.2.3.4:25565"});
        try {
            loop->reset();
            QFAIL("reset did not fail");
        } catch (const std::logic_error& e) {
            QVERIFY(QString(e.what()).contains("NotSupported"));
        }
        // Each call makes a new sequence.
        QVERIFY(d.status().RefreshLoop().get() != loop.get());
    }

    void tickFailureEndsLoop()
    {
        Dashboard d;
        d.storeAddress(address);
        d.start();
        d.status().ServerIPText.bind(nullptr);
        d.platform.time.advance(5);
        // The tick's refresh had already started when its own step failed.
        QCOMPARE(d.requests().count(), std::size_t(2));
        QCOMPARE(d.platform.log.lines.size(), std::size_t(1));
        QVERIFY(q(d.platform.log.lines.back()).contains("ServerIPText"));
        d.platform.time.advance(20);
        QCOMPARE(d.requests().count(), std::size_t(2));
        QCOMPARE(d.platform.time.scheduled(), std::size_t(0));
    }

    void overlappingRefreshesCompletedInReverse()
    {
        Dashboard d;
        d.storeAddress(address);
        d.start();
        d.platform.time.advance(5);
        QCOMPARE(d.requests().count(), std::size_t(2)); // both status lookups pending

        d.requests().at(1).respond(u"{\"version\":\"second\",\"onlinePlayers\":2,\"players\":{}}");
        QCOMPARE(statusTexts(d), (QStringList{"Online", "second", "2 / "}));
        d.requests().at(0).respond(u"{\"version\":\"first\",\"maxPlayers\":1}");
        // The earlier refresh wrote last, from its own reply and the record now held.
        QCOMPARE(statusTexts(d), (QStringList{"Offline", "Server is Offline!", "Server is Offline!"}));
        QCOMPARE(describeRecord(ServerStatusTestAccess::serverInfo(d.status())), QString("first|<none>|1"));

        QCOMPARE(d.requests().count(), std::size_t(4)); // 2: the second's statistics, 3: the first's
        d.requests().at(3).respond(u"{\"servLicenceCode\":\"first\"}");
        d.requests().at(2).respond(u"{\"servLicenceCode\":\"second\"}");
        QCOMPARE(d.label("servlicencecode").history, (std::vector<Text>{u"first", u"second"}));
        QCOMPARE(d.label("servblacklistedips").history, (std::vector<Text>{Text(), Text()}));
    }

    void manyPendingRefreshes()
    {
        Dashboard d;
        d.storeAddress(address);
        d.start();
        d.platform.time.advance(20);
        QCOMPARE(d.requests().pending(), std::size_t(5));
        for (std::size_t i = 0; i < 5; ++i)
            d.requests().at(i).respond(t(onlineReply));
        QCOMPARE(d.requests().pending(), std::size_t(5)); // now the five statistics requests
        QCOMPARE(d.requests().count(), std::size_t(10));
    }

    void destroyingDashboardStopsEverything()
    {
        Dashboard d;
        d.storeAddress(address);
        d.start();
        d.requests().at(0).respond(t(onlineReply)); // the first refresh waits for statistics
        d.platform.time.advance(5);                 // the second waits for its status
        QCOMPARE(d.requests().pending(), std::size_t(2));

        d.component.reset();
        const auto journal = d.layout.journal.size();
        const auto log = d.platform.log.lines.size();
        QVERIFY(d.requests().at(1).reply.isAbandoned());
        QVERIFY(d.requests().at(2).reply.isAbandoned());
        QCOMPARE(d.platform.time.scheduled(), std::size_t(0));

        d.requests().at(1).respond(t(statsReply));
        d.requests().at(2).respond(t(onlineReply));
        d.platform.time.advance(30);
        QCOMPARE(d.layout.journal.size(), journal);
        QCOMPARE(d.platform.log.lines.size(), log);
        QCOMPARE(d.requests().count(), std::size_t(3));
    }
};

QTEST_APPLESS_MAIN(RefreshTest)
#include "tst_refresh.moc"
