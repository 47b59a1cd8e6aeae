// Dashboard start-up and the six panel buttons: panels, header, tints, ActualPanel.
#include "DashboardFixture.h"

#include <QtTest>

using namespace brimwall;
using namespace brimwall::testing;

namespace {

// Builds dashboards on the fake layout, runs the start-up or presses buttons, and checks both the
// final look and the exact order of writes. The panel and button fields are read from
// brimwall::panels, and the helpers turn the layout's state into lists of names to compare with
// them. The end state comes from the widgets, the order from the journal, where a mark taken
// before a press separates its writes from earlier ones. The dashboards share the static
// BurgerOpened, which init() sets again before a test.
QStringList panelNames()
{
    QStringList out;
    for (const PanelEntry& p : brimwall::panels)
        out << p.panel;
    return out;
}

// Same table and order as panelNames(), so a button has the index of its panel;
// theSelectedTintFollowsThePanel relies on that pairing.
QStringList buttonNames()
{
    QStringList out;
    for (const PanelEntry& p : brimwall::panels)
        out << p.buttonImage;
    return out;
}

const QStringList panelFields = panelNames();
const QStringList buttonFields = buttonNames();

constexpr Rgba selected{0, 77, 0, 218};
constexpr Rgba unselected{0, 0, 0, 218};

// Goes through the panels in table order, whatever order they were written in. A panel whose
// `shown` is still empty counts as hidden.
QStringList shownPanels(Dashboard& d)
{
    QStringList out;
    for (const auto& p : panelFields)
        if (d.layout.panel(p.toStdString()).shown.value_or(false))
            out << p;
    return out;
}

// An unselected button adds nothing, while a missing or unknown tint adds an entry with a suffix.
// A comparison with one plain name therefore fails on such a button, and the message tells which
// it was, for example "HomeButtonImage: untinted".
QStringList selectedButtons(Dashboard& d)
{
    QStringList out;
    for (const auto& b : buttonFields) {
        const auto tint = d.layout.image(b.toStdString()).tint;
        if (!tint)
            out << b + ": untinted";
        else if (*tint == selected)
            out << b;
        else if (*tint != unselected)
            out << b + ": other tint";
    }
    return out;
}

QStringList writesOf(const QStringList& names, const char* what)
{
    QStringList out;
    for (const auto& n : names)
        out << n + what;
    return out;
}

} // namespace

class NavigationTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and data row. Starting from true lets the
    // start-up tests see the flag being cleared, and keeps a false left by an earlier test from
    // passing for it, since the flag is static.
    void init() { ServerStatus::BurgerOpened = true; }

    void layoutBindsEveryFieldAndHandlerByName()
    {
        Dashboard d;
        QStringList labels, images, shownPanels, handlers;
        for (auto& [name, w] : d.layout.labels)
            labels << QString::fromStdString(name);
        for (auto& [name, w] : d.layout.images)
            images << QString::fromStdString(name);
        for (auto& [name, w] : d.layout.panels)
            shownPanels << QString::fromStdString(name);
        for (auto& [name, h] : d.layout.handlers)
            handlers << QString::fromStdString(name);
        // The names were collected in the order the layout's containers give them, so the expected
        // lists are sorted before they are compared.
        QStringList expectedLabels
            = QStringList{"ServerStatusText", "BungeeVersionText", "OnlinePlayersText", "ServerIPText", "Header",
                  "ServerIPDownBar", "FreshnessPill", "FreshnessLine", "FreshnessKnown"}
            + statisticsLabels;
        expectedLabels.sort();
        QCOMPARE(labels, expectedLabels);
        QStringList expectedImages = buttonFields;
        expectedImages.sort();
        QCOMPARE(images, expectedImages);
        QStringList expectedPanels = panelFields;
        expectedPanels.sort();
        QCOMPARE(shownPanels, expectedPanels);
        QStringList expectedHandlers{"OnClickBurgerHideOrShowPanel"};
        for (const PanelEntry& p : brimwall::panels)
            expectedHandlers << QString::fromUtf8(p.handler.data(), qsizetype(p.handler.size()));
        expectedHandlers.sort();
        QCOMPARE(handlers, expectedHandlers);
        QStringList stateViews;
        for (auto& [name, w] : d.layout.stateViews)
            stateViews << QString::fromStdString(name);
        QCOMPARE(stateViews, (QStringList{"FreshnessState", "ServerState"}));
        QVERIFY(d.layout.animators.empty() && d.layout.inputs.empty());
    }

    void creationSetsNothing()
    {
        Dashboard d;
        // The Dashboard constructor has already run describe() and created(), so an empty journal
        // shows that neither writes a widget nor sends a request.
        QVERIFY(d.layout.journal.empty());
        QVERIFY(d.status().ActualPanel.empty());
        QCOMPARE(d.requests().count(), std::size_t(0));
    }

    // Whatever was pressed before, the one button in the selected tint (004D00DA) is the
    // one of the panel on show, and every other one is in the unselected tint (000000DA).
    void theSelectedTintFollowsThePanel_data()
    {
        QTest::addColumn<QStringList>("presses");
        QStringList everyPanel;
        for (const PanelEntry& p : brimwall::panels)
            everyPanel << QString::fromUtf8(p.handler.data(), qsizetype(p.handler.size()));
        QTest::newRow("the start-up alone") << QStringList{};
        QTest::newRow("away from home") << QStringList{"OnClickRankingButton"};
        QTest::newRow("away and back home") << QStringList{"OnClickGlobalStatsButton", "OnClickHomeButton"};
        QTest::newRow("every panel in turn") << everyPanel;
        QTest::newRow("the same panel twice") << QStringList{"OnClickAttackLogsButton", "OnClickAttackLogsButton"};
    }
    void theSelectedTintFollowsThePanel()
    {
        QFETCH(QStringList, presses);
        Dashboard d;
        d.start();
        // What is wrong after `step`, if anything.
        const auto wrong = [&](const QString& step) {
            const QStringList shown = shownPanels(d);
            const QStringList selected = selectedButtons(d);
            // The size is tested first, so first() has an element, and that element came from
            // panelFields, so indexOf() finds it. With RANKINGPANEL shown the index is 5, and the
            // one selected button has to be RankingButtonImage.
            if (shown.size() == 1 && selected == QStringList{buttonFields[panelFields.indexOf(shown.first())]})
                return QString();
            return step + ": shows " + shown.join(", ") + "; selected " + selected.join(", ");
        };
        QString fault = wrong("after the start-up");
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        for (const QString& press : presses) {
            d.layout.click(press.toStdString());
            fault = wrong("after " + press);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
    }

    void startUpResetsToHome()
    {
        Dashboard d;
        d.storeAddress("1.2.3.4:25565");
        d.start();
        QCOMPARE(shownPanels(d), QStringList{"HOMEPANEL"});
        // One write a panel: the start-up goes straight to the final state without showing a panel
        // and hiding it again.
        for (const auto& p : panelFields)
            QCOMPARE(d.layout.panel(p.toStdString()).writes, 1);
        QCOMPARE(selectedButtons(d), QStringList{"HomeButtonImage"});
        // The start-up stores HOME, not the panel's field name; the Home button stores HOMEPANEL
        // (see homeRightAfterStartUp).
        QCOMPARE(q(d.status().ActualPanel), QString("HOME"));
        QVERIFY(d.label("Header").history.empty());
        QVERIFY(!ServerStatus::BurgerOpened);
        QCOMPARE(d.label("ServerIPText").history, std::vector<Text>{u"1.2.3.4:25565"});
    }

    void startUpOrder()
    {
        Dashboard d;
        d.storeAddress("1.2.3.4:25565");
        d.start();
        // The state is unknown until a status reply says otherwise; the refresh runs up to
        // its status request before the panels are touched.
        const QStringList expected = QStringList{"ServerState.state=unknown", "ServerIPDownBar.text",
                                         "GET " + QString::fromStdString(statusUrl(u"1.2.3.4:25565"))}
            + QStringList{"HOMEPANEL.show", "SERVERSTATUSPANEL.hide", "ANTIBOTSTATUSPANEL.hide", "ATTACKLOGSPANEL.hide",
                "GLOBALSTATSPANEL.hide", "RANKINGPANEL.hide"}
            + writesOf(buttonFields, ".tint") + QStringList{"ServerIPText.text"};
        // Index 0 takes in the whole journal, as creation adds nothing to it. The GET can be
        // placed among the widget writes because JournalingHttp records requests in the layout's
        // own journal.
        QCOMPARE(journalSince(d.layout.journal, 0), expected);
        QCOMPARE(d.platform.time.scheduled(), std::size_t(1)); // the loop waits for its first tick
        QVERIFY(d.platform.log.lines.empty());
    }

    void startUpWithoutStoredAddress()
    {
        Dashboard d;
        d.start();
        // Exactly one entry: the label is written even when no address is stored, so it does not
        // keep whatever text the layout gave it.
        QCOMPARE(d.label("ServerIPText").history, std::vector<Text>{Text()});
    }

    void startUpFailure_data()
    {
        QTest::addColumn<QString>("unbound");
        QTest::addColumn<QString>("lastWrite"); // the journal's last entry before the failure
        QTest::addColumn<bool>("loopStarted");

        // The refresh's own failure stays inside it: the start-up carries on.
        QTest::newRow("bottom bar") << "ServerIPDownBar"
                                    << "ServerIPText.text" << true;
        // From here on the unbound field is one the start-up itself writes, after the refresh has
        // sent its request. The failure ends the start-up before the loop is scheduled.
        QTest::newRow("first panel") << "HOMEPANEL"
                                     << "GET" << false;
        QTest::newRow("last panel") << "RANKINGPANEL"
                                    << "GLOBALSTATSPANEL.hide" << false;
        QTest::newRow("first button") << "HomeButtonImage"
                                      << "RANKINGPANEL.hide" << false;
        QTest::newRow("last button") << "RankingButtonImage"
                                     << "GlobalStatsButtonImage.tint" << false;
        QTest::newRow("address label") << "ServerIPText"
                                       << "RankingButtonImage.tint" << false;
    }
    void startUpFailure()
    {
        QFETCH(QString, unbound);
        QFETCH(QString, lastWrite);
        QFETCH(bool, loopStarted);

        Dashboard d({unbound.toStdString()});
        d.storeAddress("1.2.3.4:25565");
        d.start(); // nothing escapes the start-up

        QVERIFY(!d.layout.journal.empty());
        QVERIFY(QString::fromStdString(d.layout.journal.back()).startsWith(lastWrite));
        QCOMPARE(d.platform.log.lines.size(), std::size_t(1));
        QVERIFY(q(d.platform.log.lines[0]).contains(unbound));
        // These hold even with the first panel unbound, so neither waits for the panel writes to
        // succeed.
        QCOMPARE(q(d.status().ActualPanel), QString("HOME"));
        QVERIFY(!ServerStatus::BurgerOpened);
        QCOMPARE(d.platform.time.scheduled(), std::size_t(loopStarted ? 1 : 0));

        // The refresh that failed at its first step sent no status request.
        QCOMPARE(d.requests().count(), std::size_t(unbound == "ServerIPDownBar" ? 0 : 1));

        const auto mark = d.layout.journal.size();
        // Ten seconds hold two of the loop's 5-second ticks, hence the two address writes expected
        // below; without the loop nothing may be written.
        d.platform.time.advance(10);
        if (loopStarted) // each tick's refresh fails at the bar again; the tick still shows the address
            QCOMPARE(journalSince(d.layout.journal, mark), (QStringList{"ServerIPText.text", "ServerIPText.text"}));
        else
            QCOMPARE(journalSince(d.layout.journal, mark), QStringList{});
    }

    void panelHandlers_data()
    {
        QTest::addColumn<QString>("before"); // a handler run first, or empty
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("actualPanel");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("button");

        struct Row {
            QString handler;
            const char* panel;
            QString header;
            const char* button;
        };
        std::vector<Row> rows;
        for (const PanelEntry& p : brimwall::panels)
            rows.push_back({QString::fromUtf8(p.handler.data(), qsizetype(p.handler.size())), p.panel,
                QString::fromStdU16String(std::u16string(p.header)), p.buttonImage});
        for (const Row& r : rows) {
            // An empty `before` leaves the start-up as the state the press meets; the other two
            // first put the dashboard on the last and the second panel of the table.
            for (const char* before : {"", "OnClickRankingButton", "OnClickServerStatusButton"}) {
                const QString tag = QString(r.handler) + (*before ? QString(" after ") + before : " after start-up");
                // The panel name goes in twice: as the value of ActualPanel and as the one panel
                // shown.
                QTest::newRow(tag.toUtf8())
                    << QString(before) << r.handler << r.panel << r.panel << r.header << r.button;
            }
            QTest::newRow((QString(r.handler) + " twice").toUtf8())
                << r.handler << r.handler << r.panel << r.panel << r.header << r.button;
        }
    }
    void panelHandlers()
    {
        QFETCH(QString, before);
        QFETCH(QString, handler);
        QFETCH(QString, actualPanel);
        QFETCH(QString, panel);
        QFETCH(QString, header);
        QFETCH(QString, button);

        Dashboard d;
        d.storeAddress("1.2.3.4:25565");
        d.start();
        if (!before.isEmpty())
            d.layout.click(before.toStdString());
        // Taken after `before` has run, so that only the writes and requests of the press under
        // test are compared.
        const auto mark = d.layout.journal.size();
        const auto requests = d.requests().count();
        d.layout.click(handler.toStdString());

        QCOMPARE(q(d.status().ActualPanel), actualPanel);
        QCOMPARE(shownPanels(d), QStringList{panel});
        QCOMPARE(q(d.label("Header").text), header);
        QCOMPARE(selectedButtons(d), QStringList{button});
        // Panels in order, then the header, then the buttons in order; nothing else.
        QStringList expected;
        for (const auto& p : panelFields)
            expected << p + (p == panel ? ".show" : ".hide");
        expected << "Header.text";
        expected += writesOf(buttonFields, ".tint");
        QCOMPARE(journalSince(d.layout.journal, mark), expected);
        QCOMPARE(d.requests().count(), requests);
        QVERIFY(ServerStatus::BurgerOpened == false); // cleared by the start-up, left alone since
    }

    void handlersLeaveBurgerFlagAlone()
    {
        Dashboard d;
        d.start();
        // Set after the start-up, which would clear it.
        ServerStatus::BurgerOpened = true;
        for (const auto& h : {"OnClickHomeButton", "OnClickRankingButton", "OnClickBurgerHideOrShowPanel"})
            d.layout.click(h);
        QVERIFY(ServerStatus::BurgerOpened);
    }

    // The start-up already shows the home panel but stores HOME and writes no header. The press
    // changes the stored name to HOMEPANEL and fills in the header, although the panel and the
    // selected button stay the same.
    void homeRightAfterStartUp()
    {
        Dashboard d;
        d.start();
        QCOMPARE(q(d.status().ActualPanel), QString("HOME"));
        d.layout.click("OnClickHomeButton");
        QCOMPARE(q(d.status().ActualPanel), QString("HOMEPANEL"));
        QCOMPARE(q(d.label("Header").text), QString("HOME"));
        QCOMPARE(shownPanels(d), QStringList{"HOMEPANEL"});
        QCOMPARE(selectedButtons(d), QStringList{"HomeButtonImage"});
    }

    void burgerPanelHandlerChangesNothing()
    {
        Dashboard d;
        d.start();
        // Leaves home first, so that a handler that fell back to the home panel would be noticed.
        d.layout.click("OnClickGlobalStatsButton");
        const auto mark = d.layout.journal.size();
        d.layout.click("OnClickBurgerHideOrShowPanel");
        QCOMPARE(journalSince(d.layout.journal, mark), QStringList{});
        QCOMPARE(q(d.status().ActualPanel), QString("GLOBALSTATSPANEL"));
    }

    // The writes run through panels, header and buttons, so the last entry is the one just before
    // the unbound field. With the header missing that is RANKINGPANEL.show, because the pressed
    // button's panel is also the last in the table.
    void handlerStopsAtUnboundWidget_data()
    {
        QTest::addColumn<QString>("unbound");
        QTest::addColumn<QString>("lastWrite");

        QTest::newRow("a panel") << "ATTACKLOGSPANEL"
                                 << "ANTIBOTSTATUSPANEL.hide";
        QTest::newRow("the header") << "Header"
                                    << "RANKINGPANEL.show";
        QTest::newRow("a button") << "GlobalStatsButtonImage"
                                  << "AttackLogsButtonImage.tint";
    }
    // Calls the handler directly on a dashboard that was not started. The start-up keeps its
    // failures in and logs them, whereas here the exception has to reach the caller.
    void handlerStopsAtUnboundWidget()
    {
        QFETCH(QString, unbound);
        QFETCH(QString, lastWrite);

        Dashboard d({unbound.toStdString()});
        d.status().ActualPanel = u"HOME";
        QVERIFY_THROWS_EXCEPTION(UnboundFieldError, d.status().OnClickRankingButton());
        QCOMPARE(QString::fromStdString(d.layout.journal.back()), lastWrite);
        // ActualPanel is set before the write that fails and is not put back, so after a failure
        // it can name a panel while the widgets are only partly changed.
        QCOMPARE(q(d.status().ActualPanel), QString("RANKINGPANEL"));
    }
};

QTEST_APPLESS_MAIN(NavigationTest)
#include "tst_navigation.moc"
