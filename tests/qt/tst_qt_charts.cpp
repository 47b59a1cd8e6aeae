// The chart components (qml/components/TrendChart.qml, Sparkline.qml, RangeBar.qml,
// AttackList.qml) in a layout of their own, bound to HistoryCharts through the layout
// binder as the scene host binds them, over a seeded history file, in an offscreen window
// with the software scene graph (the one this machine renders with): what they draw, the
// range buttons by mouse and keyboard, the attack list and its empty state, and no frame
// while nothing changes. Screenshots go to build/screenshots/.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QtTest>

#include "TestPlatform.h"
#include "charts/HistoryCharts.h"
#include "protocol/StoredKeys.h"
#include "qt/scene/QmlBinder.h"
#include "support/QuickInput.h"

#include <cmath>
#include <map>
#include <memory>

using namespace brimwall;
using namespace brimwall::qt;
using namespace brimwall::testing;
using namespace std::chrono;

namespace {

const Text address = u"1.2.3.4:25565";

// 10 March 2026 14:07:00 UTC, 15:07 in Paris.
HistoryTime stageNow()
{
    FakeClock c;
    c.setUtc(2026, 3, 10, 14, 7, 0);
    return c.now;
}

struct Attack {
    HistoryTime start;
    seconds length;
    std::int64_t blocked;
    std::int64_t peak;
    bool ongoing = false;
};

std::vector<Attack> stageAttacks(HistoryTime now)
{
    return {
        {now - days(5) + hours(3), minutes(18), 2400, 420},
        {now - hours(26), minutes(6), 380, 150},
        {now - hours(9), minutes(3), 95, 60},
        {now - minutes(48), minutes(4), 240, 130},
        {now - minutes(6), minutes(6), 510, 240, true},
    };
}

// A month of a server: players following the day with some noise, dipping in attacks; a
// blacklist that creeps up and jumps in them. One sample every two minutes, every five
// seconds for the last two hours; the app was closed for three hours two days ago and for
// six minutes twenty-five minutes ago.
void seedStage(HistoryStore& store, HistoryTime now)
{
    const std::vector<Attack> attacks = stageAttacks(now);
    const HistoryTime start = now - days(30);
    std::uint32_t noise = 12345;
    const auto next = [&noise] {
        noise = noise * 1103515245u + 12345u;
        return static_cast<int>((noise >> 16) % 7) - 3;
    };
    const auto record = [&](HistoryTime t) {
        if ((t > now - days(2) - hours(5) && t < now - days(2) - hours(2))
            || (t > now - minutes(25) && t < now - minutes(19)))
            return;
        const double hourOfDay = duration<double, std::ratio<3600>>(t - floor<days>(t)).count();
        double players = 38 + 24 * std::sin((hourOfDay - 13) / 24 * 2 * M_PI) + next();
        std::int64_t blacklisted = 12'000 + duration_cast<hours>(t - start).count() / 2;
        for (const Attack& a : attacks) {
            const HistoryTime end = a.start + a.length;
            if (t >= end)
                blacklisted += a.blocked;
            else if (t >= a.start) {
                const double done = duration<double>(t - a.start) / duration<double>(a.length);
                blacklisted += static_cast<std::int64_t>(a.blocked * done);
                players *= 0.55;
            }
        }
        HistorySample s;
        s.time = t;
        s.online = true;
        s.playersOnline = std::max<std::int64_t>(0, std::llround(players));
        s.playersMax = 120;
        s.blacklisted = blacklisted;
        store.recordSample(address, s);
    };
    for (HistoryTime t = start; t < now - hours(2); t += minutes(2))
        record(t);
    for (HistoryTime t = now - hours(2); t <= now; t += seconds(5))
        record(t);
    for (const Attack& a : attacks) {
        AttackRecord r;
        r.start = a.start;
        r.lastGrowth = r.lastSample = a.start + a.length;
        if (!a.ongoing)
            r.end = a.start + a.length;
        r.blocked = a.blocked;
        r.peakRate = a.peak;
        store.saveAttack(address, r);
    }
}

QString layoutFile() { return QStringLiteral(BRIMWALL_TEST_LAYOUTS "/ChartsLayout.qml"); }

// The layout in a window, bound to the charts over a history file.
struct Stage {
    TestPlatform platform;
    storage::SqliteHistoryStore history;
    Services services{
        platform.store, platform.http, platform.scenes, platform.log, platform.clock, platform.time, history};
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    std::unique_ptr<QmlBinder> binder;
    std::unique_ptr<charts::HistoryCharts> charts;
    QStringList errors;
    QString loadError;

    explicit Stage(const QString& file) : history(QFile::encodeName(file).toStdString(), platform.log, platform.clock)
    {
        platform.store.values[keys::serverIp] = address;
        platform.clock.now = stageNow();
        platform.clock.zone = "Europe/Paris";
    }
    ~Stage()
    {
        if (binder)
            binder->disconnectButtons();
        charts.reset();
    }

    bool start()
    {
        // Where the module's own files are, so that the layout's `import Brimwall` finds them.
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine, QUrl::fromLocalFile(layoutFile()));
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!root) {
            loadError = component.errorString();
            return false;
        }
        window.resize(390, 844);
        root->setParentItem(window.contentItem());
        binder = std::make_unique<QmlBinder>(root.get(), [this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                errors << QString::fromUtf8(x.what());
            }
        });
        charts = std::make_unique<charts::HistoryCharts>(services);
        charts->describe(*binder);
        binder->connectButtons();
        charts->created();
        charts->started();
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }

    QQuickItem* item(const char* name) { return root->findChild<QQuickItem*>(QString::fromLatin1(name)); }
    QVariantMap chart(const char* name) { return item(name)->property("chart").toMap(); }
    // The range button of one chart's bar.
    QQuickItem* rangeButton(const char* chartName, const QString& handler)
    {
        return buttonFor(item(chartName), QStringList{handler});
    }
    void setPage(const char* page) { root->setProperty("page", QString::fromLatin1(page)); }
};

bool near(const QColor& a, const QColor& b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class TestQtCharts : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString seeded;

private slots:
    void initTestCase()
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        QVERIFY(dir.isValid());
        seeded = dir.filePath(QStringLiteral("history.sqlite"));
        RecordingLog log;
        FakeClock clock;
        storage::SqliteHistoryStore store(QFile::encodeName(seeded).toStdString(), log, clock);
        seedStage(store, stageNow());
        QVERIFY2(log.lines.empty(), qPrintable(log.qlines().join('\n')));
    }

    void bindsCompletelyAndDraws()
    {
        Stage stage(seeded);
        QVERIFY2(stage.start(), qPrintable(stage.loadError));
        QVERIFY2(stage.binder->report().clean(), qPrintable(stage.binder->report().summary()));
        for (const char* name : {"PlayersChart", "PlayersSparkline", "BlacklistChart"}) {
            const QVariantMap chart = stage.chart(name);
            QCOMPARE(chart.value("range").toString(), QStringLiteral("24h"));
            QVERIFY2(!chart.value("lines").toList().isEmpty(), name);
        }
        QVERIFY(stage.errors.isEmpty());
    }

    void rangeButtonsByMouse_data()
    {
        QTest::addColumn<QString>("startOn");
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("range");
        QTest::newRow("1 h") << "24h"
                             << "OnClickRange1h"
                             << "1h";
        QTest::newRow("24 h") << "1h"
                              << "OnClickRange24h"
                              << "24h";
        QTest::newRow("7 d") << "24h"
                             << "OnClickRange7d"
                             << "7d";
        QTest::newRow("30 d") << "24h"
                              << "OnClickRange30d"
                              << "30d";
    }
    void rangeButtonsByMouse()
    {
        QFETCH(QString, startOn);
        QFETCH(QString, handler);
        QFETCH(QString, range);
        Stage stage(seeded);
        stage.platform.store.values[keys::chartRange] = t(startOn);
        QVERIFY2(stage.start(), qPrintable(stage.loadError));
        QCOMPARE(stage.chart("PlayersChart").value("range").toString(), startOn);

        // The players chart's bar; the blacklist chart's follows, as every chart shows one range.
        QQuickItem* button = stage.rangeButton("PlayersChart", handler);
        QVERIFY(button);
        QVERIFY(button->width() >= 44 && button->height() >= 44);
        clickItem(&stage.window, button);
        for (const char* name : {"PlayersChart", "PlayersSparkline", "BlacklistChart"})
            QCOMPARE(stage.chart(name).value("range").toString(), range);
        QCOMPARE(q(stage.platform.store.get(keys::chartRange)), range);
        QTRY_VERIFY(stage.rangeButton("BlacklistChart", handler)->property("current").toBool());
        QVERIFY(!stage.rangeButton("BlacklistChart", "OnClickRange" + startOn)->property("current").toBool());

        const QString shot = saveScreenshot(&stage.window, "chart-" + range);
        QVERIFY(!shot.isEmpty());
        qInfo().noquote() << "screenshot:" << shot;
        QVERIFY(stage.errors.isEmpty());
    }

    void rangeButtonsByKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void rangeButtonsByKeyboard()
    {
        QFETCH(int, key);
        Stage stage(seeded);
        QVERIFY2(stage.start(), qPrintable(stage.loadError));
        QQuickItem* button = stage.rangeButton("BlacklistChart", QStringLiteral("OnClickRange7d"));
        QVERIFY(button);
        // Tab moves through the buttons in order; the bar has no other stop.
        for (int i = 0; i < 12 && !button->hasActiveFocus(); ++i)
            QTest::keyClick(&stage.window, Qt::Key_Tab);
        QVERIFY(button->hasActiveFocus());
        QTest::keyClick(&stage.window, Qt::Key(key));
        QCOMPARE(stage.chart("BlacklistChart").value("range").toString(), QStringLiteral("7d"));
        QCOMPARE(stage.chart("PlayersChart").value("range").toString(), QStringLiteral("7d"));
    }

    // The 1-hour chart as drawn: the line breaks where the app was closed, and only there.
    void theDrawnLineBreaksAtTheGap()
    {
        Stage stage(seeded);
        stage.platform.store.values[keys::chartRange] = u"1h";
        QVERIFY2(stage.start(), qPrintable(stage.loadError));
        const QVariantMap chart = stage.chart("PlayersChart");
        QCOMPARE(chart.value("lines").toList().size(), 2);

        // What the line's PathMultiline was given.
        QQuickItem* players = stage.item("PlayersChart");
        QList<QObject*> multilines;
        for (QObject* o : players->findChildren<QObject*>())
            if (o->inherits("QQuickPathMultiline"))
                multilines << o;
        QCOMPARE(multilines.size(), 2); // the band, then the line
        QCOMPARE(multilines[1]->property("paths").toList().size(), 2);

        // In the picture: no line colour in the column of the gap (22 minutes ago), some in
        // a column where there were samples (10 minutes ago).
        QTRY_VERIFY(stage.window.isExposed());
        const QImage image = stage.window.grabWindow();
        QQuickItem* plot = nullptr;
        for (QQuickItem* i : players->findChildren<QQuickItem*>())
            if (i->clip())
                plot = i;
        QVERIFY(plot);
        const QRectF area = plot->mapRectToScene(QRectF(0, 0, plot->width(), plot->height()));
        const QColor line = players->property("lineColor").value<QColor>();
        const auto lineIn = [&](double minutesAgo) {
            const int x = qRound(area.left() + area.width() * (1 - minutesAgo / 60));
            int found = 0;
            for (int y = int(area.top()); y < int(area.bottom()); ++y)
                found += near(image.pixelColor(x, y), line);
            return found;
        };
        QCOMPARE(lineIn(22), 0);
        QVERIFY(lineIn(10) > 0);
        QVERIFY(lineIn(40) > 0);
    }

    void attackList()
    {
        Stage stage(seeded);
        QVERIFY2(stage.start(), qPrintable(stage.loadError));
        stage.setPage("attacks");
        QQuickItem* list = stage.item("AttackList");
        auto* model = qvariant_cast<QAbstractItemModel*>(list->property("model"));
        QVERIFY(model);
        QCOMPARE(model->rowCount(), 5);
        QCOMPARE(list->property("count").toInt(), 5);
        QVERIFY(!list->property("empty").toBool());
        QVERIFY(!stage.item("attacksEmpty")->isVisible());
        const QHash<int, QByteArray> roles = model->roleNames();
        const auto role = [&](const char* name) { return roles.key(name); };
        QStringList rows;
        for (int i = 0; i < model->rowCount(); ++i) {
            const QModelIndex at = model->index(i, 0);
            rows << QStringList{at.data(role("start")).toString(), at.data(role("duration")).toString(),
                at.data(role("size")).toString(), at.data(role("peakRate")).toString(),
                at.data(role("live")).toBool() ? "live" : "over"}
                        .join(" | ");
        }
        QCOMPARE(rows,
            (QStringList{"10 Mar, 15:01 | 6m | 510 IPs | 240 IPs/min | live",
                "10 Mar, 14:19 | 4m | 240 IPs | 130 IPs/min | over", "10 Mar, 06:07 | 3m | 95 IPs | 60 IPs/min | over",
                "9 Mar, 13:07 | 6m | 380 IPs | 150 IPs/min | over",
                "5 Mar, 18:07 | 18m | 2,400 IPs | 420 IPs/min | over"}));
        QCOMPARE(model->index(4, 0).data(role("share")).toDouble(), 1.0);

        const QString shot = saveScreenshot(&stage.window, QStringLiteral("attack-logs"));
        QVERIFY(!shot.isEmpty());
        qInfo().noquote() << "screenshot:" << shot;

        // The ongoing attack grows: its own row changes, the others stay.
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        AttackRecord open = *stage.history.openAttack(address);
        open.blocked += 90;
        open.lastSample += seconds(5);
        QVERIFY(stage.history.saveAttack(address, open));
        stage.platform.clock.now += seconds(5);
        stage.charts->refreshCompleted(RefreshResult{});
        QCOMPARE(reset.count(), 0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 0);
        QCOMPARE(model->index(0, 0).data(role("size")).toString(), QStringLiteral("600 IPs"));
    }

    void noAttacksKeepThePanelsEmptyState()
    {
        Stage stage(seeded);
        stage.platform.store.values[keys::serverIp] = u"9.9.9.9:25565";
        QVERIFY2(stage.start(), qPrintable(stage.loadError));
        stage.setPage("attacks");
        QQuickItem* list = stage.item("AttackList");
        QVERIFY(list->property("empty").toBool());
        QVERIFY(!list->isVisible());
        QVERIFY(stage.item("attacksEmpty")->isVisible());
        stage.setPage("charts");
        QVERIFY(stage.chart("PlayersChart").value("empty").toBool());
    }

    // Nothing in the charts moves by itself: an idle window draws no frame until the next
    // chart comes, which draws.
    void anIdleWindowDrawsNothing()
    {
        Stage stage(seeded);
        QVERIFY2(stage.start(), qPrintable(stage.loadError));
        int frames = 0;
        connect(
            &stage.window, &QQuickWindow::afterRendering, this, [&frames] { ++frames; }, Qt::DirectConnection);
        // Whatever the start asked for is drawn first.
        QTRY_VERIFY_WITH_TIMEOUT(frames > 0 || stage.window.isExposed(), 5000);
        int before = -1;
        QTRY_VERIFY_WITH_TIMEOUT(std::exchange(before, frames) == frames, 5000);

        frames = 0;
        QTest::qWait(1200);
        QCOMPARE(frames, 0);

        stage.platform.clock.now += seconds(5);
        stage.charts->refreshCompleted(RefreshResult{});
        QTRY_VERIFY(frames > 0);
    }

    // Only an item with a `property var` of the right name serves a chart or the list.
    void wrongKindsStayUnbound()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
Item {
    Rectangle { objectName: "PlayersChart" }
    Item { objectName: "BlacklistChart"; property int chart }
    Item { objectName: "PlayersSparkline"; property var chart }
    Text { objectName: "AttackList" }
}
)",
            QUrl(QStringLiteral("file:///layout/Wrong.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        TestPlatform platform;
        charts::HistoryCharts charts(platform.services);
        QmlBinder binder(root.get(), {});
        charts.describe(binder);
        QStringList wrong;
        for (const QString& entry : binder.report().wrongKind)
            wrong << entry.section(' ', 0, 0);
        QCOMPARE(wrong, (QStringList{"PlayersChart", "BlacklistChart", "AttackList"}));
        QVERIFY(charts.PlayersSparkline.isBound());
        QVERIFY(!charts.PlayersChart.isBound() && !charts.BlacklistChart.isBound() && !charts.AttackList.isBound());
    }
};

QTEST_MAIN(TestQtCharts)
#include "tst_qt_charts.moc"
