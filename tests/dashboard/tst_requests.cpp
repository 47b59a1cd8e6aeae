// The dashboard's two requests: the status lookup (URL, log lines, record, outcome) and
// the statistics request (form bytes, log line, record, outcome).
#include "DashboardFixture.h"

#include "protocol/Endpoints.h"

#include <QtTest>

using namespace brimwall;
using namespace brimwall::testing;

namespace {

using Access = ServerStatusTestAccess;

// How a finished request ended, with the completion text.
QString outcomeOf(const Task<Text>& task)
{
    // The pending check comes first, so result() is only read from a task that has ended.
    if (!task.isDone())
        return QStringLiteral("pending");
    // A failed task throws its error from result(). Handlers are tried in order, so the two named
    // errors come before the general std::exception, which would otherwise take any error derived
    // from it.
    try {
        return "completes: " + q(task.result());
    } catch (const MissingRecordError&) {
        return QStringLiteral("missing record");
    } catch (const json::JsonError&) {
        return QStringLiteral("json error");
    } catch (const std::exception& e) {
        return QStringLiteral("other error: ") + e.what();
    }
}

// Callers append the address segment directly, so a slash between the two has to come from the
// base itself.
QString statusBase() { return QString::fromUtf8(statusServiceBaseUrl.data(), statusServiceBaseUrl.size()); }

// The code depends on the hour alone and is written in decimal; hour 0 gives "0" whatever the
// multiplier is.
std::string codeAt(int hour) { return std::to_string(hour * requestCodeMultiplier); }

// A reply that is not there at all, as the client reports a transfer failure.
const QString transferFailure = QStringLiteral("<transfer failure>");

// Answers a recorded request from a table row. The failure marker is recognised by its text, so no
// row may use that text as a real body.
void reply(RecordedRequest& request, const QString& body)
{
    if (body == transferFailure)
        request.fail();
    else
        request.respond(t(body));
}

// Rows shared by both requests: bodies that do not read as JSON or are of the wrong kind.
struct Unreadable {
    const char* tag;
    const char* body;
};
// Both data tables loop over these rows and expect "json error" with the earlier record kept. Only
// the log differs: the status lookup has already logged the body, the statistics request logs
// nothing.
const Unreadable unreadableBodies[] = {
    {"HTML error page", "<html><body><h1>404 Not Found</h1></body></html>"},
    {"cut-off JSON", "{\"version\":\"1.20"},
    {"text after the value", R"({"maxPlayers":5} and more)"},
    {"array", "[1,2,3]"},
    {"number", "42"},
    {"true", "true"},
    {"false", "false"},
    {"non-empty string", R"("online")"},
    // White space alone is no JSON value; only the empty body holds no record.
    {"white space", " \n"},
    {"tabs and line ends", "\t\r\n\t "},
};

// Unread members that no limit of the reader may refuse: 20,000 levels and an exponent
// beyond any integer.
const QString deepNesting = QString(20'000, u'[') + QString(20'000, u']');
// As a double this would overflow to infinity, so the rows that put it in a member the record does
// read pass only if the literal is kept as text.
const QString hugeExponent = QStringLiteral("1e99999999999999999999");

} // namespace

// Qt Test runs a slot ending in _data first, then the slot of the same name once for each row.
// Every test builds its own Dashboard, so no address, record, log line or request carries over.
// The fetch calls leave a recorded request behind, and the test decides when and how it is
// answered.
class RequestsTest : public QObject {
    Q_OBJECT
private slots:
    // The expected segment is the address in UTF-8, with each byte outside the kept characters
    // written as % and two uppercase hex digits. Letters, digits, the colon, dot, hyphen,
    // underscore and tilde stay as they are.
    void statusUrlCarriesAddressAsOneSegment_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("segment");

        QTest::newRow("IPv4 and port") << "1.2.3.4:25565"
                                       << "1.2.3.4:25565";
        QTest::newRow("host name and port") << "play.my-server_01.net:25565"
                                            << "play.my-server_01.net:25565";
        QTest::newRow("tilde stays") << "a~b"
                                     << "a~b";
        QTest::newRow("empty address") << ""
                                       << "";
        // A bare slash would split the address into two path segments and change which resource is
        // asked for.
        QTest::newRow("slash") << "1.2.3.4/admin"
                               << "1.2.3.4%2Fadmin";
        // A bare question mark would start the query and cut "/full/json" off the path; the equals
        // sign is escaped as well.
        QTest::newRow("question mark") << "1.2.3.4?x=1"
                                       << "1.2.3.4%3Fx%3D1";
        // A bare hash would start the fragment, which an HTTP client does not send, so the tail of
        // the path would be lost.
        QTest::newRow("hash") << "1.2.3.4#top"
                              << "1.2.3.4%23top";
        QTest::newRow("percent") << "50%"
                                 << "50%25";
        // The percent sign is escaped even where it seems to begin an escape. Decoding "a%252Fb"
        // once gives back "a%2Fb", the text that was stored, and not "a/b".
        QTest::newRow("already escaped") << "a%2Fb"
                                         << "a%252Fb";
        QTest::newRow("backslash") << "a\\b"
                                   << "a%5Cb";
        // Spaces are escaped and not trimmed, at the start as well as inside.
        QTest::newRow("spaces") << " 1.2.3.4 :1"
                                << "%201.2.3.4%20:1";
        QTest::newRow("at and plus") << "u@h+1"
                                     << "u%40h%2B1";
        // Only one or two dots alone form a special path segment; three dots are an ordinary name
        // and are sent.
        QTest::newRow("three dots") << "..."
                                    << "...";
        // With its slash escaped this is one segment that merely begins with two dots, so it does
        // not climb a level and need not be refused.
        QTest::newRow("dot-dot then slash") << "../x"
                                            << "..%2Fx";
        QTest::newRow("dots inside") << "1..2:3"
                                     << "1..2:3";
        QTest::newRow("two-byte UTF-8") << QString::fromUtf8("é:1") << "%C3%A9:1";
        QTest::newRow("three-byte UTF-8") << QString::fromUtf8("日") << "%E6%97%A5";
        // QString holds this character as two UTF-16 units. They have to be joined before
        // encoding, giving one four-byte sequence and not two encoded halves.
        QTest::newRow("surrogate pair") << QString::fromUtf8("\xF0\x9F\x98\x80") << "%F0%9F%98%80";
        // Half a pair has no UTF-8 form, so it becomes the replacement character U+FFFD, whose
        // bytes are EF BF BD.
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << "%EF%BF%BD";
        // The line feed is byte 0x0A; its escape keeps the leading zero, as an escape needs two
        // digits.
        QTest::newRow("control character") << QString("a\nb") << "a%0Ab";
    }
    void statusUrlCarriesAddressAsOneSegment()
    {
        QFETCH(QString, address);
        QFETCH(QString, segment);
        Dashboard d;
        // The empty row stores nothing, so the request is built from a missing key, while the
        // direct statusUrl() call below gets the empty text itself.
        if (!address.isEmpty())
            d.storeAddress(address);
        auto task = Access::fetchServerInfo(d.status());
        // Checked before last() is used, so the request examined is known to be the only one sent.
        QCOMPARE(d.requests().count(), std::size_t(1));
        auto& request = d.requests().last();
        QCOMPARE(request.method, std::string("GET"));
        QCOMPARE(QString::fromStdString(request.url), statusBase() + segment + "/full/json");
        QVERIFY(request.body.empty());
        QCOMPARE(QString::fromStdString(statusUrl(t(address))), statusBase() + segment + "/full/json");
    }

    // Escaping cannot help these two: URL rules treat %2E as a plain dot, so a client or server
    // may still resolve the segment away and ask for another path. They are refused instead.
    void dotOnlyAddressSendsNothing_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("dot") << ".";
        QTest::newRow("dot-dot") << "..";
    }
    void dotOnlyAddressSendsNothing()
    {
        QFETCH(QString, address);
        Dashboard d;
        d.storeAddress(address);
        auto task = Access::fetchServerInfo(d.status());
        // The refusal is already in the task when the call returns; it surfaces only when result()
        // is read.
        QVERIFY(task.isDone());
        QVERIFY_THROWS_EXCEPTION(UnusableAddressError, task.result());
        QCOMPARE(d.requests().count(), std::size_t(0));
        QVERIFY(d.platform.log.lines.empty());
    }

    // A missing key counts as an empty address: the lookup still goes out, with nothing between
    // base and tail, unlike the dot-only addresses that stop it.
    void missingAddressKeyGivesBareTail()
    {
        Dashboard d; // nothing stored under "serverip"
        auto task = Access::fetchServerInfo(d.status());
        QCOMPARE(QString::fromStdString(d.requests().last().url), statusBase() + "/full/json");
    }

    // The first log line is "Text is " and the body, written before the body is read, so it
    // appears even when reading fails. A second line follows only when there is a record: its
    // maxPlayers text, or "Null" if it has none. The record column lists version, onlinePlayers
    // and maxPlayers in that order.
    void statusLookup_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("record");  // "previous", "none" or the three fields
        QTest::addColumn<QString>("outcome"); // "completes" stands for completion with the body

        // A failed transfer looks just like an empty body: the old record is cleared, and only
        // then does the task end with the missing record error.
        QTest::newRow("transfer failure") << transferFailure << QStringList{"Text is "} << "none"
                                          << "missing record";
        QTest::newRow("empty body") << "" << QStringList{"Text is "} << "none"
                                    << "missing record";
        QTest::newRow("JSON null") << "null" << QStringList{"Text is null"} << "none"
                                   << "missing record";
        QTest::newRow("empty JSON string") << R"("")" << QStringList{R"(Text is "")"} << "none"
                                           << "missing record";
        // Unlike a body that holds no record, one that cannot be read leaves the earlier record in
        // place.
        for (const auto& u : unreadableBodies)
            QTest::newRow(u.tag) << u.body << QStringList{QString("Text is ") + u.body} << "previous"
                                 << "json error";
        // An object or array is refused only in a member the record reads; the later rows show
        // that other members may hold either.
        QTest::newRow("member holds an object")
            << R"({"version":{"name":"x"}})" << QStringList{R"(Text is {"version":{"name":"x"}})"} << "previous"
            << "json error";
        QTest::newRow("member holds an array")
            << R"({"maxPlayers":[1]})" << QStringList{R"(Text is {"maxPlayers":[1]})"} << "previous"
            << "json error";
        // An empty object is still a record, one with three absent fields, so the lookup
        // completes. That differs from "none", where there is no record at all.
        QTest::newRow("empty object") << "{}" << QStringList{"Text is {}", "Null"} << "<none>|<none>|<none>"
                                      << "completes";
        QTest::newRow("online reply") << onlineReply << QStringList{"Text is " + onlineReply, "500"} << "1.20.4|12|500"
                                      << "completes";
        // Passing through a number type would turn -0 into 0 and 1.5e3 into 1500; the record has
        // to keep the characters of the reply.
        QTest::newRow("numbers keep their literal text")
            << R"({"onlinePlayers":-0,"maxPlayers":1.5e3})"
            << QStringList{R"(Text is {"onlinePlayers":-0,"maxPlayers":1.5e3})", "1.5e3"} << "<none>|-0|1.5e3"
            << "completes";
        QTest::newRow("true as text") << R"({"version":true,"maxPlayers":false})"
                                      << QStringList{R"(Text is {"version":true,"maxPlayers":false})", "false"}
                                      << "true|<none>|false"
                                      << "completes";
        QTest::newRow("null member is none")
            << R"({"version":"v","maxPlayers":null})"
            << QStringList{R"(Text is {"version":"v","maxPlayers":null})", "Null"} << "v|<none>|<none>"
            << "completes";
        QTest::newRow("other members may hold anything")
            << R"({"players":{"list":[{"a":[null]}]},"motd":[["x"]],"icon":null,"maxPlayers":"20"})"
            << QStringList{R"(Text is {"players":{"list":[{"a":[null]}]},"motd":[["x"]],"icon":null,"maxPlayers":"20"})",
                   "20"}
            << "<none>|<none>|20"
            << "completes";
        // A reader that recursed once per level could run out of stack here, even though the
        // nested member is skipped.
        const QString unreadExtremes
            = R"({"motd":)" + deepNesting + R"(,"ping":)" + hugeExponent + R"(,"maxPlayers":"20"})";
        QTest::newRow("unread members of any depth and exponent")
            << unreadExtremes << QStringList{"Text is " + unreadExtremes, "20"} << "<none>|<none>|20"
            << "completes";
        const QString hugeCount = R"({"maxPlayers":)" + hugeExponent + "}";
        QTest::newRow("huge exponent keeps its literal text")
            << hugeCount << QStringList{"Text is " + hugeCount, hugeExponent} << "<none>|<none>|" + hugeExponent
            << "completes";
        QTest::newRow("names ignoring case")
            << R"({"VERSION":"v","ONLINEPLAYERS":"1","maxplayers":"2"})"
            << QStringList{R"(Text is {"VERSION":"v","ONLINEPLAYERS":"1","maxplayers":"2"})", "2"} << "v|1|2"
            << "completes";
    }
    void statusLookup()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, log);
        QFETCH(QString, record);
        QFETCH(QString, outcome);

        Dashboard d;
        d.storeAddress("1.2.3.4:25565");
        // Seeding a recognisable record lets the comparison tell three results apart: kept
        // ("old|1|2"), cleared ("none") and replaced.
        Access::serverInfo(d.status()) = ServerStatus::ServerInfo{u"old", u"1", u"2"};
        auto task = Access::fetchServerInfo(d.status());
        QVERIFY(!task.isDone());
        QVERIFY(d.platform.log.lines.empty()); // nothing is logged before the reply
        reply(d.requests().last(), body);

        QCOMPARE(d.platform.log.qlines(), log);
        const QString expectedRecord = record == "previous" ? QString("old|1|2") : record;
        QCOMPARE(describeRecord(Access::serverInfo(d.status())), expectedRecord);
        // A completed task yields the raw reply, not the parsed record: body "{}" gives
        // "completes: {}". After a failed transfer that text would be empty.
        QCOMPARE(
            outcomeOf(task), outcome == "completes" ? "completes: " + (body == transferFailure ? "" : body) : outcome);
    }

    void overlappingLookupsKeepRecordReadLast()
    {
        Dashboard d;
        auto first = Access::fetchServerInfo(d.status());
        auto second = Access::fetchServerInfo(d.status());
        // The later request is answered first, so the reply to the earlier one is read last and
        // its record stays. Replies are applied in order of arrival, not of sending.
        d.requests().at(1).respond(u"{\"version\":\"second\"}");
        d.requests().at(0).respond(u"{\"version\":\"first\"}");
        QCOMPARE(describeRecord(Access::serverInfo(d.status())), QString("first|<none>|<none>"));
    }

    // The form encoder writes the colon as %3a with lowercase hex, while the status URL leaves it
    // bare. These bytes are compared exactly, so the two encoders cannot be swapped.
    void statisticsForm_data()
    {
        QTest::addColumn<QString>("address"); // "<missing>": no key stored
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("encodedAddress");

        QTest::newRow("IP:PORT, afternoon") << "1.2.3.4:25565" << 13 << 5 << 0 << "1.2.3.4%3a25565";
        // Minutes and seconds do not round the hour up: 23:59:59 still uses 23.
        QTest::newRow("last second of the day") << "1.2.3.4:25565" << 23 << 59 << 59 << "1.2.3.4%3a25565";
        QTest::newRow("midnight gives code 0") << "1.2.3.4:25565" << 0 << 0 << 0 << "1.2.3.4%3a25565";
        // A missing key and a stored empty text give the same bytes, an empty serverip field
        // followed by the code.
        QTest::newRow("no address stored") << "<missing>" << 7 << 30 << 0 << "";
        QTest::newRow("empty address stored") << "" << 7 << 30 << 0 << "";
    }
    void statisticsForm()
    {
        QFETCH(QString, address);
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(int, second);
        QFETCH(QString, encodedAddress);

        Dashboard d;
        if (address != "<missing>")
            d.storeAddress(address);
        // The clock has to be set before the fetch, because the code is worked out while the
        // request is built.
        d.platform.clock.setUtc(2024, 5, 1, hour, minute, second);
        auto task = Access::fetchProtectionStats(d.status());

        QCOMPARE(d.requests().count(), std::size_t(1));
        auto& request = d.requests().last();
        QCOMPARE(request.method, std::string("POST"));
        QCOMPARE(request.url, std::string(backendBaseUrl) + "getalldata.php");
        QCOMPARE(request.contentType, std::string("application/x-www-form-urlencoded"));
        // Comparing the whole body fixes the order of the fields too: serverip first, then code.
        QCOMPARE(QString::fromStdString(request.body),
            "serverip=" + encodedAddress + "&code=" + QString::fromStdString(codeAt(hour)));
    }

    void statisticsCodeIsTakenWhenEachRequestIsBuilt()
    {
        Dashboard d;
        d.storeAddress("1.2.3.4:25565");
        // Two seconds separate the requests, but the hour turns between them, so their codes are
        // built from 13 and 14.
        d.platform.clock.setUtc(2024, 5, 1, 13, 59, 59);
        auto early = Access::fetchProtectionStats(d.status());
        d.platform.clock.setUtc(2024, 5, 1, 14, 0, 1);
        auto late = Access::fetchProtectionStats(d.status());
        // The earlier request is answered after the hour turned; it still went with its own code.
        d.requests().at(0).respond(t(statsReply));
        QCOMPARE(d.requests().at(0).body, "serverip=1.2.3.4%3a25565&code=" + codeAt(13));
        QCOMPARE(d.requests().at(1).body, "serverip=1.2.3.4%3a25565&code=" + codeAt(14));
    }

    // Here the log line is the body without a prefix, and it is written only after the body was
    // read. In the record column servBlacklistedIps comes first, servLicenceCode third,
    // serversUsingBrimwall sixth and topWhitelistSize last.
    void statisticsRequest_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("record"); // "previous", "none" or the eight fields
        QTest::addColumn<QString>("outcome");

        // Bodies without a record clear the old one as in the status lookup, but here the task
        // completes normally. The log gets one empty line, which is not the same as no line.
        QTest::newRow("transfer failure") << transferFailure << QStringList{""} << "none"
                                          << "completes";
        QTest::newRow("empty body") << "" << QStringList{""} << "none"
                                    << "completes";
        QTest::newRow("JSON null") << "null" << QStringList{"null"} << "none"
                                   << "completes";
        QTest::newRow("empty JSON string") << R"("")" << QStringList{R"("")"} << "none"
                                           << "completes";
        // Reading fails before the log is written, hence the empty list.
        for (const auto& u : unreadableBodies)
            QTest::newRow(u.tag) << u.body << QStringList{} << "previous"
                                 << "json error";
        QTest::newRow("member holds an object") << R"({"servLicenceCode":{"a":1}})" << QStringList{} << "previous"
                                                << "json error";
        QTest::newRow("member holds an array") << R"({"topWhitelistSize":[]})" << QStringList{} << "previous"
                                               << "json error";
        QTest::newRow("empty object") << "{}" << QStringList{"{}"}
                                      << "<none>|<none>|<none>|<none>|<none>|<none>|<none>|<none>"
                                      << "completes";
        QTest::newRow("full reply") << statsReply << QStringList{statsReply} << statsReplyValues.join('|')
                                    << "completes";
        QTest::newRow("some members missing or null")
            << R"({"servBlacklistedIps":0,"topBlacklistSize":null,"serversUsingBrimwall":"3"})"
            << QStringList{R"({"servBlacklistedIps":0,"topBlacklistSize":null,"serversUsingBrimwall":"3"})"}
            << "0|<none>|<none>|<none>|<none>|3|<none>|<none>"
            << "completes";
        // The capital E, the plus sign and the trailing zero all have to survive, which a
        // conversion to a number and back would not ensure.
        QTest::newRow("numbers keep their literal text")
            << R"({"globalBlacklistedIps":1E+6,"globalWhitelistedIps":-12.50})"
            << QStringList{R"({"globalBlacklistedIps":1E+6,"globalWhitelistedIps":-12.50})"}
            << "<none>|<none>|<none>|1E+6|-12.50|<none>|<none>|<none>"
            << "completes";
        QTest::newRow("other members may hold anything")
            << R"({"history":[{"day":1}],"meta":{"x":[]},"servLicenceCode":"L"})"
            << QStringList{R"({"history":[{"day":1}],"meta":{"x":[]},"servLicenceCode":"L"})"}
            << "<none>|<none>|L|<none>|<none>|<none>|<none>|<none>"
            << "completes";
        // The same exponent stands in an unread member, where it is skipped, and in
        // topWhitelistSize, where it has to reach the record unchanged.
        const QString unreadExtremes = R"({"history":)" + deepNesting + R"(,"rate":)" + hugeExponent
            + R"(,"topWhitelistSize":)" + hugeExponent + "}";
        QTest::newRow("unread members of any depth and exponent")
            << unreadExtremes << QStringList{unreadExtremes}
            << "<none>|<none>|<none>|<none>|<none>|<none>|<none>|" + hugeExponent << "completes";
    }
    void statisticsRequest()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, log);
        QFETCH(QString, record);
        QFETCH(QString, outcome);

        Dashboard d;
        d.storeAddress("1.2.3.4:25565");
        ServerStatus::ProtectionStats previous;
        // One filled field is enough to recognise the earlier record: "OLD" shows up in third
        // place if it was kept.
        previous.ServLicenceCode = u"OLD";
        Access::protectionStats(d.status()) = previous;
        auto task = Access::fetchProtectionStats(d.status());
        QVERIFY(!task.isDone());
        reply(d.requests().last(), body);

        QCOMPARE(d.platform.log.qlines(), log);
        const QString expectedRecord
            = record == "previous" ? QString("<none>|<none>|OLD|<none>|<none>|<none>|<none>|<none>") : record;
        QCOMPARE(describeRecord(Access::protectionStats(d.status())), expectedRecord);
        QCOMPARE(
            outcomeOf(task), outcome == "completes" ? "completes: " + (body == transferFailure ? "" : body) : outcome);
    }

    void overlappingStatisticsKeepResultReadLast()
    {
        Dashboard d;
        auto first = Access::fetchProtectionStats(d.status());
        auto second = Access::fetchProtectionStats(d.status());
        // Answered in sending order this time. The second reply holds no record, and it still
        // clears what the first one stored.
        d.requests().at(0).respond(u"{\"servLicenceCode\":\"first\"}");
        d.requests().at(1).respond(u"null");
        QCOMPARE(describeRecord(Access::protectionStats(d.status())), QString("none"));
    }
};

// This main creates no application object, so the tests cannot count on an event loop: a task has
// to finish within the respond() or fail() call. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(RequestsTest)
#include "tst_requests.moc"
