// The real screens, driven with real input, against an in-process HTTPS server standing in
// for the backend and the status service at the build-time addresses. Each screen and
// panel is saved as a PNG under the build directory's screenshots/.
#include <QQuickItem>
#include <QQuickStyle>
#include <QTcpServer>
#include <QtTest>

#include "dashboard/Panels.h"
#include "support/AppStage.h"
#include "support/QuickInput.h"
#include "support/TestHttpsServer.h"

#include <brimwall/BuildSettings.h>

#include <map>
#include <memory>

using namespace brimwall;
using namespace brimwall::qt;
using namespace brimwall::testing;

namespace {

// Typed into the address field, put in the settings store and echoed by the backend's reply. The
// expected form bodies in theVerdictDecides_data and the offline status reply spell the same
// address out by hand, so a new value has to go there too.
const QString storedAddress = QStringLiteral("127.0.0.1:25565");

// Quotes and backslashes escaped, for a JSON string.
QByteArray jsonEscaped(const QByteArray& text)
{
    // 0x22 is the double quote and 0x5C the backslash, so src="x" becomes src=\"x\". Control
    // characters pass through unchanged, so a version text used here must not contain a line
    // break.
    QByteArray out;
    for (const char c : text) {
        if (c == 0x22 || c == 0x5C)
            out += char(0x5C);
        out += c;
    }
    return out;
}

// A string_view need not end in a null character, hence the explicit length.
QUrl buildUrl(std::string_view url) { return QUrl(QString::fromUtf8(url.data(), qsizetype(url.size()))); }

QByteArray statsJson()
{
    // The numbers differ from one another, so a figure shown under the wrong label fails a
    // comparison. Tests also wait for 1234 to appear as the sign that the statistics have arrived.
    return R"({"servBlacklistedIps":1234,"servWhitelistedIps":56,"servLicenceCode":"BW-7F3A-22",)"
           R"("globalBlacklistedIps":987654,"globalWhitelistedIps":4321,"serversUsingBrimwall":321,)"
           R"("topBlacklistSize":50000,"topWhitelistSize":2000})";
}

} // namespace

// Every test starts its own AppStage, but the HTTPS servers, the certificate authority and the
// image listener live for the whole run. A test steers the replies through version_ and status_,
// which serve() reads when a request comes in, so they are set before the app starts. It then
// finds items by object name or click handler, sends real clicks and keys, and compares what the
// screen shows or what the servers recorded.
class TestQtScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<TestCa> ca_;
    // init() empties the recorded requests before each test but leaves the handshake counters
    // running, so a test that counts handshakes has to work with differences.
    std::map<quint16, std::unique_ptr<TestHttpsServer>> servers_; // one per service port
    QTcpServer images_;                                           // where a markup image would be fetched
    // Not reset by init(); the test that reads it sets it to zero itself.
    int imageConnections_ = 0;
    QByteArray version_ = "Brimwall Proxy 1.20";
    // silent means the request is accepted and never answered, which holds the app in its waiting
    // state.
    enum class Status { online, offline, silent };
    Status status_ = Status::online; // what the status service says about the server

    QList<HttpRequest> requests() const
    {
        // Requests are grouped by server in port order, so the list is not chronological across
        // two servers.
        QList<HttpRequest> all;
        for (const auto& [port, server] : servers_)
            all += server->requests;
        return all;
    }

    HttpReply serve(const HttpRequest& r)
    {
        // File names are appended directly to this path, so the base URL has to end with a slash
        // for the comparisons to match.
        const QByteArray backend = buildUrl(build::backendBaseUrl).path().toUtf8();
        const QByteArray status = buildUrl(build::statusServiceBaseUrl).path().toUtf8();
        if (r.method == "POST" && r.target == backend + "checkIfPasswordCorrect.php") {
            // The trailing & makes the match cover the whole password, and the prefix requires it
            // to be the first field. "wrong password" arrives as wrong%20password, matches neither
            // prefix and so gets the incorrect verdict.
            if (r.body.startsWith("password=silent-password&")) {
                HttpReply never;
                never.mode = HttpReply::Mode::Silent;
                return never;
            }
            if (r.body.startsWith("password=right-password&"))
                return HttpReply::text(
                    R"({"result":"correct","ip":")" + storedAddress.toUtf8() + R"(","spoofProtection":true})",
                    "application/json");
            return HttpReply::text(R"({"result":"incorrect"})", "application/json");
        }
        if (r.method == "POST" && r.target == backend + "getalldata.php")
            return HttpReply::text(statsJson(), "application/json");
        // Only the start and end of the target are matched; the part between them, where the
        // server is named, is not checked here.
        if (r.method == "GET" && r.target.startsWith(status) && r.target.endsWith("/full/json")) {
            if (status_ == Status::silent) {
                HttpReply never;
                never.mode = HttpReply::Mode::Silent;
                return never;
            }
            if (status_ == Status::offline)
                return HttpReply::text(R"({"online":false,"ip":"127.0.0.1","port":25565})", "application/json");
            // The version is escaped because one test puts quotes into it, which would otherwise
            // end the JSON string early. The player counts are given both at the top level and
            // nested, with equal values.
            return HttpReply::text(R"({"online":true,"version":")" + jsonEscaped(version_)
                    + R"(","onlinePlayers":12,"maxPlayers":100,"players":{"online":12,"max":100}})",
                "application/json; charset=utf-8");
        }
        return HttpReply::text("not here", "text/plain", 404);
    }

    // Returns null when the scene cannot be started, which is why callers test the pointer before
    // they wait for a scene.
    std::unique_ptr<AppStage> startApp(const char* firstScene, bool withStoredAddress)
    {
        // The client is handed the test authority's certificate so that it can accept the
        // in-process servers.
        auto app = std::make_unique<AppStage>(std::make_unique<QtHttpClient>(ca_->caPem()));
        // The address has to be in the store before start(), because the first scene may act on it
        // at once: Connect goes straight on to MainMenu when one is stored.
        if (withStoredAddress)
            app->store.set("serverip", storedAddress.toStdU16String());
        if (!app->start(firstScene))
            return nullptr;
        return app;
    }

    // Gives null both for an unknown name and for an object that is not a visual item, so state
    // controllers and views are looked up with app.find() instead.
    static QQuickItem* item(AppStage& app, const char* name) { return qobject_cast<QQuickItem*>(app.find(name)); }

    static void shoot(AppStage& app, const QString& name)
    {
        // The wait also gives late side effects time to happen, which the image-connection checks
        // after a screenshot benefit from.
        QTest::qWait(400); // let transitions settle for the picture
        const QString path = saveScreenshot(app.window, name);
        // A failed check inside a helper marks the test as failed but returns only from the
        // helper; the calling test goes on. The same holds for type(), press() and openMenu().
        QVERIFY2(!path.isEmpty(), qPrintable(name));
        qInfo().noquote() << "screenshot:" << path;
    }

    static void type(AppStage& app, const char* field, const QString& text)
    {
        QQuickItem* input = item(app, field);
        QVERIFY(input);
        clickItem(app.window, input);
        // Key events go to the item with active focus, so typing before the click has taken effect
        // would lose characters.
        QTRY_VERIFY(input->hasActiveFocus());
        typeText(app.window, text);
        // Compares the whole content, so the field must be empty beforehand.
        QCOMPARE(input->property("text").toString(), text);
    }

    // Finds a button by the click handlers attached to it rather than by name. The optional within
    // item narrows the search when several buttons share a handler, as the close crosses of the
    // two help panels do.
    static void press(AppStage& app, const QStringList& handlers, const QQuickItem* within = nullptr)
    {
        QQuickItem* button = nullptr;
        // The lookup is repeated until the button turns up or the wait times out, and the
        // assignment inside the lambda keeps the last result for the click below.
        QVERIFY2(QTest::qWaitFor([&] { return (button = buttonFor(app.host->currentItem(), handlers, within)); }),
            qPrintable(handlers.join('+')));
        // A button that is still moving could have left the click position by the time the event
        // is delivered.
        QVERIFY(waitUntilSettled(app.window, button));
        clickItem(app.window, button);
    }

    // Reads the state of the item the controller animates, not of the controller. The placeholder
    // text makes a missing target readable in a failed comparison.
    static QString stateOf(AppStage& app, const char* controller)
    {
        QObject* c = app.find(controller);
        auto* target = c ? c->property("target").value<QQuickItem*>() : nullptr;
        return target ? target->state() : QStringLiteral("<no target>");
    }

    // The state the app set on a state view of the current scene.
    static QString viewState(AppStage& app, const char* view)
    {
        // Here the state is the view's own property. An empty string is a valid result, the
        // default state, so a missing view gives a distinct text such as <no CheckState>.
        QObject* v = app.find(view);
        return v ? v->property("state").toString() : QStringLiteral("<no %1>").arg(QLatin1String(view));
    }

    // The same button opens and closes the menu, so this must be called while it is closed.
    // Waiting for the open state keeps the next press from aiming at buttons that are still
    // hidden.
    static void openMenu(AppStage& app)
    {
        press(app, {"BurgerMenuClick", "OnClickBurgerHideOrShowPanel"});
        QTRY_COMPARE(stateOf(app, "BurgerMenuAnim"), QStringLiteral("open"));
    }

private slots:
    void initTestCase()
    {
        // The Controls style has to be chosen before any QML that imports Qt Quick Controls is
        // loaded.
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        ca_ = std::make_unique<TestCa>();
        QVERIFY2(ca_->ok(), qPrintable(ca_->error()));
        // A non-empty string is the reason the build-time ports could not be served. Skipping in
        // initTestCase skips the whole test case rather than failing every test.
        if (const QString why
            = serveBuildTimeServices(*ca_, servers_, [this](const HttpRequest& r) { return serve(r); });
            !why.isEmpty())
            QSKIP(qPrintable(why));
        // No port is given, so the system picks a free one; the test reads it back with
        // serverPort().
        QVERIFY(images_.listen(QHostAddress::LocalHost));
        connect(&images_, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so the loop runs until none is
            // left. Counting the connection is enough: no TLS or HTTP answer is given.
            while (QTcpSocket* s = images_.nextPendingConnection()) {
                ++imageConnections_;
                s->deleteLater();
            }
        });
    }

    void init()
    {
        // Runs before each data row as well as each plain test, so one row's requests and settings
        // do not reach the next.
        for (auto& [port, server] : servers_)
            server->requests.clear();
        version_ = "Brimwall Proxy 1.20";
        status_ = Status::online;
    }

    void connectionScreenValidates_data()
    {
        // The rows also pin the order of the checks. With both fields empty the password message
        // wins, and a:b:c, which has letters and two colons, gets the message about letters.
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing typed") << ""
                                       << ""
                                       << "You must introduce a password!";
        QTest::newRow("no address") << "secret"
                                    << ""
                                    << "You must introduce an IP:PORT!";
        QTest::newRow("letters") << "secret"
                                 << "a:b:c"
                                 << "The IP must be numerical!";
        QTest::newRow("two colons") << "secret"
                                    << "1.2.3.4:80:1"
                                    << "The IP you introduced has incorrect format!";
        QTest::newRow("no port") << "secret"
                                 << "1.2.3.4"
                                 << "You must introduce a port after the IP!";
    }
    void connectionScreenValidates()
    {
        QFETCH(QString, password);
        QFETCH(QString, address);
        QFETCH(QString, message);
        auto app = startApp("Connect", false);
        QVERIFY(app && app->waitForScene("Connect"));
        if (!address.isEmpty())
            type(*app, "ipinput", address);
        if (!password.isEmpty())
            type(*app, "input", password);
        press(*app, {"OnClickRedeem"});
        QTRY_COMPARE(app->text("StatusText"), message);
        QCOMPARE(viewState(*app, "CheckState"), QStringLiteral("message"));
        // Bad input has to be stopped in the app, before anything is sent to the backend.
        QCOMPARE(requests().size(), 0);
        if (QTest::currentDataTag() == QLatin1String("letters"))
            shoot(*app, QStringLiteral("connect-validation"));
    }

    // The password as typed shows as bullets, and the keyboard is told it is sensitive and
    // not to learn or predict it.
    void thePasswordFieldHidesWhatIsTyped()
    {
        auto app = startApp("Connect", false);
        QVERIFY(app && app->waitForScene("Connect"));
        type(*app, "input", QStringLiteral("Zq7-secret"));
        QQuickItem* field = item(*app, "input");
        QVERIFY(field);
        QCOMPARE(field->property("echoMode").toInt(), 2); // TextInput.Password
        // Zq7-secret has ten characters, so ten bullets (U+2022) are expected.
        QCOMPARE(field->property("displayText").toString(), QString(10, QChar(0x2022)));
        const int hints = field->property("inputMethodHints").toInt();
        QVERIFY(hints & Qt::ImhSensitiveData);
        QVERIFY(hints & Qt::ImhNoPredictiveText);
        // The property holds the hints set on the field, while this query returns what the
        // keyboard is really given. TextInput adds ImhHiddenText there itself because of the
        // password echo mode.
        const int asked = field->inputMethodQuery(Qt::ImHints).toInt();
        QVERIFY(asked & Qt::ImhHiddenText);
        QVERIFY(asked & Qt::ImhSensitiveData);
    }

    void helpPanelsOpenAndClose()
    {
        auto app = startApp("Connect", false);
        QVERIFY(app && app->waitForScene("Connect"));
        shoot(*app, QStringLiteral("connect"));
        QQuickItem* ipHelp = item(*app, "ipportpanel");
        QQuickItem* passwordHelp = item(*app, "passwordpanel");
        QVERIFY(ipHelp && passwordHelp);
        QVERIFY(!ipHelp->isVisible() && !passwordHelp->isVisible());

        press(*app, {"OnClickIpPortHelp"});
        QTRY_VERIFY(ipHelp->isVisible());
        QVERIFY(!passwordHelp->isVisible());
        shoot(*app, QStringLiteral("connect-help-address"));

        // Both panels have a cross with this handler, so the search is limited to the panel that
        // is open.
        press(*app, {"OnClickCloseCross"}, ipHelp);
        QTRY_VERIFY(!ipHelp->isVisible());

        press(*app, {"OnClickPasswordHelp"});
        QTRY_VERIFY(passwordHelp->isVisible());
        QVERIFY(!ipHelp->isVisible());
        shoot(*app, QStringLiteral("connect-help-password"));
        press(*app, {"OnClickCloseCross"}, passwordHelp);
        QTRY_VERIFY(!passwordHelp->isVisible());
    }

    void theVerdictDecides_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("correct");
        // The expected start of the request body: a space is sent as %20 and the colon as
        // lower-case %3a. Only a prefix is compared, so whatever follows code= is left open.
        QTest::addColumn<QByteArray>("form");
        QTest::newRow("correct") << "right-password" << true
                                 << QByteArray("password=right-password&ip=127.0.0.1%3a25565&code=");
        QTest::newRow("incorrect") << "wrong password" << false
                                   << QByteArray("password=wrong%20password&ip=127.0.0.1%3a25565&code=");
    }
    void theVerdictDecides()
    {
        QFETCH(QString, password);
        QFETCH(bool, correct);
        QFETCH(QByteArray, form);
        auto app = startApp("Connect", false);
        QVERIFY(app && app->waitForScene("Connect"));
        type(*app, "ipinput", storedAddress);
        type(*app, "input", password);
        press(*app, {"OnClickRedeem"});
        if (!correct) {
            QTRY_COMPARE(app->text("StatusText"), QStringLiteral("The introduced data is incorrect!"));
            QCOMPARE(viewState(*app, "CheckState"), QStringLiteral("message"));
            // A rejected address must not be stored, since a stored one would skip this screen at
            // the next start.
            QVERIFY(!app->store.hasKey("serverip"));
            shoot(*app, QStringLiteral("connect-incorrect"));
        } else {
            QTRY_VERIFY(app->store.hasKey("serverip"));
            QCOMPARE(QString::fromStdU16String(app->store.get("serverip")), storedAddress);
            // A new store on the same file: the value is on disk already.
            QCOMPARE(QString::fromStdU16String(QtSettingsStore(app->store.fileName()).get("serverip")), storedAddress);
            QVERIFY(app->waitForScene("MainMenu"));
        }
        HttpRequest check;
        // If the app asked more than once, the last request is the one compared.
        for (const HttpRequest& r : requests())
            if (r.target.endsWith("/checkIfPasswordCorrect.php"))
                check = r;
        QCOMPARE(check.method, QByteArray("POST"));
        QCOMPARE(check.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        QVERIFY2(check.body.startsWith(form), check.body.constData());
    }

    // While the backend has not answered, the line says and shows that it checks.
    void statusLineWhileTheCheckWaits()
    {
        auto app = startApp("Connect", false);
        QVERIFY(app && app->waitForScene("Connect"));
        // Taken before the press, so the later "checking" is known to be a change.
        QCOMPARE(viewState(*app, "CheckState"), QString()); // the hint's default state
        type(*app, "ipinput", storedAddress);
        type(*app, "input", QStringLiteral("silent-password"));
        press(*app, {"OnClickRedeem"});
        QTRY_COMPARE(app->text("StatusText"), QStringLiteral("Checking if the data is correct..."));
        shoot(*app, QStringLiteral("connect-checking"));
        QCOMPARE(viewState(*app, "CheckState"), QStringLiteral("checking"));
    }

    // The dashboard's look follows the state the app sets beside the status text.
    void dashboardShowsTheServerState_data()
    {
        // The enum value travels through the data table as an int and is cast back in the test.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("text"); // of ServerStatusText
        QTest::newRow("online") << int(Status::online) << "online"
                                << "Online";
        QTest::newRow("offline") << int(Status::offline) << "offline"
                                 << "Offline";
        QTest::newRow("no answer yet") << int(Status::silent) << "unknown" << QString::fromUtf16(u"\u2014");
    }
    void dashboardShowsTheServerState()
    {
        QFETCH(int, status);
        QFETCH(QString, state);
        QFETCH(QString, text);
        status_ = Status(status);
        auto app = startApp("MainMenu", true);
        QVERIFY(app && app->waitForScene("MainMenu"));
        // The statistics come after the status, so they show that it has been dealt with.
        if (status_ != Status::silent)
            QTRY_COMPARE(app->text("servblacklistedips"), QStringLiteral("1234"));
        shoot(*app, QStringLiteral("dashboard-state-") + state); // first: a wrong look still gets its picture
        QCOMPARE(app->text("ServerStatusText"), text);
        QCOMPARE(viewState(*app, "ServerState"), state);
    }

    void dashboardShowsTheServedFigures()
    {
        // A version text of outside origin that would fetch an image if it acted as markup.
        version_ = "<img src=\"https://127.0.0.1:" + QByteArray::number(images_.serverPort()) + "/x.png\">";
        imageConnections_ = 0;
        auto app = startApp("Connect", true); // a stored address goes straight on
        QVERIFY(app && app->waitForScene("MainMenu"));
        QTRY_COMPARE(app->text("ServerStatusText"), QStringLiteral("Online"));
        // The label must hold the complete text, angle brackets included.
        QCOMPARE(app->text("BungeeVersionText"), QString::fromUtf8(version_));
        QCOMPARE(app->text("OnlinePlayersText"), QStringLiteral("12 / 100"));
        QTRY_COMPARE(app->text("servblacklistedips"), QStringLiteral("1234"));
        const std::map<const char*, QString> stats{{"servwhitelistedips", "56"}, {"servlicencecode", "BW-7F3A-22"},
            {"globalblacklistedips", "987654"}, {"globalwhitelistedips", "4321"}, {"serversusingbrimwall", "321"},
            {"topblacklistsize", "50000"}, {"topwhitelistsize", "2000"}};
        // One wait on the first figure is enough for the others, because they come in the same
        // reply. The map is ordered by pointer, so the order of these comparisons means nothing.
        for (const auto& [label, value] : stats)
            QCOMPARE(app->text(label), value);
        QCOMPARE(app->text("ServerIPText"), storedAddress);
        QVERIFY(item(*app, "HOMEPANEL")->isVisible());
        shoot(*app, QStringLiteral("dashboard-home"));
        // Placed after the screenshot, whose delay leaves time for an image request to arrive.
        QCOMPARE(imageConnections_, 0);

        // The version panel shows the text literally.
        openMenu(*app);
        // The button carries both handlers: one picks the panel and the other is shared by the
        // menu buttons.
        press(*app, {"OnClickServerStatusButton", "OnClickAnyButton"});
        QTRY_VERIFY(item(*app, "SERVERSTATUSPANEL")->isVisible());
        shoot(*app, QStringLiteral("dashboard-version-as-plain-text"));
        QCOMPARE(imageConnections_, 0);
    }

    void refreshesShareOneConnection()
    {
        // Earlier tests have already made handshakes, so the count is taken before the app starts
        // and subtracted at the end.
        int before = 0;
        for (const auto& [port, server] : servers_)
            before += server->handshakesStarted;
        auto app = startApp("MainMenu", true);
        QVERIFY(app && app->waitForScene("MainMenu"));
        // The start-up refresh and the first tick's: four requests.
        QTRY_VERIFY_WITH_TIMEOUT(requests().size() >= 4, 12000);
        int handshakes = 0;
        for (const auto& [port, server] : servers_)
            handshakes += server->handshakesStarted;
        // One handshake for each server is allowed. With two servers the four requests must cause
        // two handshakes; if both services share a port, just one.
        QCOMPARE(handshakes - before, int(servers_.size()));
    }

    void burgerOpensAndClosesTheMenu()
    {
        auto app = startApp("MainMenu", true);
        QVERIFY(app && app->waitForScene("MainMenu"));
        QCOMPARE(stateOf(*app, "BurgerMenuAnim"), QStringLiteral("closed"));
        openMenu(*app);
        QTRY_COMPARE(stateOf(*app, "RankingButtonAnim"), QStringLiteral("shown"));
        shoot(*app, QStringLiteral("dashboard-menu"));
        press(*app, {"BurgerMenuClick", "OnClickBurgerHideOrShowPanel"});
        QTRY_COMPARE(stateOf(*app, "BurgerMenuAnim"), QStringLiteral("closed"));
        // The menu buttons have their own animations, so they are checked apart from the menu
        // itself.
        QTRY_COMPARE(stateOf(*app, "HomeButtonAnim"), QStringLiteral("hidden"));
    }

    void menuButtonsSwitchPanels_data()
    {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("image");
        // The rows come from the app's own panel table, so a panel added there gets a row without
        // a change here.
        for (const PanelEntry& p : brimwall::panels) {
            const QString header = QString::fromStdU16String(std::u16string(p.header));
            QTest::newRow(qPrintable(header)) << QString::fromUtf8(p.handler.data(), qsizetype(p.handler.size()))
                                              << QString(p.panel) << header << QString(p.buttonImage);
        }
    }
    void menuButtonsSwitchPanels()
    {
        QFETCH(QString, handler);
        QFETCH(QString, panel);
        QFETCH(QString, header);
        QFETCH(QString, image);
        // These two lists are written out by hand and do not follow the panel table; a new panel
        // or button image has to be added for the loops below to cover it.
        const QStringList panels{"HOMEPANEL", "SERVERSTATUSPANEL", "ANTIBOTSTATUSPANEL", "ATTACKLOGSPANEL",
            "GLOBALSTATSPANEL", "RANKINGPANEL"};
        const QStringList images{"HomeButtonImage", "ServerStatusButtonImage", "AntiBotStatusButtonImage",
            "AttackLogsButtonImage", "GlobalStatsButtonImage", "RankingButtonImage"};
        auto app = startApp("MainMenu", true);
        QVERIFY(app && app->waitForScene("MainMenu"));
        QTRY_COMPARE(app->text("servblacklistedips"), QStringLiteral("1234"));
        openMenu(*app);
        press(*app, {handler, "OnClickAnyButton"});
        QTRY_COMPARE(app->text("Header"), header);
        // Looks at every listed panel, so a previous panel left visible fails as surely as a
        // chosen one that stays hidden.
        for (const QString& p : panels)
            QCOMPARE(item(*app, p.toLatin1().constData())->isVisible(), p == panel);
        for (const QString& i : images)
            QCOMPARE(app->find(i.toLatin1().constData())->property("tint").value<QColor>(),
                i == image ? QColor(0, 77, 0, 218) : QColor(0, 0, 0, 218));
        QTRY_COMPARE(stateOf(*app, "BurgerMenuAnim"), QStringLiteral("closed")); // the press closed the menu
        shoot(*app, QStringLiteral("dashboard-") + panel.toLower());
        // An error caught and logged by the app would not fail the checks above, so the log is
        // searched as well and printed in full on failure.
        QVERIFY2(
            app->logLines.filter(QStringLiteral("Unhandled error")).isEmpty(), qPrintable(app->logLines.join('\n')));
    }
};

// The moc output is included below because a Q_OBJECT class defined in a .cpp file needs its
// meta-object code in the same translation unit.
QTEST_MAIN(TestQtScreens)
#include "tst_qt_screens.moc"
