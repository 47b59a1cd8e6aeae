// The painted icon and sparkline (Brimwall.Scene's PaintedIcon and PaintedSparkline) on
// the software scene graph: what they draw against QPainter's own drawing of the same
// figure, what makes them paint again and what does not, and the dashboard drawn without
// the Shapes plugin.
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtTest>

#include "qt/scene/QmlPaintedPaths.h"
#include "support/PhoneStage.h"

#include <memory>

using namespace brimwall;
using namespace brimwall::testing;
using brimwall::qt::QmlPaintedIcon;
using brimwall::qt::QmlPaintedSparkline;

Q_DECLARE_METATYPE(QPainterPath)

namespace {

const QColor background(0x10, 0x1C, 0x16);
const QColor ink(0xE9, 0xF3, 0xEC);

// Pixels where two images differ by more than `tolerance` in a channel.
int differing(const QImage& a, const QImage& b, int tolerance = 2)
{
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            count += std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance
                || std::abs(qBlue(p) - qBlue(q)) > tolerance;
        }
    return count;
}

int inked(const QImage& image)
{
    QImage plain(image.size(), QImage::Format_ARGB32);
    plain.fill(background);
    return differing(image, plain, 8);
}

// A window of the background colour holding one item at `at`.
struct Stage {
    QQuickWindow window;
    int frames = 0;
    explicit Stage(QSize size)
    {
        window.setColor(background);
        window.resize(size);
        QObject::connect(
            &window, &QQuickWindow::afterRendering, &window, [this] { ++frames; }, Qt::DirectConnection);
    }
    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    // Until a while passes without a frame.
    bool settle()
    {
        int quiet = 0;
        for (int tries = 0; quiet < 3 && tries < 100; ++tries) {
            const int before = frames;
            QTest::qWait(50);
            quiet = frames == before ? quiet + 1 : 0;
        }
        return quiet == 3;
    }
};

// What the window shows for a figure drawn by QPainter at `at` (a fraction of a pixel
// included), on a layer of its own composed over the background as the scene graph
// composes an item's texture.
QImage reference(QSize window, QPointF at, const std::function<void(QPainter&)>& draw)
{
    QImage layer(window, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(at);
        draw(p);
    }
    QImage out(window, QImage::Format_ARGB32_Premultiplied);
    out.fill(background);
    QPainter p(&out);
    p.drawImage(0, 0, layer);
    return out;
}

void keep(const QImage& image, const QString& name)
{
    QDir().mkpath(QStringLiteral(BRIMWALL_SCREENSHOT_DIR));
    image.save(QStringLiteral(BRIMWALL_SCREENSHOT_DIR "/") + name + QStringLiteral(".png"));
}

// The pixels in which `drawn` and `wanted` differ; both are kept for a look when any do.
int differingKept(const QImage& drawn, const QImage& wanted, const char* what)
{
    const int differ = differing(drawn, wanted);
    if (differ) {
        const QString name = QStringLiteral("painted-%1-%2").arg(QLatin1String(what), QTest::currentDataTag());
        keep(drawn, name);
        keep(wanted, name + QStringLiteral("-wanted"));
    }
    return differ;
}

class CountingIcon : public QmlPaintedIcon {
public:
    int paints = 0;
    void paint(QPainter* painter) override
    {
        ++paints;
        QmlPaintedIcon::paint(painter);
    }
};

class CountingSparkline : public QmlPaintedSparkline {
public:
    int paints = 0;
    void paint(QPainter* painter) override
    {
        ++paints;
        QmlPaintedSparkline::paint(painter);
    }
};

QVariantList polyline(std::initializer_list<QPointF> points)
{
    QVariantList out;
    for (const QPointF& p : points)
        out << QVariant(p);
    return out;
}

// A chart's list of point lists, one per segment.
QVariantList segments(std::initializer_list<QVariantList> lists)
{
    QVariantList out;
    for (const QVariantList& l : lists)
        out << QVariant(l);
    return out;
}

QVariantMap chartOf(const QVariantList& lines, const QVariantList& bands, const QString& current = "12")
{
    return {{"lines", lines}, {"bands", bands}, {"current", current}, {"empty", lines.isEmpty()}};
}

QPainterPath stretched(const QVariantList& lists, QSizeF size)
{
    QPainterPath path;
    for (const QVariant& list : lists) {
        const QVariantList points = list.toList();
        for (int i = 0; i < points.size(); ++i) {
            const QPointF p(points[i].toPointF().x() * size.width(), points[i].toPointF().y() * size.height());
            i == 0 ? path.moveTo(p) : path.lineTo(p);
        }
    }
    return path;
}

} // namespace

class TestQtPainted : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QQuickStyle::setStyle(QStringLiteral("Basic"));
    }

    // The dashboard as the app shows it: its icons and sparkline painted, and the Shapes
    // plugin never loaded (the connection screen, not made here, still has it).
    void theDashboardDrawsWithoutShapes()
    {
        Phone phone;
        QVERIFY(phone.open("MainMenu", true));
        phone.answerAll();
        QTRY_VERIFY(!phone.app->host->isLoading());
        QVERIFY(!phone.app->host->currentItem()->findChildren<QmlPaintedIcon*>().isEmpty());
        QVERIFY(!phone.app->host->currentItem()->findChildren<QmlPaintedSparkline*>().isEmpty());
        // Apart from the logo, no item is a Shape.
        for (QQuickItem* item : phone.app->host->currentItem()->findChildren<QQuickItem*>()) {
            if (!item->inherits("QQuickShape"))
                continue;
            bool inLogo = false;
            for (QObject* up = item->parent(); up && !inLogo; up = up->parent())
                inLogo = QByteArray(up->metaObject()->className()).startsWith("ShieldLogo");
            QVERIFY2(inLogo, qPrintable(item->parent()->metaObject()->className()));
        }
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY(mapped.contains("libQt6Quick.so"));
        QEXPECT_FAIL("", "the home panel's logo is still drawn by Shapes", Continue);
        QVERIFY2(!mapped.contains("QuickShapes"), "libQt6QuickShapes is loaded");
    }

    // An icon strokes its path on the 24 x 24 grid scaled to its size, with round caps
    // and joins, as QPainter strokes the same figure.
    void anIconDrawsItsPath_data()
    {
        QTest::addColumn<QString>("svg");
        QTest::addColumn<qreal>("size");
        QTest::addColumn<qreal>("weight");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QPainterPath>("expected"); // on the grid
        QTest::addColumn<QPointF>("at");

        QPainterPath bars;
        for (qreal y : {7.0, 12.0, 17.0}) {
            bars.moveTo(4, y);
            bars.lineTo(20, y);
        }
        QTest::newRow("lines, at 24") << "M4 7 H20 M4 12 H20 M4 17 H20" << 24.0 << 1.9 << ink << bars << QPointF(5, 7);
        QTest::newRow("scaled to 36, heavier")
            << "M4 7 H20 M4 12 H20 M4 17 H20" << 36.0 << 2.2 << QColor(0x4A, 0xDE, 0x80) << bars << QPointF(5, 7);

        QTest::newRow("centred on a half pixel")
            << "M4 7 H20 M4 12 H20 M4 17 H20" << 19.0 << 1.9 << ink << bars << QPointF(10.5, 7.5);
        QTest::newRow("a quarter pixel off")
            << "M4 7 H20 M4 12 H20 M4 17 H20" << 18.0 << 2.2 << ink << bars << QPointF(4.25, 6.75);

        QPainterPath triangle;
        triangle.moveTo(12, 3.8);
        triangle.lineTo(21, 19.8);
        triangle.lineTo(3, 19.8);
        triangle.closeSubpath();
        QTest::newRow("closed, joins round")
            << "M12 3.8 L21 19.8 H3 Z" << 24.0 << 1.9 << ink << triangle << QPointF(5, 7);

        QPainterPath cross;
        cross.moveTo(4, 4);
        cross.lineTo(20, 20);
        cross.moveTo(20, 4);
        cross.lineTo(4, 20);
        QTest::newRow("relative commands")
            << "m4 4 l16 16 m0 -16 l-16 16" << 18.0 << 2.2 << ink << cross << QPointF(5, 7);

        QPainterPath curve;
        curve.moveTo(3, 12);
        curve.cubicTo(5, 7.6, 8.3, 5.5, 12, 5.5);
        curve.cubicTo(15.7, 5.5, 19, 7.6, 21.5, 12);
        QTest::newRow("curves, scaled down")
            << "M3 12 C5 7.6 8.3 5.5 12 5.5 C15.7 5.5 19 7.6 21.5 12" << 16.0 << 1.9 << ink << curve << QPointF(5, 7);
    }
    void anIconDrawsItsPath()
    {
        QFETCH(QString, svg);
        QFETCH(qreal, size);
        QFETCH(qreal, weight);
        QFETCH(QColor, color);
        QFETCH(QPainterPath, expected);
        QFETCH(QPointF, at);
        const QSize window(48, 48);
        Stage stage(window);
        QmlPaintedIcon icon(stage.window.contentItem());
        icon.setPosition(at);
        icon.setSize(size);
        icon.setWidth(size);
        icon.setHeight(size);
        icon.setWeight(weight);
        icon.setColor(color);
        icon.setPath(svg);
        QVERIFY(stage.show());
        const QImage drawn = stage.window.grabWindow();
        const qreal scale = size / 24;
        const QImage wanted = reference(window, at, [&](QPainter& p) {
            p.setPen(QPen(color, weight * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(QTransform::fromScale(scale, scale).map(expected));
        });
        QVERIFY(inked(wanted) > 0);
        QCOMPARE(differingKept(drawn, wanted, "icon"), 0);
    }

    // Icon.qml draws the icon of its name, and nothing for a name it does not know.
    void anIconByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("home") << "home" << true;
        QTest::newRow("the pull spinner") << "spinner" << true;
        QTest::newRow("unknown") << "no such icon" << false;
        QTest::newRow("empty") << "" << false;
    }
    void anIconByName()
    {
        QFETCH(QString, name);
        QFETCH(bool, drawn);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Brimwall\nIcon { x: 8; y: 8; size: 32 }", QUrl());
        std::unique_ptr<QQuickItem> icon(qobject_cast<QQuickItem*>(component.create()));
        QVERIFY2(icon, qPrintable(component.errorString()));
        icon->setProperty("name", name);
        Stage stage(QSize(48, 48));
        icon->setParentItem(stage.window.contentItem());
        QVERIFY(stage.show());
        QCOMPARE(inked(stage.window.grabWindow()) > 0, drawn);
    }

    // An icon paints once as it is first shown, once again for a change of what it draws,
    // and neither paints nor asks for a frame for a write that changes nothing.
    void anIconRepaintsOnlyForAChange_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("repaints");
        QTest::addColumn<int>("frames");
        QTest::newRow("colour") << QByteArray("color") << QVariant(QColor(Qt::red)) << 1 << 1;
        QTest::newRow("the same colour") << QByteArray("color") << QVariant(ink) << 0 << 0;
        QTest::newRow("size") << QByteArray("size") << QVariant(36.0) << 1 << 1;
        QTest::newRow("weight") << QByteArray("weight") << QVariant(3.0) << 1 << 1;
        QTest::newRow("another path") << QByteArray("path") << QVariant("M4 4 L20 20") << 1 << 1;
        // Its texture lies on whole pixels: a move by a fraction moves the figure in it.
        QTest::newRow("moved half a pixel") << QByteArray("x") << QVariant(2.5) << 1 << 1;
        QTest::newRow("moved a whole pixel") << QByteArray("x") << QVariant(3.0) << 0 << 1;
        QTest::newRow("the same path") << QByteArray("path") << QVariant("M4 12 H20") << 0 << 0;
    }
    void anIconRepaintsOnlyForAChange()
    {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        QFETCH(int, repaints);
        QFETCH(int, frames);
        Stage stage(QSize(48, 48));
        CountingIcon icon;
        icon.setParentItem(stage.window.contentItem());
        icon.setX(2);
        icon.setWidth(40);
        icon.setHeight(40);
        icon.setPath(QStringLiteral("M4 12 H20"));
        QVERIFY(stage.show());
        QVERIFY(stage.settle());
        QCOMPARE(icon.paints, 1);
        const QImage before = stage.window.grabWindow();
        QVERIFY(stage.settle());
        icon.paints = 0;
        stage.frames = 0;

        QVERIFY(icon.setProperty(property.constData(), value));
        QVERIFY(stage.settle());
        QCOMPARE(icon.paints, repaints);
        QCOMPARE(stage.frames, frames);
        QCOMPARE(differing(before, stage.window.grabWindow(), 0) > 0, frames > 0);
    }

    // A sparkline fills its bands and strokes its lines over them, stretched to its size,
    // each segment on its own; given through a `property var`, as the app's layouts do.
    void aSparklineDrawsItsChart_data()
    {
        QTest::addColumn<QVariantList>("lines");
        QTest::addColumn<QVariantList>("bands");
        const QVariantList rising = segments({polyline({{0, 0.9}, {0.3, 0.6}, {0.6, 0.7}, {1, 0.1}})});
        QTest::newRow("a line") << rising << QVariantList{};
        QTest::newRow("a line over its band")
            << rising
            << segments(
                   {polyline({{0, 0.8}, {0.3, 0.5}, {0.6, 0.6}, {1, 0.05}, {1, 0.3}, {0.6, 0.8}, {0.3, 0.7}, {0, 1}})});
        QTest::newRow("two segments, not joined")
            << segments({polyline({{0, 0.5}, {0.4, 0.2}}), polyline({{0.6, 0.8}, {1, 0.5}})}) << QVariantList{};
        QTest::newRow("nothing yet") << QVariantList{} << QVariantList{};
    }
    void aSparklineDrawsItsChart()
    {
        QFETCH(QVariantList, lines);
        QFETCH(QVariantList, bands);
        const QColor line(0x4A, 0xDE, 0x80);
        const QColor band(0x4A, 0xDE, 0x80, 36);
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Brimwall.Scene\n"
                          "Item { id: root; x: 6; y: 4; width: 120; height: 40; property var chart: null\n"
                          "  PaintedSparkline { anchors.fill: parent; anchors.margins: -2; bleed: 2\n"
                          "    chart: root.chart; lineColor: \"#4ADE80\"\n"
                          "    bandColor: Qt.rgba(0x4A / 255, 0xDE / 255, 0x80 / 255, 36 / 255); lineWidth: 1.6 } }",
            QUrl());
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
        QVERIFY2(root, qPrintable(component.errorString()));
        root->setProperty("chart", chartOf(lines, bands));
        const QSize window(132, 48);
        Stage stage(window);
        root->setParentItem(stage.window.contentItem());
        QVERIFY(stage.show());
        const QSizeF area(120, 40);
        const QImage wanted = reference(window, QPointF(6, 4), [&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(band);
            p.drawPath(stretched(bands, area));
            p.setPen(QPen(line, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(stretched(lines, area));
        });
        QCOMPARE(inked(wanted) > 0, !lines.isEmpty());
        const QImage drawn = stage.window.grabWindow();
        QCOMPARE(differingKept(drawn, wanted, "sparkline"), 0);
    }

    // A sparkline paints again, in one frame, for a chart that draws otherwise or a new
    // size or pen, and not for a chart whose lines and bands are those it shows.
    void aSparklineRepaintsOnlyForAChange_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("repaints");
        const QVariantList shown = segments({polyline({{0, 0.5}, {1, 0.2}})});
        QTest::newRow("another line") << QByteArray("chart")
                                      << QVariant(chartOf(segments({polyline({{0, 0.5}, {1, 0.3}})}), {})) << 1;
        QTest::newRow("a band comes") << QByteArray("chart")
                                      << QVariant(chartOf(shown, segments({polyline({{0, 0.4}, {1, 0.1}, {1, 0.4}})})))
                                      << 1;
        QTest::newRow("the same lines, other texts") << QByteArray("chart") << QVariant(chartOf(shown, {}, "13")) << 0;
        QTest::newRow("no chart") << QByteArray("chart") << QVariant() << 1;
        QTest::newRow("wider") << QByteArray("width") << QVariant(100.0) << 1;
        QTest::newRow("line colour") << QByteArray("lineColor") << QVariant(QColor(Qt::red)) << 1;
        QTest::newRow("line width") << QByteArray("lineWidth") << QVariant(3.0) << 1;
        QTest::newRow("band colour") << QByteArray("bandColor") << QVariant(QColor(Qt::red)) << 1;
    }
    void aSparklineRepaintsOnlyForAChange()
    {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        QFETCH(int, repaints);
        Stage stage(QSize(132, 48));
        CountingSparkline spark;
        spark.setParentItem(stage.window.contentItem());
        spark.setWidth(80);
        spark.setHeight(40);
        spark.setLineColor(ink);
        spark.setChart(chartOf(segments({polyline({{0, 0.5}, {1, 0.2}})}), {}));
        QVERIFY(stage.show());
        QVERIFY(stage.settle());
        QCOMPARE(spark.paints, 1);
        spark.paints = 0;
        stage.frames = 0;

        QVERIFY(spark.setProperty(property.constData(), value));
        QVERIFY(stage.settle());
        QCOMPARE(spark.paints, repaints);
        QCOMPARE(stage.frames, repaints);
    }
};

QTEST_MAIN(TestQtPainted)
#include "tst_qt_painted.moc"
