// The screens of the watch over the server, driven with real input against an in-process
// HTTPS stand-in of both services: the freshness pill and line through fresh, offline and
// no answer; the alert settings sheet; the disconnect question; Back and Escape closing
// what is on top. Each state is saved under the build directory's screenshots/.
#include <QQuickItem>
#include <QQuickStyle>
#include <QtTest>

#include "Replies.h"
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

const QString storedAddress = QStringLiteral("127.0.0.1:25565");
const QStringList burger{QStringLiteral("BurgerMenuClick"), QStringLiteral("OnClickBurgerHideOrShowPanel")};

QUrl buildUrl(std::string_view url) { return QUrl(QString::fromUtf8(url.data(), qsizetype(url.size()))); }

// The theme's colours of the four states (Theme.qml).
const std::map<QString, QColor> stateColours{{"fresh", QColor("#2EDB72")}, {"noAnswer", QColor("#F2C45A")},
    {"offline", QColor("#FF7A70")}, {"unknown", QColor("#97AC9E")}};

} // namespace

class TestQtWatch : public QObject {
    Q_OBJECT

    std::unique_ptr<TestCa> ca_;
    std::map<quint16, std::unique_ptr<TestHttpsServer>> servers_; // one per service port
    // What the status service does: "online", "offline" (it answers, the server is down),
    // "errorPage" (a proxy's error page in place of JSON), "closed" (no reply at all).
    QString status_ = QStringLiteral("online");

    HttpReply serve(const HttpRequest& r)
    {
        const QByteArray backend = buildUrl(build::backendBaseUrl).path().toUtf8();
        const QByteArray status = buildUrl(build::statusServiceBaseUrl).path().toUtf8();
        if (r.method == "POST" && r.target == backend + "getalldata.php")
            return HttpReply::text(statsReply.toUtf8(), "application/json");
        if (r.method == "GET" && r.target.startsWith(status) && r.target.endsWith("/full/json")) {
            if (status_ == "closed") {
                HttpReply none;
                none.mode = HttpReply::Mode::CloseAtOnce;
                return none;
            }
            if (status_ == "errorPage")
                return HttpReply::text("<html><body><h1>502 Bad Gateway</h1></body></html>", "text/html", 502);
            if (status_ == "offline")
                return HttpReply::text(R"({"online":false,"ip":"127.0.0.1","port":25565})", "application/json");
            return HttpReply::text(R"({"online":true,"version":"Brimwall Proxy 1.20","onlinePlayers":12,)"
                                   R"("maxPlayers":100,"players":{"online":12,"max":100}})",
                "application/json; charset=utf-8");
        }
        return HttpReply::text("not here", "text/plain", 404);
    }

    // With `stored` in its settings before it starts; the address by default.
    std::unique_ptr<AppStage> startApp(
        const char* scene, const std::map<std::string, QString>& stored = {{"serverip", storedAddress}})
    {
        auto app = std::make_unique<AppStage>(std::make_unique<QtHttpClient>(ca_->caPem()));
        for (const auto& [key, value] : stored)
            app->store.set(key, value.toStdU16String());
        if (!app->start(scene) || !app->waitForScene(scene))
            return nullptr;
        return app;
    }

    static QQuickItem* item(AppStage& app, const char* name) { return qobject_cast<QQuickItem*>(app.find(name)); }

    static QString stateOf(AppStage& app, const char* name)
    {
        QObject* o = app.find(name);
        return o ? o->property("state").toString() : QStringLiteral("<no %1>").arg(QLatin1String(name));
    }

    // The state of an animation controller's target: what the menu shows.
    static QString shownBy(AppStage& app, const char* controller)
    {
        QObject* c = app.find(controller);
        auto* target = c ? c->property("target").value<QQuickItem*>() : nullptr;
        return target ? target->state() : QStringLiteral("<no target>");
    }
    static QString menuState(AppStage& app) { return shownBy(app, "BurgerMenuAnim"); }

    static void shoot(AppStage& app, const QString& name)
    {
        QTest::qWait(400); // transitions settle for the picture
        const QString path = saveScreenshot(app.window, name);
        QVERIFY2(!path.isEmpty(), qPrintable(name));
        qInfo().noquote() << "screenshot:" << path;
    }

    // A press where a person would press: the button's centre, once it has stopped moving.
    static QQuickItem* press(AppStage& app, const QStringList& handlers)
    {
        QQuickItem* button = nullptr;
        if (!QTest::qWaitFor([&] { return (button = buttonFor(app.host->currentItem(), handlers)); }))
            return nullptr;
        if (!waitUntilSettled(app.window, button))
            return nullptr;
        clickItem(app.window, button);
        return button;
    }

    static void openMenu(AppStage& app)
    {
        QVERIFY(press(app, burger));
        QTRY_COMPARE(menuState(app), QStringLiteral("open"));
    }

    static void openSheet(AppStage& app, const QString& handler, const char* sheet)
    {
        openMenu(app);
        QQuickItem* entry = press(app, {handler});
        QVERIFY2(entry, qPrintable(handler));
        QVERIFY2(entry->height() >= 44, qPrintable(handler));
        QTRY_VERIFY(item(app, sheet)->isVisible());
    }

    static void key(AppStage& app, Qt::Key which) { QTest::keyClick(app.window, which); }

    void waitForFreshness(AppStage& app, const QString& state)
    {
        QTRY_COMPARE_WITH_TIMEOUT(stateOf(app, "FreshnessState"), state, 12000);
    }

private slots:
    void initTestCase()
    {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        ca_ = std::make_unique<TestCa>();
        QVERIFY2(ca_->ok(), qPrintable(ca_->error()));
        if (const QString why
            = serveBuildTimeServices(*ca_, servers_, [this](const HttpRequest& r) { return serve(r); });
            !why.isEmpty())
            QSKIP(qPrintable(why));
    }

    void init() { status_ = QStringLiteral("online"); }

    // The pill's word and colour and the line beside the bar follow the state the app
    // sets; a refresh without an answer leaves the bar at the last good refresh, and the
    // next good one makes it fresh again.
    void freshnessOnScreen_data()
    {
        QTest::addColumn<QString>("status"); // what the status service does after a good refresh
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QString>("line"); // how it starts
        QTest::addColumn<QString>("screenshot");
        QTest::newRow("fresh") << "online"
                               << "fresh"
                               << "Online"
                               << "Figures from "
                               << "dashboard-fresh";
        QTest::newRow("no answer: an error page") << "errorPage"
                                                  << "noAnswer"
                                                  << "No answer"
                                                  << "No answer since "
                                                  << "dashboard-no-answer";
        QTest::newRow("no answer: no reply") << "closed"
                                             << "noAnswer"
                                             << "No answer"
                                             << "No answer since " << QString();
        QTest::newRow("offline") << "offline"
                                 << "offline"
                                 << "Offline"
                                 << "Offline since "
                                 << "dashboard-offline";
    }
    void freshnessOnScreen()
    {
        QFETCH(QString, status);
        QFETCH(QString, state);
        QFETCH(QString, pill);
        QFETCH(QString, line);
        QFETCH(QString, screenshot);

        auto app = startApp("MainMenu");
        QVERIFY(app);
        // The layout's own unknown view until the first refresh ends.
        QCOMPARE(app->text("FreshnessPill"), QStringLiteral("Waiting"));
        waitForFreshness(*app, "fresh");
        QCOMPARE(app->text("FreshnessPill"), QStringLiteral("Online"));
        // The pill follows the status as it answers; the figures come with the statistics.
        QTRY_VERIFY(app->text("FreshnessLine").startsWith(QStringLiteral("Figures from ")));
        const QString goodBar = app->text("ServerIPDownBar");
        QVERIFY2(goodBar.startsWith(storedAddress + QStringLiteral(" \u00B7 updated ")), qPrintable(goodBar));

        status_ = status;
        if (state != "fresh") {
            waitForFreshness(*app, state);
            // The statistics come after the status: an offline refresh has ended once they are there.
            if (state == "offline")
                QTRY_COMPARE(app->text("ServerStatusText"), QStringLiteral("Offline"));
        } else {
            // A later refresh: the line moves on and stays fresh.
            const QString first = app->text("FreshnessLine");
            QTRY_VERIFY_WITH_TIMEOUT(app->text("FreshnessLine") != first, 12000);
            QCOMPARE(stateOf(*app, "FreshnessState"), state);
        }
        if (!screenshot.isEmpty())
            shoot(*app, screenshot);
        QCOMPARE(app->text("FreshnessPill"), pill);
        QVERIFY2(app->text("FreshnessLine").startsWith(line), qPrintable(app->text("FreshnessLine")));
        QVERIFY2(app->text("FreshnessLine").endsWith(QStringLiteral(" UTC")), qPrintable(app->text("FreshnessLine")));
        QCOMPARE(item(*app, "FreshnessPill")->property("color").value<QColor>(), stateColours.at(state));
        if (state == "noAnswer") {
            QCOMPARE(app->text("ServerIPDownBar"), goodBar);
            QCOMPARE(app->text("ServerStatusText"), QStringLiteral("Online")); // the last figures stay
            status_ = QStringLiteral("online");
            waitForFreshness(*app, "fresh");
            QCOMPARE(app->text("FreshnessPill"), QStringLiteral("Online"));
            // The pill turns with the status; the bar once the statistics are in.
            QTRY_VERIFY(app->text("ServerIPDownBar") != goodBar);
        } else {
            QVERIFY2(app->logLines.filter(QStringLiteral("Unhandled error")).isEmpty(),
                qPrintable(app->logLines.join('\n')));
        }
    }

    // From the side menu: three switches, each shown as stored and stored as pressed; the
    // cross closes the sheet over the menu, which stays open beneath.
    void alertSettingsSheet()
    {
        auto app = startApp("MainMenu", {{"serverip", storedAddress}, {"alerts.attack", "off"}});
        QVERIFY(app);
        waitForFreshness(*app, "fresh");
        QQuickItem* sheet = item(*app, "AlertSettingsPanel");
        QVERIFY(sheet && !sheet->isVisible());
        openSheet(*app, "OnClickOpenAlertSettings", "AlertSettingsPanel");
        if (QTest::currentTestFailed())
            return;

        const struct {
            const char* view;
            const char* handler;
            const char* key;
            const char* before;
        } switches[] = {{"OfflineAlertsState", "OnClickToggleOfflineAlerts", "alerts.offline", "on"},
            {"OnlineAlertsState", "OnClickToggleOnlineAlerts", "alerts.online", "on"},
            {"AttackAlertsState", "OnClickToggleAttackAlerts", "alerts.attack", "off"}};
        for (const auto& s : switches) {
            QCOMPARE(stateOf(*app, s.view), QLatin1String(s.before));
            QVERIFY2(item(*app, s.view)->height() >= 44, s.view);
        }
        shoot(*app, QStringLiteral("settings"));

        for (const auto& s : switches) {
            const QString flipped = QLatin1String(s.before) == QLatin1String("on") ? "off" : "on";
            QVERIFY(press(*app, {QString::fromLatin1(s.handler)}));
            QTRY_COMPARE(stateOf(*app, s.view), flipped);
            // On disk at once: a new store on the same file reads it.
            QCOMPARE(QString::fromStdU16String(QtSettingsStore(app->store.fileName()).get(s.key)), flipped);
        }
        // Each switch by itself: pressing one again turns only that one back.
        QVERIFY(press(*app, {QStringLiteral("OnClickToggleOnlineAlerts")}));
        QTRY_COMPARE(stateOf(*app, "OnlineAlertsState"), QStringLiteral("on"));
        QCOMPARE(stateOf(*app, "OfflineAlertsState"), QStringLiteral("off"));
        QCOMPARE(stateOf(*app, "AttackAlertsState"), QStringLiteral("on"));

        QQuickItem* cross = press(*app, {QStringLiteral("OnClickCloseAlertSettings")});
        QVERIFY(cross);
        QVERIFY(cross->width() >= 44 && cross->height() >= 44);
        QTRY_VERIFY(!sheet->isVisible());
        QCOMPARE(menuState(*app), QStringLiteral("open"));
        QVERIFY2(
            app->logLines.filter(QStringLiteral("Unhandled error")).isEmpty(), qPrintable(app->logLines.join('\n')));
    }

    // Nothing goes without the confirmation; confirmed, the address goes and the connection
    // screen comes, and stays.
    void disconnectAsksFirst_data()
    {
        QTest::addColumn<QString>("answer"); // a handler pressed, or a key
        QTest::addColumn<bool>("disconnected");
        QTest::newRow("confirmed") << "OnClickConfirmDisconnect" << true;
        QTest::newRow("cancelled") << "OnClickCancelDisconnect" << false;
        QTest::newRow("Escape") << "Escape" << false;
        QTest::newRow("Back") << "Back" << false;
    }
    void disconnectAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(bool, disconnected);
        auto app = startApp("MainMenu", {{"serverip", storedAddress}, {"alerts.offline", "off"}});
        QVERIFY(app);
        waitForFreshness(*app, "fresh");
        QQuickItem* question = item(*app, "DisconnectConfirmPanel");
        QVERIFY(question && !question->isVisible());
        openSheet(*app, "OnClickDisconnect", "DisconnectConfirmPanel");
        if (QTest::currentTestFailed())
            return;
        QVERIFY(app->store.hasKey("serverip"));
        if (disconnected)
            shoot(*app, QStringLiteral("disconnect-confirm"));

        if (answer == "Escape" || answer == "Back") {
            key(*app, answer == "Escape" ? Qt::Key_Escape : Qt::Key_Back);
        } else {
            QQuickItem* button = press(*app, {answer});
            QVERIFY(button);
            QVERIFY(button->height() >= 44);
        }
        if (disconnected) {
            QVERIFY(app->waitForScene("Connect"));
            QVERIFY(!app->store.hasKey("serverip"));
            QVERIFY(!QtSettingsStore(app->store.fileName()).hasKey("serverip"));
            QCOMPARE(QString::fromStdU16String(app->store.get("alerts.offline")), QStringLiteral("off"));
            QTest::qWait(500); // a connection screen that found an address would be leaving by now
            QVERIFY(app->host->currentScene() == QLatin1String("Connect") && !app->host->isLoading());
            // The screen that came takes the keys: Escape closes its help sheet.
            QQuickItem* help = item(*app, "ipportpanel");
            QVERIFY(press(*app, {QStringLiteral("OnClickIpPortHelp")}));
            QTRY_VERIFY(help->isVisible());
            key(*app, Qt::Key_Escape);
            QTRY_VERIFY(!help->isVisible());
        } else {
            QTRY_VERIFY(!question->isVisible());
            QCOMPARE(QString::fromStdU16String(app->store.get("serverip")), storedAddress);
            QCOMPARE(app->host->currentScene(), QStringLiteral("MainMenu"));
            QCOMPARE(menuState(*app), QStringLiteral("open"));
        }
        QVERIFY2(
            app->logLines.filter(QStringLiteral("Unhandled error")).isEmpty(), qPrintable(app->logLines.join('\n')));
    }

    // Back and Escape close the sheet on top, then the side menu by the burger's own press
    // (so the next press of the burger opens it again), then nothing.
    void keysCloseWhatIsOnTop_data()
    {
        QTest::addColumn<int>("key");
        // The first scene: the dashboard itself, or the connection screen, whose address
        // field held the focus until it sent the app on to the dashboard.
        QTest::addColumn<QString>("firstScene");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << "MainMenu";
        QTest::newRow("Back") << int(Qt::Key_Back) << "MainMenu";
        QTest::newRow("Escape, after the connection screen") << int(Qt::Key_Escape) << "Connect";
        QTest::newRow("Back, after the connection screen") << int(Qt::Key_Back) << "Connect";
    }
    void keysCloseWhatIsOnTop()
    {
        QFETCH(int, key);
        QFETCH(QString, firstScene);
        auto app = std::make_unique<AppStage>(std::make_unique<QtHttpClient>(ca_->caPem()));
        app->store.set("serverip", storedAddress.toStdU16String());
        QVERIFY(app->start(firstScene.toLatin1().constData()));
        QVERIFY(app->waitForScene("MainMenu"));
        QQuickItem* sheet = item(*app, "AlertSettingsPanel");
        openSheet(*app, "OnClickOpenAlertSettings", "AlertSettingsPanel");
        if (QTest::currentTestFailed())
            return;

        this->key(*app, Qt::Key(key));
        QTRY_VERIFY(!sheet->isVisible());
        QCOMPARE(menuState(*app), QStringLiteral("open"));

        this->key(*app, Qt::Key(key));
        QTRY_COMPARE(menuState(*app), QStringLiteral("closed"));
        QTRY_COMPARE(shownBy(*app, "RankingButtonAnim"), QStringLiteral("hidden"));

        // Nothing open: nothing happens.
        this->key(*app, Qt::Key(key));
        QTest::qWait(300);
        QCOMPARE(menuState(*app), QStringLiteral("closed"));
        QVERIFY(!sheet->isVisible());
        QCOMPARE(app->host->currentScene(), QStringLiteral("MainMenu"));

        // The menu's component saw it close: the burger opens it, not closes it again.
        openMenu(*app);
        QTRY_COMPARE(shownBy(*app, "RankingButtonAnim"), QStringLiteral("shown"));
    }

    // The burger by the keyboard: Tab gives it the focus and its ring (a press by mouse
    // gives neither), Space presses it, both ways, once per press however long it is held.
    void theBurgerByTheKeyboard()
    {
        auto app = std::make_unique<AppStage>(std::make_unique<QtHttpClient>(ca_->caPem()));
        app->store.set("serverip", storedAddress.toStdU16String());
        QVERIFY(app->start("MainMenu"));
        QVERIFY(app->waitForScene("MainMenu"));
        openMenu(*app);
        QQuickItem* button = buttonFor(app->host->currentItem(), burger);
        QVERIFY(button);
        QVERIFY(!button->hasActiveFocus());
        QVERIFY(!button->property("visualFocus").toBool());
        QVERIFY(press(*app, burger));
        QTRY_COMPARE(menuState(*app), QStringLiteral("closed"));

        key(*app, Qt::Key_Tab);
        QTRY_VERIFY(button->hasActiveFocus());
        QVERIFY(button->property("visualFocus").toBool());
        key(*app, Qt::Key_Space);
        QTRY_COMPARE(menuState(*app), QStringLiteral("open"));
        QTRY_COMPARE(shownBy(*app, "RankingButtonAnim"), QStringLiteral("shown"));
        // A held Space repeats its presses: they must not toggle the menu back.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QCoreApplication::sendEvent(app->window, &repeat);
        QTest::qWait(300);
        QCOMPARE(menuState(*app), QStringLiteral("open"));
        key(*app, Qt::Key_Space);
        QTRY_COMPARE(menuState(*app), QStringLiteral("closed"));
        QTRY_COMPARE(shownBy(*app, "RankingButtonAnim"), QStringLiteral("hidden"));
    }

    // The connection screen's help sheets close on Back and Escape too.
    void keysCloseTheHelpSheets_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("sheet");
        for (const auto& [name, key] : {std::pair{"Escape", Qt::Key_Escape}, std::pair{"Back", Qt::Key_Back}}) {
            QTest::addRow("%s, address help", name) << int(key) << "OnClickIpPortHelp"
                                                    << "ipportpanel";
            QTest::addRow("%s, password help", name) << int(key) << "OnClickPasswordHelp"
                                                     << "passwordpanel";
        }
    }
    void keysCloseTheHelpSheets()
    {
        QFETCH(int, key);
        QFETCH(QString, opener);
        QFETCH(QString, sheet);
        auto app = startApp("Connect", {});
        QVERIFY(app);
        QQuickItem* help = item(*app, sheet.toLatin1().constData());
        QVERIFY(help && !help->isVisible());
        QVERIFY(press(*app, {opener}));
        QTRY_VERIFY(help->isVisible());
        this->key(*app, Qt::Key(key));
        QTRY_VERIFY(!help->isVisible());
        QCOMPARE(app->host->currentScene(), QStringLiteral("Connect"));
    }
};

QTEST_MAIN(TestQtWatch)
#include "tst_qt_watch.moc"
