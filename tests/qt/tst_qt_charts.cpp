// The chart components (qml/components/TrendChart.qml, Sparkline.qml, RangeBar.qml,
// AttackList.qml) in a layout of their own, bound to HistoryCharts through the layout
// binder as the scene host binds them, over a seeded history file, in an offscreen window
// with the software scene graph (the one this machine renders with): what they draw, the
// range buttons by mouse and keyboard, the attack list and its empty state, no frame
// while nothing changes, and the attack spans kept in place as the range moves on.
// Screenshots go to build/screenshots/.
#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QtGui/private/qwindow_p.h>
#include <QtQuick/private/qquickwindow_p.h>
#include <QtTest>

#include "TestPlatform.h"
#include "charts/ChartBuilder.h"
#include "charts/HistoryCharts.h"
#include "protocol/StoredKeys.h"
#include "qt/scene/QmlBinder.h"
#include "qt/scene/QmlCharts.h"
#include "qt/scene/QmlPaintedPaths.h"
#include "support/QuickInput.h"

#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <set>

using namespace brimwall;
using namespace brimwall::qt;
using namespace brimwall::testing;
using namespace std::chrono;

namespace {

// A refresh that found the server online, as the charts are told of it.
RefreshResult onlineRefresh()
{
    RefreshResult result;
    result.online = true;
    return result;
}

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

// An attack as a chart's fixture gives it: its start and length in minutes, counted from
// the instant the first chart was drawn (negative: before it); no length while it goes on.
struct Shade {
    int start;
    std::optional<int> length;
};
using Shades = std::vector<Shade>;

// One TrendChart served by its adapter, charts made by the app's own builder.
struct SpanStage {
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> chart;
    std::unique_ptr<QmlChartView> view;
    charts::LocalTime time{"Europe/Paris"};
    charts::Figures figures;
    QString loadError;

    bool start()
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(
            "import Brimwall\nTrendChart { width: 358 }", QUrl(QStringLiteral("file:///layout/Span.qml")));
        chart.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!chart) {
            loadError = component.errorString();
            return false;
        }
        window.resize(390, 400);
        chart->setParentItem(window.contentItem());
        view = std::make_unique<QmlChartView>("PlayersChart", chart.get());
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }

    static ChartData make(charts::ChartRange range, HistoryTime now, const Shades& shades, HistoryTime t0,
        const charts::ChartTexts& texts)
    {
        std::vector<AttackRecord> attacks;
        for (const Shade& s : shades) {
            AttackRecord a;
            a.start = t0 + minutes(s.start);
            if (s.length)
                a.end = a.start + minutes(*s.length);
            attacks.push_back(a);
        }
        const charts::RangeEntry& entry = charts::entryOf(range);
        return charts::buildChart(Series{}, attacks, now - entry.span, now, entry, charts::Baseline::zero, texts);
    }
    ChartData draw(charts::ChartRange range, HistoryTime now, const Shades& shades, HistoryTime t0)
    {
        ChartData data = make(range, now, shades, t0, {time, figures});
        view->setChart(data);
        return data;
    }

    QAbstractItemModel* model() const
    {
        return qobject_cast<QAbstractItemModel*>(chart->property("chart").toMap().value("spans").value<QObject*>());
    }
    QObject* repeater() const
    {
        for (QObject* o : chart->findChildren<QObject*>())
            if (o->inherits("QQuickRepeater") && o->property("model").value<QObject*>() == model())
                return o;
        return nullptr;
    }
    // The spans' items, in the model's order.
    std::vector<QQuickItem*> items() const
    {
        std::vector<QQuickItem*> out;
        QObject* r = repeater();
        for (int i = 0; r && i < r->property("count").toInt(); ++i) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(r, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
            out.push_back(item);
        }
        return out;
    }
};

// The rows a model's signals named: inserted and changed ones by their new place, removed
// ones by their old place.
struct ModelChanges {
    QList<int> inserted, removed, changed;
    int resets = 0;

    explicit ModelChanges(QAbstractItemModel* model)
    {
        const auto rows = [](QList<int>& into) {
            return [&into](const QModelIndex&, int first, int last) {
                for (int i = first; i <= last; ++i)
                    into << i;
            };
        };
        QObject::connect(model, &QAbstractItemModel::rowsInserted, model, rows(inserted));
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, model, rows(removed));
        QObject::connect(
            model, &QAbstractItemModel::dataChanged, model, [this](const QModelIndex& first, const QModelIndex& last) {
                for (int i = first.row(); i <= last.row(); ++i)
                    changed << i;
            });
        QObject::connect(model, &QAbstractItemModel::modelReset, model, [this] { ++resets; });
        QObject::connect(model, &QAbstractItemModel::layoutChanged, model, [this] { ++resets; });
    }
};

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
        settle();
        auto swapped = std::make_shared<std::atomic<bool>>(false);
        QObject::connect(
            &window, &QQuickWindow::frameSwapped, &window, [swapped] { *swapped = true; },
            static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::SingleShotConnection));
        window.show();
        if (!QTest::qWaitForWindowExposed(&window) || !QTest::qWaitFor([&] { return swapped->load(); }, 5000))
            return false;
        // As the scene host runs it once the first frame is swapped.
        charts->shown();
        settle();
        return true;
    }
    // The charts' reads answered, and their drawings done.
    void settle() { history.runReads(); }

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

Q_DECLARE_METATYPE(Shades)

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
            // Kept whole in QML: a script array of points would be made and read back.
            QCOMPARE(chart.value("lines").metaType(), QMetaType::fromType<PaintedPolygons>());
            QCOMPARE(chart.value("bands").metaType(), QMetaType::fromType<PaintedPolygons>());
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
        stage.settle();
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
        stage.settle();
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

        // What the painted line was given.
        QQuickItem* players = stage.item("PlayersChart");
        const auto painted = players->findChildren<QmlPaintedSparkline*>();
        QCOMPARE(painted.size(), 1);
        QCOMPARE(painted.front()->lines().value<QList<QPolygonF>>().size(), 2);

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
        stage.charts->refreshCompleted(onlineRefresh());
        stage.settle();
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
        std::atomic<int> frames = 0;
        connect(
            &stage.window, &QQuickWindow::afterRendering, this, [&frames] { ++frames; }, Qt::DirectConnection);
        // The start is over (shown, its reads answered); what it changed is drawn once the
        // window, by its own account, has no frame asked for and no item left to polish or to
        // bring to its scene.
        QQuickWindowPrivate* window = QQuickWindowPrivate::get(&stage.window);
        QTRY_VERIFY(!QWindowPrivate::get(&stage.window)->updateRequestPending && !window->dirtyItemList
            && window->itemsToPolish.isEmpty());

        // Idle: nothing is drawn across turns of the event loop that give any update asked
        // for its frame (a window's update request is a timer's turn away).
        frames = 0;
        int turns = 0;
        QTimer turn;
        connect(&turn, &QTimer::timeout, this, [&turns] { ++turns; });
        turn.start(20);
        QTRY_VERIFY_WITH_TIMEOUT(turns >= 30 || frames > 0, 60000);
        turn.stop();
        QCOMPARE(frames.load(), 0);

        stage.platform.clock.now += seconds(5);
        stage.charts->refreshCompleted(onlineRefresh());
        stage.settle();
        QTRY_VERIFY(frames > 0);
    }

    // The spans as a model: a refresh changes only the rows whose span changed, keeps every
    // other row and its item, and the items are drawn where the chart's own x puts them.
    void spansChangeOnlyWhereTheyChanged_data()
    {
        QTest::addColumn<int>("rangeBefore");
        QTest::addColumn<int>("rangeAfter");
        QTest::addColumn<int>("advance"); // seconds
        QTest::addColumn<Shades>("before");
        QTest::addColumn<Shades>("after");
        QTest::addColumn<QList<int>>("inserted");
        QTest::addColumn<QList<int>>("removed");
        QTest::addColumn<QList<int>>("changed");
        const int month = int(charts::ChartRange::month), week = int(charts::ChartRange::week);
        const int day = 24 * 60;
        const Shade a{-20 * day, 30}, b{-10 * day, 60}, c{-2 * day, 15}, open{-20, std::nullopt};
        const Shades three{a, b, c};
        QTest::newRow("the range moves on")
            << month << month << 5 << three << three << QList<int>{} << QList<int>{} << QList<int>{};
        QTest::newRow("a day on") << month << month << 86400 << three << three << QList<int>{} << QList<int>{}
                                  << QList<int>{};
        QTest::newRow("an ongoing attack grows: only its end")
            << month << month << 5 << Shades{a, b, open} << Shades{a, b, open} << QList<int>{} << QList<int>{}
            << QList<int>{2};
        QTest::newRow("an attack closes") << month << month << 5 << Shades{a, b, open} << Shades{a, b, {-20, 19}}
                                          << QList<int>{} << QList<int>{} << QList<int>{2};
        QTest::newRow("a closed attack ends later") << month << month << 5 << three << Shades{a, {-10 * day, 75}, c}
                                                    << QList<int>{} << QList<int>{} << QList<int>{1};
        QTest::newRow("a new attack") << month << month << 5 << three << Shades{a, b, c, {0, std::nullopt}}
                                      << QList<int>{3} << QList<int>{} << QList<int>{};
        QTest::newRow("one removed in the middle")
            << month << month << 5 << three << Shades{a, c} << QList<int>{} << QList<int>{1} << QList<int>{};
        QTest::newRow("two new ones among them")
            << month << month << 5 << Shades{a, c} << Shades{a, b, {-5 * day, 5}, c} << QList<int>{1, 2} << QList<int>{}
            << QList<int>{};
        // Across the range's start: shaded from the chart's left edge.
        const Shade crossing{-30 * day - 60, 120}, starting{-30 * day + 30, 120};
        QTest::newRow("the oldest leaves the range")
            << month << month << 7200 << Shades{crossing, b, c} << Shades{crossing, b, c} << QList<int>{}
            << QList<int>{0} << QList<int>{};
        QTest::newRow("one comes to cross the range's start")
            << month << month << 3600 << Shades{starting, b, c} << Shades{starting, b, c} << QList<int>{}
            << QList<int>{} << QList<int>{0};
        QTest::newRow("the month for the week")
            << month << week << 0 << three << three << QList<int>{} << QList<int>{1, 2} << QList<int>{0};
        QTest::newRow("the week for the month")
            << week << month << 0 << three << three << QList<int>{1, 2} << QList<int>{} << QList<int>{0};
        QTest::newRow("the last one gone")
            << month << month << 5 << Shades{c} << Shades{} << QList<int>{} << QList<int>{0} << QList<int>{};
    }
    void spansChangeOnlyWhereTheyChanged()
    {
        QFETCH(int, rangeBefore);
        QFETCH(int, rangeAfter);
        QFETCH(int, advance);
        QFETCH(Shades, before);
        QFETCH(Shades, after);
        QFETCH(QList<int>, inserted);
        QFETCH(QList<int>, removed);
        QFETCH(QList<int>, changed);
        SpanStage stage;
        QVERIFY2(stage.start(), qPrintable(stage.loadError));
        const HistoryTime t0 = stageNow();
        stage.draw(charts::ChartRange(rangeBefore), t0, before, t0);
        QAbstractItemModel* model = stage.model();
        QVERIFY(model);
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const std::vector<QQuickItem*> itemsBefore = stage.items();
        QCOMPARE(itemsBefore.size(), std::size_t(model->rowCount()));

        ModelChanges changes(model);
        const ChartData drawn = stage.draw(charts::ChartRange(rangeAfter), t0 + seconds(advance), after, t0);
        QCOMPARE(stage.model(), model);
        QCOMPARE(changes.resets, 0);
        QCOMPARE(changes.inserted, inserted);
        QCOMPARE(changes.removed, removed);
        QCOMPARE(changes.changed, changed);

        // Drawn as the chart's x put them, by items that stayed but for the new rows.
        const std::vector<QQuickItem*> items = stage.items();
        QCOMPARE(items.size(), drawn.spans.size());
        const std::set<QQuickItem*> old(itemsBefore.begin(), itemsBefore.end());
        QCOMPARE(int(std::count_if(items.begin(), items.end(), [&](QQuickItem* i) { return !old.count(i); })),
            int(inserted.size()));
        QQuickItem* plot = items.empty() ? nullptr : items.front()->parentItem()->parentItem();
        for (std::size_t i = 0; i < items.size(); ++i) {
            const ChartSpan& span = drawn.spans[i];
            const double x = items[i]->mapToItem(plot, QPointF(0, 0)).x();
            QVERIFY2(std::abs(x - span.from * plot->width()) < 1e-6, qPrintable(QString::number(i)));
            QVERIFY(std::abs(items[i]->width() - std::max(2.0, (span.to - span.from) * plot->width())) < 1e-6);
            QCOMPARE(items[i]->property("ongoing").toBool(), span.ongoing);
        }
    }

    // A chart that does not show makes no items for its spans, whatever it is given; once
    // it shows, it makes them, where the chart's x puts them.
    void aHiddenChartMakesNoSpans()
    {
        SpanStage stage;
        QVERIFY2(stage.start(), qPrintable(stage.loadError));
        const HistoryTime t0 = stageNow();
        const int day = 24 * 60;
        const Shades three{{-20 * day, 30}, {-10 * day, 60}, {-2 * day, 15}};
        stage.draw(charts::ChartRange::month, t0, three, t0);
        QCOMPARE(stage.items().size(), std::size_t(3));
        stage.chart->setVisible(false);
        QVERIFY(stage.items().empty());
        const ChartData drawn = stage.draw(charts::ChartRange::week, t0 + seconds(5), three, t0);
        QVERIFY(stage.items().empty());
        stage.chart->setVisible(true);
        const std::vector<QQuickItem*> items = stage.items();
        QCOMPARE(items.size(), drawn.spans.size());
        QQuickItem* plot = items.front()->parentItem()->parentItem();
        for (std::size_t i = 0; i < items.size(); ++i)
            QVERIFY(
                std::abs(items[i]->mapToItem(plot, QPointF(0, 0)).x() - drawn.spans[i].from * plot->width()) < 1e-6);
    }

    // A chart kept through refreshes draws exactly what a chart drawn anew at the same
    // moment draws, its spans included, the span model's frame moved on or not.
    void aRefreshedChartDrawsAsANewOne_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<int>("refreshes");
        QTest::addColumn<int>("step"); // seconds
        QTest::newRow("30 d, a minute") << "30d" << 12 << 5;
        QTest::newRow("24 h, a minute") << "24h" << 12 << 5;
        QTest::newRow("7 d, half a day") << "7d" << 6 << 7200;
        QTest::newRow("1 h, past its own length") << "1h" << 4 << 1000;
    }
    void aRefreshedChartDrawsAsANewOne()
    {
        QFETCH(QString, range);
        QFETCH(int, refreshes);
        QFETCH(int, step);
        QImage refreshed;
        {
            Stage stage(seeded);
            stage.platform.store.values[keys::chartRange] = t(range);
            QVERIFY2(stage.start(), qPrintable(stage.loadError));
            // Refreshes that found the server online: the players' latest value shows, as anew.
            for (int i = 0; i < refreshes; ++i) {
                stage.platform.clock.now += seconds(step);
                stage.charts->refreshCompleted(onlineRefresh());
                stage.settle();
            }
            refreshed = stage.window.grabWindow();
            QVERIFY(stage.errors.isEmpty());
        }
        Stage fresh(seeded);
        fresh.platform.store.values[keys::chartRange] = t(range);
        fresh.platform.clock.now += seconds(step * refreshes);
        QVERIFY2(fresh.start(), qPrintable(fresh.loadError));
        const QImage drawn = fresh.window.grabWindow();
        QCOMPARE(refreshed.size(), drawn.size());
        int differ = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                differ += refreshed.pixel(x, y) != drawn.pixel(x, y);
        if (differ) {
            saveScreenshot(&fresh.window, "chart-" + range + "-fresh");
            refreshed.save(QStringLiteral(BRIMWALL_SCREENSHOT_DIR "/chart-") + range + "-refreshed.png");
        }
        QCOMPARE(differ, 0);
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
