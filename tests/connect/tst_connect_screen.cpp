// The connection screen: its bindings, what it does when it comes up, the help panels,
// and the local tests of the submit button before the credential check.
#include "ConnectScreen.h"

#include <QtTest>

using namespace brimwall;
using namespace brimwall::testing;

namespace {

// Keeps the order in which a component lists its fields and handlers.
class ListingBinder : public Binder {
public:
    void field(Bound<Panel>& f) override { fields << f.name(); }
    void field(Bound<TextLabel>& f) override { fields << f.name(); }
    void field(Bound<Image>& f) override { fields << f.name(); }
    void field(Bound<InputField>& f) override { fields << f.name(); }
    void field(Bound<AnimationController>& f) override { fields << f.name(); }
    void field(Bound<StateView>& f) override { fields << f.name(); }
    void field(Bound<ChartView>& f) override { fields << f.name(); }
    void field(Bound<AttackListView>& f) override { fields << f.name(); }
    void field(Bound<TextListView>& f) override { fields << f.name(); }
    void handler(std::string_view name, std::function<void()>) override
    {
        handlers << QString::fromUtf8(name.data(), qsizetype(name.size()));
    }
    void rowHandler(std::string_view name, std::function<void(std::size_t)>) override
    {
        handlers << QString::fromUtf8(name.data(), qsizetype(name.size()));
    }
    QStringList fields;
    QStringList handlers;
};

const QString checking = QStringLiteral("Checking if the data is correct...");

} // namespace

class ConnectScreenTest : public QObject {
    Q_OBJECT
private slots:
    // The layout binds by these names, each to a widget of its own kind.
    void bindings()
    {
        TestPlatform platform;
        RedeemCode screen(platform.services);
        ListingBinder binder;
        screen.describe(binder);
        QCOMPARE(binder.fields,
            (QStringList{
                "input", "ipinput", "LogoAnimator", "ipportpanel", "passwordpanel", "StatusText", "CheckState"}));
        QCOMPARE(binder.handlers,
            (QStringList{"OnClickRedeem", "OnClickPasswordHelp", "OnClickIpPortHelp", "OnClickCloseCross"}));

        ConnectScreen bound;
        QCOMPARE(bound.layout.inputs.size(), std::size_t(2));
        QVERIFY(bound.layout.inputs.count("input") && bound.layout.inputs.count("ipinput"));
        QVERIFY(bound.layout.animators.count("LogoAnimator"));
        QVERIFY(bound.layout.panels.count("ipportpanel") && bound.layout.panels.count("passwordpanel"));
        QVERIFY(bound.layout.labels.count("StatusText"));
        QVERIFY(bound.layout.stateViews.count("CheckState"));
    }

    // ---- coming up -----------------------------------------------------------------

    void creation_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("scenes");

        QTest::newRow("nothing stored") << false << "" << QStringList{};
        QTest::newRow("address stored") << true << "1.2.3.4:25565" << QStringList{"MainMenu"};
        QTest::newRow("empty address stored") << true << "" << QStringList{"MainMenu"};
    }
    void creation()
    {
        QFETCH(bool, stored);
        QFETCH(QString, value);
        QFETCH(QStringList, scenes);

        ConnectScreen screen;
        screen.platform.store.values["other"] = u"x";
        if (stored)
            screen.platform.store.values["serverip"] = t(value);
        screen.component->created();

        QCOMPARE(screen.layout.journal, (Journal{"ipportpanel.hide", "passwordpanel.hide"}));
        QCOMPARE(screen.scenes(), scenes);
        // Only the presence of the key counts; nothing is read, written or shown.
        QCOMPARE(screen.platform.store.sets, 0);
        QVERIFY(screen.status().history.empty());
        QVERIFY(screen.platform.log.lines.empty());
        QCOMPARE(screen.platform.http.count(), std::size_t(0));
    }

    // Asking for the dashboard does not stop the screen: it starts and takes input.
    void storedAddressScreenStillWorks()
    {
        ConnectScreen screen;
        screen.platform.store.values["serverip"] = u"1.2.3.4:80";
        screen.open();
        screen.type(u"pw", u"1.2.3.4");
        screen.press();
        QCOMPARE(screen.status().text, Text(u"You must introduce a port after the IP!"));
        QCOMPARE(screen.scenes(), QStringList{"MainMenu"});
    }

    // The panels go one after the other; the first keeps its effect when the second fails.
    void creationWithUnboundPanel()
    {
        ConnectScreen screen({"passwordpanel"});
        screen.platform.store.values["serverip"] = u"1.2.3.4:80";
        QVERIFY_THROWS_EXCEPTION(UnboundFieldError, screen.component->created());
        QCOMPARE(screen.layout.journal, (Journal{"ipportpanel.hide"}));
        QVERIFY(screen.scenes().isEmpty());
    }

    // ---- help panels ---------------------------------------------------------------

    void helpPanels_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QStringList>("writes");

        const QString ipHide = "ipportpanel.hide", ipShow = "ipportpanel.show";
        const QString pwHide = "passwordpanel.hide", pwShow = "passwordpanel.show";
        // Each handler sets the address panel first, then the password panel.
        QTest::newRow("password help") << QStringList{"OnClickPasswordHelp"} << QStringList{ipHide, pwShow};
        QTest::newRow("address help") << QStringList{"OnClickIpPortHelp"} << QStringList{ipShow, pwHide};
        QTest::newRow("close cross") << QStringList{"OnClickCloseCross"} << QStringList{ipHide, pwHide};
        QTest::newRow("address help after password help")
            << QStringList{"OnClickPasswordHelp", "OnClickIpPortHelp"} << QStringList{ipHide, pwShow, ipShow, pwHide};
        QTest::newRow("close after address help")
            << QStringList{"OnClickIpPortHelp", "OnClickCloseCross"} << QStringList{ipShow, pwHide, ipHide, pwHide};
        QTest::newRow("same help twice") << QStringList{"OnClickPasswordHelp", "OnClickPasswordHelp"}
                                         << QStringList{ipHide, pwShow, ipHide, pwShow};
    }
    void helpPanels()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QStringList, writes);

        ConnectScreen screen;
        screen.open();
        screen.layout.journal.clear();
        for (const QString& click : clicks)
            screen.layout.click(click.toStdString());

        // The journal holds every widget write, so it also shows that nothing else is touched.
        QStringList journal;
        for (const auto& entry : screen.layout.journal)
            journal << QString::fromStdString(entry);
        QCOMPARE(journal, writes);
        QCOMPARE(screen.platform.http.count(), std::size_t(0));
        QVERIFY(screen.platform.log.lines.empty());
    }

    // ---- the submit button's local tests ---------------------------------------------

    void validation_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message"); // empty: the credential check starts

        const QString port = "You must introduce a port after the IP!";
        const QString format = "The IP you introduced has incorrect format!";
        const QString numerical = "The IP must be numerical!";

        QTest::newRow("both empty") << ""
                                    << ""
                                    << "You must introduce a password!";
        QTest::newRow("password empty, address fine") << ""
                                                      << "1.2.3.4:80"
                                                      << "You must introduce a password!";
        QTest::newRow("address empty") << "pw"
                                       << ""
                                       << "You must introduce an IP:PORT!";
        QTest::newRow("no port") << "pw"
                                 << "1.2.3.4" << port;
        QTest::newRow("only a full stop") << "pw"
                                          << "." << port;
        QTest::newRow("two colons") << "pw"
                                    << "1.2.3.4:80:1" << format;
        QTest::newRow("two colons together") << "pw"
                                             << "::" << format;
        QTest::newRow("letters and colons") << "pw"
                                            << "a:b:c" << numerical;
        QTest::newRow("bad character after two colons") << "pw"
                                                        << "1.2.3.4:80:x" << numerical;
        QTest::newRow("trailing space") << "pw"
                                        << "1.2.3.4:80 " << numerical;
        QTest::newRow("leading space") << "pw"
                                       << " 1.2.3.4:80" << numerical;
        QTest::newRow("trailing line feed") << "pw"
                                            << "1.2.3.4:80\n"
                                            << numerical;
        QTest::newRow("host name") << "pw"
                                   << "play.example.org:25565" << numerical;
        QTest::newRow("minus sign") << "pw"
                                    << "-1.2.3.4:80" << numerical;
        QTest::newRow("fullwidth colon") << "pw" << QString::fromUtf16(u"1.2.3.4\uFF1A80") << numerical;
        // Digit-like characters that are not of category Nd.
        QTest::newRow("superscript two") << "pw" << QString::fromUtf16(u"1.2.3.4:8\u00B2") << numerical;
        QTest::newRow("roman numeral") << "pw" << QString::fromUtf16(u"1.2.3.4:\u2168") << numerical;
        // Scanned unit by unit: the halves of a surrogate pair are no digits.
        QTest::newRow("digit outside the BMP") << "pw" << QString::fromUtf16(u"1.2.3.4:\U0001D7CF") << numerical;

        QTest::newRow("address and port") << "pw"
                                          << "1.2.3.4:80"
                                          << "";
        QTest::newRow("empty port") << "pw"
                                    << "1.2.3.4:"
                                    << "";
        QTest::newRow("only a colon") << "pw"
                                      << ":"
                                      << "";
        QTest::newRow("parts not checked") << "pw"
                                           << "999.1:99999999"
                                           << "";
        QTest::newRow("Arabic-Indic digits")
            << "pw" << QString::fromUtf16(u"\u0661.\u0662.\u0663.\u0664:\u0668\u0660") << "";
        QTest::newRow("fullwidth digits")
            << "pw" << QString::fromUtf16(u"\uFF11.\uFF12.\uFF13.\uFF14:\uFF18\uFF10") << "";
        QTest::newRow("Devanagari digits") << "pw" << QString::fromUtf16(u"\u0967.\u0968:\u096E") << "";
        QTest::newRow("password of spaces") << "   "
                                            << "1.2.3.4:80"
                                            << "";
        QTest::newRow("password of one tab") << "\t"
                                             << "1.2.3.4:80"
                                             << "";
    }
    void validation()
    {
        QFETCH(QString, password);
        QFETCH(QString, address);
        QFETCH(QString, message);

        ConnectScreen screen;
        screen.open();
        screen.type(t(password), t(address));
        screen.press();

        if (message.isEmpty()) {
            // No message of its own: the check's first text is the first one written.
            QCOMPARE(screen.statusHistory(), QStringList{checking});
            QCOMPARE(screen.platform.http.count(), std::size_t(1));
            QCOMPARE(screen.platform.log.qlines(), QStringList{"Checking password "});
            QCOMPARE(screen.statusLineWrites(), (QStringList{"StatusText.text", "CheckState.state=checking"}));
        } else {
            QCOMPARE(screen.statusHistory(), QStringList{message});
            QCOMPARE(screen.statusLineWrites(), (QStringList{"StatusText.text", "CheckState.state=message"}));
            QCOMPARE(screen.platform.http.count(), std::size_t(0));
            QVERIFY(screen.platform.log.lines.empty());
        }
        // The typed texts stay for the operator to correct.
        QCOMPARE(q(screen.layout.input("input").value), password);
        QCOMPARE(q(screen.layout.input("ipinput").value), address);
    }

    // The message is the press's only write: with StatusText unbound the body fails there,
    // the error goes to the log and not to the button, and no later test or check runs.
    void unboundStatusTextAtMessage_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("address");

        QTest::newRow("password message") << ""
                                          << "1.2.3.4:80";
        QTest::newRow("address message") << "pw"
                                         << "";
        QTest::newRow("numerical message") << "pw"
                                           << "a:b:c";
        QTest::newRow("format message") << "pw"
                                        << "1.2.3.4:80:1";
        QTest::newRow("port message") << "pw"
                                      << "1.2.3.4";
    }
    void unboundStatusTextAtMessage()
    {
        QFETCH(QString, password);
        QFETCH(QString, address);

        ConnectScreen screen({"StatusText"});
        screen.open();
        screen.type(t(password), t(address));
        try {
            screen.press();
        } catch (const std::exception& e) {
            QFAIL(qPrintable(QString("the press threw: ") + e.what()));
        }

        const QStringList log = screen.platform.log.qlines();
        QCOMPARE(log.size(), 1);
        QVERIFY2(log[0].startsWith("Unhandled error: ") && log[0].contains("'StatusText'"), qPrintable(log[0]));
        QCOMPARE(screen.platform.http.count(), std::size_t(0));
        QCOMPARE(screen.platform.store.sets, 0);
        QVERIFY(screen.scenes().isEmpty());

        // The screen goes on: the next press fails the same way, once.
        screen.press();
        QCOMPARE(screen.platform.log.qlines(), (QStringList{log[0], log[0]}));
        QCOMPARE(screen.platform.http.count(), std::size_t(0));
    }

    // With no password the address is never read, so an unbound address field goes unnoticed.
    void emptyPasswordDoesNotReadAddress()
    {
        ConnectScreen screen({"ipinput"});
        screen.open();
        screen.layout.input("input").value = u"";
        screen.press();
        QCOMPARE(screen.statusHistory(), QStringList{"You must introduce a password!"});
        QVERIFY(screen.platform.log.lines.empty());
    }

    // Every press runs its own tests; a corrected field passes the next time.
    void correctingAfterAMessage()
    {
        ConnectScreen screen;
        screen.open();
        screen.type(u"pw", u"1.2.3.4");
        screen.press();
        screen.layout.input("ipinput").value = u"1.2.3.4:80:";
        screen.press();
        screen.layout.input("ipinput").value = u"1.2.3.4:80";
        screen.press();
        QCOMPARE(screen.statusHistory(),
            (QStringList{
                "You must introduce a port after the IP!", "The IP you introduced has incorrect format!", checking}));
        QCOMPARE(screen.platform.http.count(), std::size_t(1));
        QCOMPARE(screen.checkStates(), (QStringList{"message", "message", "checking"}));
    }

    // A press does not wait for an earlier check: each starts its own, with the texts
    // typed at its own press, and the replies report in the order they arrive.
    void twoQuickPresses()
    {
        ConnectScreen screen;
        screen.open();
        screen.type(u"first", u"1.1.1.1:1");
        screen.press();
        screen.type(u"second", u"2.2.2.2:2");
        screen.press();

        auto& http = screen.platform.http;
        QCOMPARE(http.count(), std::size_t(2));
        QVERIFY(QByteArray::fromStdString(http.at(0).body).startsWith("password=first&ip=1.1.1.1%3a1&code="));
        QVERIFY(QByteArray::fromStdString(http.at(1).body).startsWith("password=second&ip=2.2.2.2%3a2&code="));

        http.at(1).respond(u"{\"status\":\"incorrect\"}");
        QCOMPARE(screen.status().text, Text(u"The introduced data is incorrect!"));
        http.at(0).respond(u"{\"status\":\"correct\",\"ip\":\"1.1.1.1:1\",\"sp\":0}");
        QCOMPARE(screen.status().text, Text(u"The introduced data is correct! Redirecting..."));
        QCOMPARE(screen.platform.store.get("serverip"), Text(u"1.1.1.1:1"));
        QCOMPARE(screen.scenes(), QStringList{"MainMenu"});
        QCOMPARE(http.pending(), std::size_t(0));
        // The state follows the verdicts in the order they arrive, as the text does.
        QCOMPARE(screen.checkStates(), (QStringList{"checking", "checking", "message", "correct"}));
    }

    // Both correct: each stores and asks for the dashboard; the later reply's address stays.
    void twoCorrectRepliesLaterOneStays()
    {
        ConnectScreen screen;
        screen.open();
        screen.type(u"pw", u"1.2.3.4:80");
        screen.press();
        screen.press();
        auto& http = screen.platform.http;
        http.at(1).respond(u"{\"status\":\"correct\",\"ip\":\"2.2.2.2:2\",\"sp\":0}");
        http.at(0).respond(u"{\"status\":\"correct\",\"ip\":\"1.1.1.1:1\",\"sp\":0}");
        QCOMPARE(screen.platform.store.get("serverip"), Text(u"1.1.1.1:1"));
        QCOMPARE(screen.platform.store.setsOf["serverip"], 2);
        QCOMPARE(screen.scenes(), (QStringList{"MainMenu", "MainMenu"}));
    }

    // A message of a later press lands while an earlier check waits; its reply still reports.
    void messageWhileACheckWaits()
    {
        ConnectScreen screen;
        screen.open();
        screen.type(u"pw", u"1.2.3.4:80");
        screen.press();
        screen.layout.input("input").value = u"";
        screen.press();
        QCOMPARE(screen.status().text, Text(u"You must introduce a password!"));
        screen.platform.http.at(0).respond(u"\"incorrect\"");
        QCOMPARE(screen.statusHistory(),
            (QStringList{checking, "You must introduce a password!", "The introduced data is incorrect!"}));
        QCOMPARE(screen.checkStates(), (QStringList{"checking", "message", "message"}));
    }
};

QTEST_APPLESS_MAIN(ConnectScreenTest)
#include "tst_connect_screen.moc"
