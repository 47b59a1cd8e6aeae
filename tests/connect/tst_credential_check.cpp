// The credential check: what goes to the backend, how its reply is read, and what the
// screen, the log, the store and the scene loader see for each kind of reply.
#include "ConnectScreen.h"

#include "connect/RecentServers.h"
#include "protocol/Endpoints.h"

#include <QtTest>

using namespace brimwall;
using namespace brimwall::testing;

namespace {

const QString checking = QStringLiteral("Checking if the data is correct...");
const QString correct = QStringLiteral("The introduced data is correct! Redirecting...");
const QString incorrect = QStringLiteral("The introduced data is incorrect!");

QByteArray bytes(const std::string& s) { return QByteArray(s.data(), qsizetype(s.size())); }
QByteArray code(int hour) { return QByteArray::number(hour * requestCodeMultiplier); }

// The reply's double quotes as apostrophes, as the check logs it.
QString quoted(QString reply) { return reply.replace('"', '\''); }

} // namespace

class CredentialCheckTest : public QObject {
    Q_OBJECT
private slots:
    void request()
    {
        ConnectScreen screen;
        screen.open();
        screen.platform.clock.setUtc(2024, 5, 1, 13, 20, 0);
        screen.type(u"s3cret", u"1.2.3.4:80");
        screen.press();

        auto& http = screen.platform.http;
        QCOMPARE(http.count(), std::size_t(1));
        auto& sent = http.last();
        QCOMPARE(QString::fromStdString(sent.method), QStringLiteral("POST"));
        QCOMPARE(QString::fromStdString(sent.url),
            QString::fromUtf8(backendBaseUrl.data(), qsizetype(backendBaseUrl.size())) + "checkIfPasswordCorrect.php");
        QVERIFY(QString::fromStdString(sent.url).endsWith("/Brimwall/checkIfPasswordCorrect.php"));
        QCOMPARE(QString::fromStdString(sent.contentType), QStringLiteral("application/x-www-form-urlencoded"));
        QCOMPARE(bytes(sent.body), "password=s3cret&ip=1.2.3.4%3a80&code=" + code(13));

        // Before the reply: one log line, the waiting message, nothing stored or loaded.
        QCOMPARE(screen.platform.log.qlines(), QStringList{"Checking password "});
        QCOMPARE(screen.statusHistory(), QStringList{checking});
        QCOMPARE(screen.platform.store.sets, 0);
        QVERIFY(screen.scenes().isEmpty());
    }

    // The typed texts go exactly as typed, whatever they hold.
    void typedTextsTravelUnchanged_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("fields");

        QTest::newRow("spaces and marks in the password") << QString::fromUtf16(u" pä ss ") << "1.2.3.4:80"
                                                          << QByteArray("password=%20p%c3%a4%20ss%20&ip=1.2.3.4%3a80");
        QTest::newRow("reserved characters in the password") << "a&b=c%d+e"
                                                             << ":" << QByteArray("password=a%26b%3dc%25d%2be&ip=%3a");
        QTest::newRow("Arabic-Indic address")
            << "pw" << QString::fromUtf16(u"\u0661:\u0668") << QByteArray("password=pw&ip=%d9%a1%3a%d9%a8");
    }
    void typedTextsTravelUnchanged()
    {
        QFETCH(QString, password);
        QFETCH(QString, address);
        QFETCH(QByteArray, fields);

        ConnectScreen screen;
        screen.open();
        screen.platform.clock.setUtc(2024, 5, 1, 0, 10, 0);
        screen.type(t(password), t(address));
        screen.press();
        QCOMPARE(screen.platform.http.count(), std::size_t(1));
        QCOMPARE(bytes(screen.platform.http.last().body), fields + "&code=0");
    }

    void replies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("status");     // last text of StatusText
        QTest::addColumn<QStringList>("log");    // after "Checking password "
        QTest::addColumn<bool>("connected");     // stored, dashboard asked for, flag true
        QTest::addColumn<QString>("serverip");   // stored when connected
        QTest::addColumn<QStringList>("states"); // of CheckState, each right after a StatusText write

        auto connectedRow = [&](const char* name, const QString& reply, const QString& serverip) {
            QTest::newRow(name) << reply << correct << QStringList{quoted(reply), reply} << true << serverip
                                << QStringList{"checking", "correct"};
        };
        auto incorrectRow = [&](const char* name, const QString& reply) {
            QTest::newRow(name) << reply << incorrect << QStringList{"Password is incorrect", reply} << false << ""
                                << QStringList{"checking", "message"};
        };
        // No verdict: the line keeps saying, and showing, that the data is being checked.
        auto unknownRow = [&](const char* name, const QString& reply) {
            QTest::newRow(name) << reply << checking << QStringList{"Password is unknown state", reply} << false << ""
                                << QStringList{"checking"};
        };

        unknownRow("no reply", "");
        unknownRow("no verdict", "{\"status\":\"error\"}");
        unknownRow("server error page", "<html><body>500 Internal Server Error</body></html>");
        unknownRow("unquoted correct", "{\"status\":correct}");
        unknownRow("unquoted incorrect", "password incorrect");
        unknownRow("capitalised verdict", "{\"status\":\"Correct\",\"ip\":\"1.2.3.4:80\",\"sp\":0}");
        unknownRow("verdict in apostrophes", "{'status':'correct','ip':'1.2.3.4:80','sp':0}");

        incorrectRow("incorrect verdict", "{\"status\":\"incorrect\"}");
        incorrectRow("bare incorrect verdict", "\"incorrect\"");
        incorrectRow("incorrect with an address", "{\"status\":\"incorrect\",\"ip\":\"1.2.3.4:80\",\"sp\":0}");

        connectedRow(
            "correct verdict", "{\"status\":\"correct\",\"ip\":\"1.2.3.4:25565\",\"sp\":\"x\"}", "1.2.3.4:25565");
        connectedRow(
            "both verdicts", "{\"a\":\"incorrect\",\"b\":\"correct\",\"ip\":\"5.6.7.8:1\",\"sp\":0}", "5.6.7.8:1");
        connectedRow("no address markers", "{\"status\":\"correct\"}", "");
        connectedRow("ip not followed by sp", "{\"status\":\"correct\",\"ip\":\"1.2.3.4:80\",\"port\":\"80\"}", "");
        connectedRow("two sp members", "{\"status\":\"correct\",\"ip\":\"1.2.3.4\",\"sp1\":\"a\",\"sp2\":\"b\"}",
            "1.2.3.4','sp1':'a");
        connectedRow(
            "white space around the member", "{\"status\": \"correct\", \"ip\": \"1.2.3.4:80\", \"sp\": 0}", "");
        connectedRow("escapes kept as they are", "{\"status\":\"correct\",\"ip\":\"1.2.3.4\\u003a80\",\"sp\":0}",
            "1.2.3.4\\u003a80");
        connectedRow("quote inside the address", "{\"status\":\"correct\",\"ip\":\"a\\\"b\",\"sp\":0}", "a\\'b");
        connectedRow("address differs from the typed one",
            "{\"ip\":\"play.example.org:25565\",\"sp\":\"-\",\"status\":\"correct\"}", "play.example.org:25565");
        connectedRow("empty address", "{\"status\":\"correct\",\"ip\":\"\",\"sp\":0}", "");
        connectedRow("non-ASCII address", QString::fromUtf16(u"{\"status\":\"correct\",\"ip\":\"сервер:1\",\"sp\":0}"),
            QString::fromUtf16(u"сервер:1"));
    }

    // Run through the check itself, to see its flag too.
    void replies()
    {
        QFETCH(QString, reply);
        QFETCH(QString, status);
        QFETCH(QStringList, log);
        QFETCH(bool, connected);
        QFETCH(QString, serverip);
        QFETCH(QStringList, states);

        ConnectScreen screen;
        screen.open();
        screen.type(u"pw", u"1.2.3.4:80");
        auto check = RedeemCodeTestAccess::checkCredentials(*screen.component);
        QVERIFY(!check.isDone());
        screen.platform.http.last().respond(t(reply));

        QVERIFY(check.isDone());
        QCOMPARE(check.result(), connected);
        QCOMPARE(screen.status().text, t(status));
        QCOMPARE(screen.statusHistory().first(), checking);
        QCOMPARE(screen.platform.log.qlines(), QStringList{"Checking password "} + log);
        QStringList lineWrites;
        for (const QString& state : states)
            lineWrites << "StatusText.text"
                       << "CheckState.state=" + state;
        QCOMPARE(screen.statusLineWrites(), lineWrites);
        if (connected) {
            QCOMPARE(screen.platform.store.setsOf["serverip"], 1);
            // Besides, the typed address heads the recent servers, whatever the reply stored.
            QCOMPARE(screen.platform.store.sets, 2);
            QCOMPARE(RecentServers(screen.platform.store).list(), std::vector<Text>{u"1.2.3.4:80"});
            QVERIFY(screen.platform.store.hasKey("serverip"));
            QCOMPARE(q(screen.platform.store.get("serverip")), serverip);
            QCOMPARE(screen.scenes(), QStringList{"MainMenu"});
            QCOMPARE(q(screen.lastCheckReply()), reply);
        } else {
            QCOMPARE(screen.platform.store.sets, 0);
            QVERIFY(screen.scenes().isEmpty());
            QVERIFY(screen.lastCheckReply().empty());
        }
    }

    // The same through the submit button, whose body ignores the flag and ends quietly.
    void pressToDashboard()
    {
        ConnectScreen screen;
        screen.open();
        screen.type(u"pw", u"1.2.3.4:80");
        screen.press();
        const QString reply = "{\"status\":\"correct\",\"ip\":\"9.8.7.6:5\",\"sp\":1}";
        screen.platform.http.last().respond(t(reply));
        QCOMPARE(screen.statusHistory(), (QStringList{checking, correct}));
        QCOMPARE(screen.platform.log.qlines(), (QStringList{"Checking password ", quoted(reply), reply}));
        QCOMPARE(screen.platform.store.get("serverip"), Text(u"9.8.7.6:5"));
        QCOMPARE(screen.scenes(), QStringList{"MainMenu"});
        // Until the dashboard replaces it the screen stays as it is.
        screen.platform.time.advance(5);
        QCOMPARE(screen.statusHistory(), (QStringList{checking, correct}));
    }

    // Only a correct verdict writes it; a later rejected check leaves it as it was.
    void lastCheckReplyKeepsTheCorrectOne()
    {
        ConnectScreen screen;
        screen.open();
        screen.type(u"pw", u"1.2.3.4:80");
        screen.press();
        screen.platform.http.last().respond(u"{\"status\":\"correct\"}");
        screen.press();
        screen.platform.http.last().respond(u"{\"status\":\"incorrect\"}");
        screen.press();
        screen.platform.http.last().fail();
        QCOMPARE(screen.lastCheckReply(), Text(u"{\"status\":\"correct\"}"));
    }

    // The code of the hour in which the form was built, though the reply comes in the next.
    void codeOfTheHourTheFormWasBuilt()
    {
        ConnectScreen screen;
        screen.open();
        screen.type(u"pw", u"1.2.3.4:80");
        screen.platform.clock.setUtc(2024, 5, 1, 10, 59, 59);
        screen.press();
        screen.platform.clock.setUtc(2024, 5, 1, 11, 0, 5);
        screen.platform.http.at(0).respond(u"\"incorrect\"");
        screen.press();

        QVERIFY(bytes(screen.platform.http.at(0).body).endsWith("&code=" + code(10)));
        QVERIFY(bytes(screen.platform.http.at(1).body).endsWith("&code=" + code(11)));
    }

    // ---- errors ----------------------------------------------------------------------

    // A field the layout left unbound ends the press where it is used; what came before stays.
    void unboundFields_data()
    {
        QTest::addColumn<QString>("unbound");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<int>("requests");

        QTest::newRow("password field")
            << "input" << QStringList{"Unhandled error: NullReference: the layout bound nothing to 'input'"} << 0;
        QTest::newRow("address field")
            << "ipinput" << QStringList{"Unhandled error: NullReference: the layout bound nothing to 'ipinput'"} << 0;
        // The tests pass without a message, so the first use is the check's waiting message.
        QTest::newRow("status line") << "StatusText"
                                     << QStringList{"Checking password ",
                                            "Unhandled error: NullReference: the layout bound nothing to 'StatusText'"}
                                     << 0;
        QTest::newRow("logo controller") << "LogoAnimator" << QStringList{"Checking password "} << 1;
    }
    void unboundFields()
    {
        QFETCH(QString, unbound);
        QFETCH(QStringList, log);
        QFETCH(int, requests);

        ConnectScreen screen({unbound.toStdString()});
        screen.open();
        for (const char* field : {"input", "ipinput"})
            if (screen.layout.inputs.count(field))
                screen.layout.input(field).value = field == std::string("input") ? u"pw" : u"1.2.3.4:80";
        screen.press();
        QCOMPARE(screen.platform.log.qlines(), log);
        QCOMPARE(screen.platform.http.count(), std::size_t(requests));
        QCOMPARE(screen.platform.store.sets, 0);
    }

    // The state is an addition: a layout without it gets every other write, log line,
    // request, stored value and scene exactly as one with it, and nothing raises.
    void unboundCheckStateChangesNothingElse_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("reply"); // notSent: a local message, no check

        const QString notSent = QStringLiteral("<not sent>");
        QTest::newRow("validation message") << "1.2.3.4" << notSent;
        QTest::newRow("no verdict") << "1.2.3.4:80"
                                    << "";
        QTest::newRow("incorrect") << "1.2.3.4:80"
                                   << "{\"status\":\"incorrect\"}";
        QTest::newRow("correct") << "1.2.3.4:80"
                                 << "{\"status\":\"correct\",\"ip\":\"1.2.3.4:80\",\"sp\":0}";
    }
    void unboundCheckStateChangesNothingElse()
    {
        QFETCH(QString, address);
        QFETCH(QString, reply);

        auto run = [&](ConnectScreen& screen) {
            screen.open();
            screen.type(u"pw", t(address));
            screen.press();
            if (screen.platform.http.count() > 0)
                screen.platform.http.last().respond(t(reply));
            screen.platform.time.advance(3);
        };
        ConnectScreen with;
        run(with);
        ConnectScreen without({"CheckState"});
        run(without);

        QVERIFY(!without.component->CheckState.isBound());
        Journal others;
        for (const auto& entry : with.layout.journal)
            if (!entry.starts_with("CheckState."))
                others.push_back(entry);
        QVERIFY(others.size() < with.layout.journal.size()); // the bound one had its states
        QCOMPARE(without.layout.journal, others);
        QCOMPARE(without.platform.log.qlines(), with.platform.log.qlines());
        QCOMPARE(without.platform.http.count(), with.platform.http.count());
        QVERIFY(without.platform.store.values == with.platform.store.values);
        QCOMPARE(without.scenes(), with.scenes());
    }

    // An error after the reply ends the check with it: nothing behind the failing step
    // happens, and the press's body hands it to the log.
    void errorAfterTheReply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addRow("correct") << "{\"status\":\"correct\",\"ip\":\"1.2.3.4:80\",\"sp\":0}";
        QTest::addRow("incorrect") << "{\"status\":\"incorrect\"}";
    }
    void errorAfterTheReply()
    {
        QFETCH(QString, reply);
        const QString error = "NullReference: the layout bound nothing to 'StatusText'";

        {
            ConnectScreen screen;
            screen.open();
            screen.type(u"pw", u"1.2.3.4:80");
            screen.press();
            screen.component->StatusText.bind(nullptr); // unbound while the check waits
            screen.platform.http.last().respond(t(reply));
            QCOMPARE(screen.platform.log.qlines(), (QStringList{"Checking password ", "Unhandled error: " + error}));
            QCOMPARE(screen.statusHistory(), QStringList{checking});
            QCOMPARE(screen.platform.store.sets, 0);
            QVERIFY(screen.scenes().isEmpty());
            QVERIFY(screen.lastCheckReply().empty());
        }
        {
            // The check's own task fails with the error.
            ConnectScreen screen;
            screen.open();
            screen.type(u"pw", u"1.2.3.4:80");
            auto check = RedeemCodeTestAccess::checkCredentials(*screen.component);
            screen.component->StatusText.bind(nullptr); // unbound while the check waits
            screen.platform.http.last().respond(t(reply));
            QVERIFY(check.isDone());
            try {
                (void)check.result();
                QFAIL("the check completed without its error");
            } catch (const UnboundFieldError& e) {
                QCOMPARE(QString::fromUtf8(e.what()), error);
            }
            QCOMPARE(screen.platform.log.qlines(), QStringList{"Checking password "});
        }
    }

    // A screen that goes while its check waits: the late reply reaches nothing of it.
    void replyAfterTheScreenWent()
    {
        ConnectScreen screen;
        screen.open();
        screen.type(u"pw", u"1.2.3.4:80");
        screen.press();
        screen.close();
        auto& request = screen.platform.http.last();
        QVERIFY(request.reply.isAbandoned());
        request.respond(u"{\"status\":\"correct\",\"ip\":\"1.2.3.4:80\",\"sp\":0}");
        QCOMPARE(screen.platform.log.qlines(), QStringList{"Checking password "});
        QCOMPARE(screen.statusHistory(), QStringList{checking});
        QCOMPARE(screen.platform.store.sets, 0);
        QVERIFY(screen.scenes().isEmpty());
    }

    // ---- the password stays out of the log ---------------------------------------------

    void passwordNeverLoggedNorStored_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("failAfterReply");

        QTest::newRow("no reply") << "" << false;
        QTest::newRow("no verdict") << "{\"status\":\"maintenance\"}" << false;
        QTest::newRow("incorrect") << "{\"status\":\"incorrect\"}" << false;
        QTest::newRow("correct") << "{\"status\":\"correct\",\"ip\":\"1.2.3.4:80\",\"sp\":0}" << false;
        QTest::newRow("correct without address") << "{\"status\":\"correct\"}" << false;
        QTest::newRow("error after the reply") << "{\"status\":\"correct\",\"ip\":\"1.2.3.4:80\",\"sp\":0}" << true;
    }
    void passwordNeverLoggedNorStored()
    {
        QFETCH(QString, reply);
        QFETCH(bool, failAfterReply);
        const QString password = QString::fromUtf16(u"Zq7#Wombat-\u00DFecret");
        const QString encoded = "Zq7%23Wombat-%c3%9fecret";

        ConnectScreen screen;
        screen.open();
        screen.type(t(password), u"1.2.3.4:80");
        screen.press();
        QCOMPARE(screen.platform.http.count(), std::size_t(1));
        QVERIFY(bytes(screen.platform.http.last().body).contains(encoded.toUtf8())); // it did travel
        if (failAfterReply)
            screen.component->StatusText.bind(nullptr); // unbound while the check waits
        screen.platform.http.last().respond(t(reply));

        QVERIFY(screen.platform.log.lines.size() >= 2);
        for (const QString& line : screen.platform.log.qlines()) {
            QVERIFY2(!line.contains(password), qPrintable(line));
            QVERIFY2(!line.contains(encoded, Qt::CaseInsensitive), qPrintable(line));
            QVERIFY2(!line.contains("Wombat"), qPrintable(line));
        }
        // Only the address is kept (and the typed one among the recent servers).
        for (const auto& [key, value] : screen.platform.store.values)
            QVERIFY2(!q(value).contains("Wombat"), key.c_str());
    }
};

QTEST_APPLESS_MAIN(CredentialCheckTest)
#include "tst_credential_check.moc"
