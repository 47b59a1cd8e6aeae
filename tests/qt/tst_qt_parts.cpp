// The real screens' deferred parts, on the test platform's HTTP double and virtual time:
// the hidden panels and sheets are not made at start; shown, each one holds what the
// refreshes and the components wrote before it existed, takes what they write after, and
// is made once; the home panel shows the figures of panels not made yet; the keys close a
// sheet made late as they closed one made at start. With the software scene graph, the one
// the app picks without a GPU: the window, hidden until its first scene is made, draws one
// frame per refresh.
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtTest>

#include "dashboard/ServerStatus.h"
#include "menu/AnimationsManager.h"
#include "qt/scene/QmlDeferredPart.h"
#include "support/PhoneStage.h"

#include <algorithm>
#include <memory>

using namespace brimwall;
using namespace brimwall::qt;
using namespace brimwall::testing;

namespace {

const QString laterStats
    = QStringLiteral(R"({"servBlacklistedIps":1300,"servWhitelistedIps":57,"servLicenceCode":"BW-7F3A-23",)"
                     R"("globalBlacklistedIps":987700,"globalWhitelistedIps":4322,"serversUsingBrimwall":322,)"
                     R"("topBlacklistSize":50001,"topWhitelistSize":2001})");

using Labels = QList<QPair<QString, QPair<QString, QString>>>; // label -> (first refresh, later one)

QmlDeferredPart* part(Phone& phone, const char* name) { return qobject_cast<QmlDeferredPart*>(phone.app->find(name)); }

void press(Phone& phone, const QStringList& handlers)
{
    QQuickItem* button = nullptr;
    QVERIFY2(QTest::qWaitFor([&] { return (button = phone.button(handlers)); }), qPrintable(handlers.join('+')));
    QVERIFY(waitUntilSettled(phone.window(), button));
    clickItem(phone.window(), button);
}

void openMenu(Phone& phone)
{
    press(phone, burgerHandlers);
    QTRY_COMPARE(phone.menuState(), QStringLiteral("open"));
    QVERIFY(phone.menuSettled());
}

// Through the side menu, as a person does.
void showPanel(Phone& phone, const QString& handler, const char* panel)
{
    openMenu(phone);
    press(phone, {handler, "OnClickAnyButton"});
    QTRY_VERIFY2(phone.item(panel)->isVisible(), panel);
    QTRY_COMPARE(phone.menuState(), QStringLiteral("closed"));
    QVERIFY(phone.menuSettled());
}

// Whether the item's opacity went through values between its two ends on its way to 1: a
// state applied without its transition jumps there.
bool fadesIn(QQuickItem* item)
{
    QList<qreal> seen;
    const QMetaObject::Connection c
        = QObject::connect(item, &QQuickItem::opacityChanged, item, [&] { seen << item->opacity(); });
    const bool done = QTest::qWaitFor([&] { return item->opacity() == 1; });
    QObject::disconnect(c);
    return done && std::any_of(seen.cbegin(), seen.cend(), [](qreal o) { return o > 0 && o < 1; });
}

const QStringList menuButtons{"HomeButtonImage", "ServerStatusButtonImage", "AntiBotStatusButtonImage",
    "AttackLogsButtonImage", "GlobalStatsButtonImage", "RankingButtonImage"};

// The next tick of the refresh loop, answered.
void refresh(Phone& phone, const QString& stats)
{
    const std::size_t before = phone.statusRequests();
    phone.stats = stats;
    phone.time.advance(5);
    QTRY_COMPARE(phone.statusRequests(), before + 1);
    phone.answerAll();
}

} // namespace

class TestQtParts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QQuickStyle::setStyle(QStringLiteral("Basic"));
    }

    // The scene is made before its window ever rendered: what it lays out for the renderer
    // (no layer under the software one, from Renderer.software) must hold all the same, or
    // a refresh that redraws the home panel's chart costs a second frame (on xcb).
    void aRefreshDrawsOneFrame()
    {
        Phone phone;
        QVERIFY(phone.open("MainMenu", true));
        phone.answerAll();
        int frames = 0;
        connect(
            phone.window(), &QQuickWindow::frameSwapped, this, [&frames] { ++frames; }, Qt::DirectConnection);
        // The start has settled once a while passes without a frame: a single quiet poll can
        // fall in a pause of the start's animations on a loaded machine.
        int quiet = 0;
        for (int tries = 0; quiet < 3 && tries < 100; ++tries) {
            const int before = frames;
            QTest::qWait(100);
            quiet = frames == before ? quiet + 1 : 0;
        }
        QVERIFY2(quiet == 3, "the start never stopped drawing");
        for (QObject* layered : phone.app->host->currentItem()->findChildren<QQuickItem*>())
            if (layered->inherits("QQuickShape"))
                QVERIFY2(!layered->property("layer").value<QObject*>()->property("enabled").toBool(),
                    qPrintable(layered->parent()->metaObject()->className()));
        for (int i = 0; i < 3; ++i) {
            frames = 0;
            refresh(phone, statsReply);
            QTRY_COMPARE(frames, 1);
            QTest::qWait(200); // a frame that follows the first comes now
            QCOMPARE(frames, 1);
        }
    }

    void atStartNoHiddenPartIsMade_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("Connect") << "Connect" << QStringList{"ipportpanel", "passwordpanel"};
        QTest::newRow("MainMenu") << "MainMenu"
                                  << QStringList{"SERVERSTATUSPANEL", "ANTIBOTSTATUSPANEL", "ATTACKLOGSPANEL",
                                         "GLOBALSTATSPANEL", "RANKINGPANEL", "AlertSettingsPanel",
                                         "DisconnectConfirmPanel", "SideMenuDrawer"};
    }
    void atStartNoHiddenPartIsMade()
    {
        QFETCH(QString, scene);
        QFETCH(QStringList, parts);
        Phone phone;
        QVERIFY(phone.open(scene.toLatin1().constData(), scene == "MainMenu"));
        phone.answerAll();
        QStringList all;
        for (QmlDeferredPart* p : phone.app->host->currentItem()->findChildren<QmlDeferredPart*>()) {
            if (p->isVisible()) { // the part that is the screen itself
                QVERIFY2(p->item(), qPrintable(p->objectName()));
                continue;
            }
            all << p->objectName();
            QVERIFY2(!p->item(), qPrintable(p->objectName()));
        }
        all.sort();
        parts.sort();
        QCOMPARE(all, parts);
        // What the home panel repeats of the panels not made yet.
        if (scene == "MainMenu") {
            QObject* root = phone.app->host->currentItem();
            QCOMPARE(root->property("players").toString(), QStringLiteral("12 / 500"));
            QCOMPARE(root->property("blacklisted").toString(), QStringLiteral("17"));
            QCOMPARE(root->property("whitelisted").toString(), QStringLiteral("4"));
        }
    }

    // Each panel first shown after a refresh shows that refresh's figures and chart, then
    // the next refresh's; shown again, it is the same panel.
    void aPanelShowsWhatWasWrittenBeforeAndAfter_data()
    {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<Labels>("labels");
        QTest::addColumn<QString>("chart");
        QTest::newRow("server status") << "OnClickServerStatusButton"
                                       << "SERVERSTATUSPANEL"
                                       << Labels{{"ServerStatusText", {"Online", "Online"}},
                                              {"OnlinePlayersText", {"12 / 500", "12 / 500"}},
                                              {"BungeeVersionText", {"1.20.4", "1.20.4"}}}
                                       << "PlayersChart";
        QTest::newRow("antibot status") << "OnClickAntiBotStatusButton"
                                        << "ANTIBOTSTATUSPANEL"
                                        << Labels{{"servblacklistedips", {"17", "1300"}},
                                               {"servwhitelistedips", {"4", "57"}},
                                               {"servlicencecode", {"LIC-0042", "BW-7F3A-23"}}}
                                        << "BlacklistChart";
        QTest::newRow("attack logs") << "OnClickAttackLogsButton"
                                     << "ATTACKLOGSPANEL" << Labels{} << "";
        QTest::newRow("global stats") << "OnClickGlobalStatsButton"
                                      << "GLOBALSTATSPANEL"
                                      << Labels{{"globalblacklistedips", {"90210", "987700"}},
                                             {"globalwhitelistedips", {"311", "4322"}},
                                             {"serversusingbrimwall", {"58", "322"}}}
                                      << "";
        QTest::newRow("ranking") << "OnClickRankingButton"
                                 << "RANKINGPANEL"
                                 << Labels{{"topblacklistsize", {"1200", "50001"}},
                                        {"topwhitelistsize", {"77", "2001"}}}
                                 << "";
    }
    void aPanelShowsWhatWasWrittenBeforeAndAfter()
    {
        QFETCH(QString, handler);
        QFETCH(QString, panel);
        QFETCH(Labels, labels);
        QFETCH(QString, chart);
        Phone phone;
        QVERIFY(phone.open("MainMenu", true));
        phone.answerAll();
        QmlDeferredPart* shown = part(phone, panel.toLatin1().constData());
        QVERIFY(shown && !shown->item());

        showPanel(phone, handler, panel.toLatin1().constData());
        QPointer<QQuickItem> made = shown->item();
        QVERIFY(made);
        for (const auto& [label, values] : labels)
            QCOMPARE(phone.app->find(label.toLatin1().constData())->property("text").toString(), values.first);
        if (!chart.isEmpty()) {
            // The chart is drawn when the history's answer comes, off the UI thread.
            QObject* view = phone.app->find(chart.toLatin1().constData());
            QVERIFY(view);
            QTRY_COMPARE(view->property("chart").toMap().value("range").toString(), QStringLiteral("24h"));
            const QVariantMap drawn = view->property("chart").toMap();
            QVERIFY2(!drawn.value("current").toString().isEmpty(), qPrintable(chart));
        }
        if (panel == "ATTACKLOGSPANEL") {
            QObject* list = phone.app->find("AttackList");
            QVERIFY(list->property("model").value<QObject*>()); // its model came as it was made
            QVERIFY(list->property("empty").toBool());
        }

        refresh(phone, laterStats);
        for (const auto& [label, values] : labels)
            QCOMPARE(phone.app->find(label.toLatin1().constData())->property("text").toString(), values.second);
        shoot(phone.window(), QStringLiteral("parts-") + panel.toLower());

        showPanel(phone, "OnClickHomeButton", "HOMEPANEL");
        QVERIFY(!shown->isVisible());
        showPanel(phone, handler, panel.toLatin1().constData());
        QCOMPARE(shown->item(), made.data());
        QVERIFY2(phone.app->logLines.filter(QStringLiteral("Unhandled error")).isEmpty(),
            qPrintable(phone.app->logLines.join('\n')));
    }

    // The alert switches were set as the dashboard was created, long before their sheet
    // exists: opened, it shows them; a toggle goes through; Escape closes it by its cross,
    // and it opens again as it was.
    void theAlertSheetMadeLate()
    {
        Phone phone;
        QVERIFY(phone.open("MainMenu", true));
        phone.answerAll();
        QmlDeferredPart* sheet = part(phone, "AlertSettingsPanel");
        QVERIFY(sheet && !sheet->item());
        QCOMPARE(sheet->values().toMap().value("AttackAlertsState").toString(), QStringLiteral("on"));

        openMenu(phone);
        press(phone, {"OnClickOpenAlertSettings"});
        QTRY_VERIFY(sheet->isVisible());
        QPointer<QQuickItem> made = sheet->item();
        QVERIFY(made);
        const QMap<QString, QString> states{
            {"OfflineAlertsState", "on"}, {"OnlineAlertsState", "on"}, {"AttackAlertsState", "on"}};
        for (auto it = states.cbegin(); it != states.cend(); ++it)
            QCOMPARE(phone.item(it.key().toLatin1().constData())->state(), it.value());

        press(phone, {"OnClickToggleAttackAlerts"});
        QTRY_COMPARE(phone.item("AttackAlertsState")->state(), QStringLiteral("off"));

        QTest::keyClick(phone.window(), Qt::Key_Escape);
        QTRY_VERIFY(!sheet->isVisible());
        QCOMPARE(phone.menuState(), QStringLiteral("open")); // the sheet, not the menu
        press(phone, {"OnClickOpenAlertSettings"});
        QTRY_VERIFY(sheet->isVisible());
        QCOMPARE(sheet->item(), made.data());
        QCOMPARE(phone.item("AttackAlertsState")->state(), QStringLiteral("off"));
    }

    // The side menu's drawer is made as the menu first opens. What its components sent it
    // before (a panel handler's tints, the seven closing triggers of a menu button) is
    // kept and handed over; the opening that makes it slides its buttons in as any later
    // one does, and the menu's component goes on from the state it left.
    void theSideMenuMadeLate()
    {
        Phone phone;
        QVERIFY(phone.open("MainMenu", true));
        phone.answerAll();
        QmlDeferredPart* drawer = part(phone, "SideMenuDrawer");
        auto* menu = phone.app->component<AnimationsManager>();
        auto* dashboard = phone.app->component<ServerStatus>();
        QVERIFY(drawer && menu && dashboard);

        dashboard->OnClickRankingButton();
        menu->OnClickAnyButton();
        QVERIFY(!drawer->item());
        QCOMPARE(phone.menuState(), QStringLiteral("closed"));
        QCOMPARE(drawer->values().toMap().value("RankingButtonImage").value<QColor>(), QColor(0, 77, 0, 218));
        QCOMPARE(phone.triggers, QStringList{closingTriggers.first()}); // the others wait for their buttons

        press(phone, burgerHandlers);
        QVERIFY(drawer->item());
        QCOMPARE(phone.triggers, QStringList{closingTriggers.first()} + openingTriggers);
        QCOMPARE(phone.menuState(), QStringLiteral("open"));
        for (const QString& name : menuButtons) {
            QQuickItem* button = phone.item(name.toLatin1().constData());
            QCOMPARE(button->state(), QStringLiteral("shown"));
            QCOMPARE(button->property("tint").value<QColor>(),
                name == "RankingButtonImage" ? QColor(0, 77, 0, 218) : QColor(0, 0, 0, 218));
        }
        QVERIFY(fadesIn(phone.item("RankingButtonImage")));
        QVERIFY(phone.menuSettled());
        QCOMPARE(phone.menuReveal(), 1.0);
        shoot(phone.window(), QStringLiteral("dashboard-menu-made-late"));

        // Closed and opened again: the same drawer, the same slide.
        QPointer<QQuickItem> made = drawer->item();
        press(phone, burgerHandlers);
        QTRY_COMPARE(phone.item("HomeButtonImage")->opacity(), 0.0);
        QVERIFY(phone.menuSettled());
        QVERIFY(!drawer->isVisible());
        press(phone, burgerHandlers);
        QVERIFY(fadesIn(phone.item("RankingButtonImage")));
        QCOMPARE(drawer->item(), made.data());
        QCOMPARE(
            phone.triggers, QStringList{closingTriggers.first()} + openingTriggers + closingTriggers + openingTriggers);
    }

    // A help sheet is made by its first show and closed by Escape through its cross.
    void aHelpSheetMadeLate()
    {
        Phone phone;
        QVERIFY(phone.open("Connect", false));
        QmlDeferredPart* sheet = part(phone, "passwordpanel");
        QVERIFY(sheet && !sheet->item());
        press(phone, {"OnClickPasswordHelp"});
        QTRY_VERIFY(sheet->isVisible());
        QPointer<QQuickItem> made = sheet->item();
        QVERIFY(made);
        QTest::keyClick(phone.window(), Qt::Key_Escape);
        QTRY_VERIFY(!sheet->isVisible());
        press(phone, {"OnClickPasswordHelp"});
        QTRY_VERIFY(sheet->isVisible());
        QCOMPARE(sheet->item(), made.data());
        QVERIFY(!part(phone, "ipportpanel")->item());
    }
};

QTEST_MAIN(TestQtParts)
#include "tst_qt_parts.moc"
