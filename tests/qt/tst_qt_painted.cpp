// The painted items of Brimwall.Scene (PaintedIcon, PaintedSparkline, PaintedShield,
// PaintedGlow) on the software scene graph: what they draw against QPainter's own drawing
// or the Shapes they replace, what makes them paint again and what does not, and the
// dashboard drawn without the Shapes plugin.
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

#include <QtQuick/private/qquickitem_p.h>

#include <memory>

using namespace brimwall;
using namespace brimwall::testing;
using brimwall::qt::PaintedPolygons;
using brimwall::qt::QmlPaintedGlow;
using brimwall::qt::QmlPaintedIcon;
using brimwall::qt::QmlPaintedShield;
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
int differingKept(const QImage& drawn, const QImage& wanted, const char* what, int tolerance = 2)
{
    const int differ = differing(drawn, wanted, tolerance);
    if (differ) {
        const QString name = QStringLiteral("painted-%1-%2").arg(QLatin1String(what), QTest::currentDataTag());
        keep(drawn, name);
        keep(wanted, name + QStringLiteral("-wanted"));
    }
    return differ;
}

// The largest difference of a channel between two images of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            largest = std::max(
                {largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

// The shield mark as Shapes drew it (a ShapePath per layer, no layer under the software
// scene graph): what the painted mark is held to.
const char* const shapedLogo = R"(import QtQuick
import QtQuick.Shapes
Item {
    id: root
    property real glow: 0.35
    property bool showHalo: true
    property real size: 100
    readonly property real s: width / 100
    implicitWidth: size
    implicitHeight: size * 1.2
    Shape {
        id: halo
        visible: root.showHalo
        width: root.width * 1.9
        height: width
        anchors.centerIn: parent
        opacity: 0.25 + 0.75 * root.glow
        ShapePath {
            strokeColor: "transparent"
            fillGradient: RadialGradient {
                centerX: halo.width / 2; centerY: halo.height / 2
                centerRadius: halo.width / 2
                focalX: centerX; focalY: centerY
                GradientStop { position: 0.0; color: "#6630E070" }
                GradientStop { position: 0.45; color: "#2230E070" }
                GradientStop { position: 1.0; color: "#0030E070" }
            }
            startX: 0; startY: halo.height / 2
            PathArc { x: halo.width; y: halo.height / 2; radiusX: halo.width / 2; radiusY: halo.height / 2 }
            PathArc { x: 0; y: halo.height / 2; radiusX: halo.width / 2; radiusY: halo.height / 2 }
        }
    }
    Shape {
        anchors.fill: parent
        ShapePath {
            scale: Qt.size(root.s, root.s)
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 20 * root.s; y1: 0; x2: 80 * root.s; y2: 120 * root.s
                GradientStop { position: 0.0; color: "#5CF598" }
                GradientStop { position: 0.5; color: "#22C45F" }
                GradientStop { position: 1.0; color: "#0A6A31" }
            }
            PathSvg { path: "M50 3 C64 10 78 13 93 13 C93 58 86 92 50 117 C14 92 7 58 7 13 C22 13 36 10 50 3 Z" }
        }
        ShapePath {
            scale: Qt.size(root.s, root.s)
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 0; y1: 12 * root.s; x2: 0; y2: 106 * root.s
                GradientStop { position: 0.0; color: "#0E2416" }
                GradientStop { position: 1.0; color: "#050D08" }
            }
            PathSvg { path: "M50 12 C62 18 73 20.5 85 21 C84.5 58 78 85 50 106 C22 85 15.5 58 15 21 C27 20.5 38 18 50 12 Z" }
        }
        ShapePath {
            scale: Qt.size(root.s, root.s)
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 0; y1: 38 * root.s; x2: 0; y2: 76 * root.s
                GradientStop { position: 0.0; color: "#6BF7A2" }
                GradientStop { position: 1.0; color: "#1DAF55" }
            }
            PathSvg { path: "M28 76 V38 H36.8 V46 H45.6 V38 H54.4 V46 H63.2 V38 H72 V76 H56.5 V68 C56.5 64.4 53.6 61.5 50 61.5 C46.4 61.5 43.5 64.4 43.5 68 V76 Z" }
        }
        ShapePath {
            scale: Qt.size(root.s, root.s)
            strokeColor: "#B30B2A16"
            strokeWidth: 1.4 * root.s
            fillColor: "transparent"
            PathSvg { path: "M28 54 H72 M28 63 H43.6 M56.4 63 H72 M39 54 V63 M61 54 V63 M35 63 V76 M65 63 V76 M50 46 V54" }
        }
        ShapePath {
            scale: Qt.size(root.s, root.s)
            strokeColor: "#55FFFFFF"
            strokeWidth: 1.2 * root.s
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathSvg { path: "M50 5.5 C37 12 24 15 9.5 15.3 C9.8 30 11 42 13.5 52" }
        }
    }
})";

// A glow as a Shape drew it: an ellipse of two arcs, filled from its centre out to half
// its width; %1 its gradient's stops.
const char* const shapedGlow = R"(import QtQuick
import QtQuick.Shapes
Shape {
    id: glow
    ShapePath {
        strokeColor: "transparent"
        fillGradient: RadialGradient {
            centerX: glow.width / 2; centerY: glow.height / 2
            centerRadius: glow.width / 2
            focalX: centerX; focalY: centerY
            %1
        }
        startX: 0; startY: glow.height / 2
        PathArc { x: glow.width; y: glow.height / 2; radiusX: glow.width / 2; radiusY: glow.height / 2 }
        PathArc { x: 0; y: glow.height / 2; radiusX: glow.width / 2; radiusY: glow.height / 2 }
    }
})";

// An item made from QML text with the app's modules at hand.
std::unique_ptr<QQuickItem> made(QQmlEngine& engine, const QString& qml)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(qml.toUtf8(), QUrl());
    std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(component.create()));
    if (!item)
        qWarning("%s", qPrintable(component.errorString()));
    return item;
}

// The painted items of `root`, itself included, that asked to be painted again, frame by
// frame, by name: "icon", "sparkline", "shield", "halo" (a glow beside a shield) or "glow".
struct Repaints {
    QStringList seen;
    Repaints(QQuickWindow& window, QQuickItem& root)
    {
        QObject::connect(
            &window, &QQuickWindow::beforeSynchronizing, &window,
            [this, &root] {
                QList<QQuickPaintedItem*> items = root.findChildren<QQuickPaintedItem*>();
                if (auto* self = qobject_cast<QQuickPaintedItem*>(&root))
                    items.prepend(self);
                for (QQuickPaintedItem* item : items)
                    if (QQuickItemPrivate::get(item)->dirtyAttributes & QQuickItemPrivate::Content)
                        seen << name(item);
            },
            Qt::DirectConnection);
    }
    static QString name(QQuickPaintedItem* item)
    {
        if (qobject_cast<QmlPaintedIcon*>(item))
            return QStringLiteral("icon");
        if (qobject_cast<QmlPaintedSparkline*>(item))
            return QStringLiteral("sparkline");
        if (qobject_cast<QmlPaintedShield*>(item))
            return QStringLiteral("shield");
        const bool besideShield = item->parentItem()
            && item->parentItem()->findChild<QmlPaintedShield*>(QString(), Qt::FindDirectChildrenOnly);
        return besideShield ? QStringLiteral("halo") : QStringLiteral("glow");
    }
};

class CountingIcon : public QmlPaintedIcon {
public:
    int paints = 0;
    void paint(QPainter* painter) override
    {
        ++paints;
        QmlPaintedIcon::paint(painter);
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

// The same lists as the charts hand them to QML.
QVariant typed(const QVariantList& lists)
{
    QList<QPolygonF> polygons;
    for (const QVariant& list : lists) {
        QPolygonF& polygon = polygons.emplace_back();
        for (const QVariant& p : list.toList())
            polygon << p.toPointF();
    }
    return PaintedPolygons::variant(polygons);
}

QVariantMap chartOf(const QVariantList& lines, const QVariantList& bands, bool asTyped = true)
{
    return {{"lines", asTyped ? typed(lines) : QVariant(lines)}, {"bands", asTyped ? typed(bands) : QVariant(bands)},
        {"current", "12"}, {"empty", lines.isEmpty()}};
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

// The line and band a sparkline shows before a change.
const QVariantList sparkLine = segments({polyline({{0, 0.5}, {1, 0.2}})});
const QVariantList sparkBand = segments({polyline({{0, 0.4}, {1, 0.1}, {1, 0.3}, {0, 0.6}})});

// The painted item a row names, made with the app's modules as the screens show it: "icon",
// "sparkline", "logo" (the shield and its halo) or "floating logo" (over its shadow).
std::unique_ptr<QQuickItem> paintedItem(QQmlEngine& engine, const QString& name)
{
    if (name == QLatin1String("icon"))
        return made(engine,
            QStringLiteral("import QtQuick\nimport Brimwall.Scene\n"
                           "PaintedIcon { x: 2; width: 40; height: 40; path: \"M4 12 H20\" }"));
    if (name == QLatin1String("sparkline")) {
        std::unique_ptr<QQuickItem> item = made(engine,
            QStringLiteral(
                "import QtQuick\nimport Brimwall.Scene\n"
                "PaintedSparkline { width: 80; height: 40; lineColor: \"#E9F3EC\"; bandColor: \"#244ADE80\" }"));
        if (item) {
            item->setProperty("lines", typed(sparkLine));
            item->setProperty("bands", typed(sparkBand));
        }
        return item;
    }
    if (name == QLatin1String("logo"))
        return made(engine, QStringLiteral("import QtQuick\nimport Brimwall\nShieldLogo { x: 40; y: 40 }"));
    if (name == QLatin1String("floating logo"))
        return made(
            engine, QStringLiteral("import QtQuick\nimport Brimwall\nFloatingLogo { x: 40; y: 40; compact: false }"));
    return nullptr;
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

    // The dashboard as the app shows it: its icons, sparkline and logo painted, no item of
    // it a Shape, and the Shapes plugin never loaded.
    void theDashboardDrawsWithoutShapes()
    {
        Phone phone;
        QVERIFY(phone.open("MainMenu", true));
        phone.answerAll();
        QTRY_VERIFY(!phone.app->host->isLoading());
        QQuickItem* scene = phone.app->host->currentItem();
        QVERIFY(!scene->findChildren<QmlPaintedIcon*>().isEmpty());
        QVERIFY(!scene->findChildren<QmlPaintedSparkline*>().isEmpty());
        QVERIFY(!scene->findChildren<QmlPaintedShield*>().isEmpty());
        for (QQuickItem* item : scene->findChildren<QQuickItem*>())
            QVERIFY2(!item->inherits("QQuickShape"), qPrintable(item->parent()->metaObject()->className()));
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY(mapped.contains("libQt6Quick.so"));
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

    // An icon that shows nothing, hidden by itself or by an ancestor or under a fully
    // transparent one, paints nothing, though it changes; once it shows it paints once and
    // shows what an icon shown all along shows.
    void aHiddenIconPaintsOnceShown_data()
    {
        QTest::addColumn<bool>("byAncestor");
        QTest::addColumn<bool>("byOpacity");
        QTest::newRow("hidden itself") << false << false;
        QTest::newRow("hidden by its parent") << true << false;
        QTest::newRow("under a transparent parent") << true << true;
    }
    void aHiddenIconPaintsOnceShown()
    {
        QFETCH(bool, byAncestor);
        QFETCH(bool, byOpacity);
        const QColor tone(0x4A, 0xDE, 0x80);
        const auto place = [](Stage& stage, QQuickItem& holder, QmlPaintedIcon& icon) {
            holder.setParentItem(stage.window.contentItem());
            holder.setSize(QSizeF(48, 48));
            icon.setParentItem(&holder);
            icon.setX(2.5);
            icon.setWidth(40);
            icon.setHeight(40);
            icon.setSize(40);
            icon.setPath(QStringLiteral("M4 12 H20 M12 4 V20"));
        };
        Stage shownAllAlong(QSize(48, 48));
        QQuickItem shownHolder;
        QmlPaintedIcon shown;
        place(shownAllAlong, shownHolder, shown);
        shown.setColor(tone);
        QVERIFY(shownAllAlong.show());
        QVERIFY(shownAllAlong.settle());

        Stage stage(QSize(48, 48));
        QQuickItem holder;
        CountingIcon icon;
        place(stage, holder, icon);
        QQuickItem& hidden = byAncestor ? holder : static_cast<QQuickItem&>(icon);
        const auto showIt = [&](bool on) { byOpacity ? hidden.setOpacity(on ? 1 : 0) : hidden.setVisible(on); };
        showIt(false);
        QVERIFY(stage.show());
        QVERIFY(stage.settle());
        icon.setColor(tone);
        QVERIFY(stage.settle());
        QCOMPARE(icon.paints, 0);

        showIt(true);
        QVERIFY(stage.settle());
        QCOMPARE(icon.paints, 1);
        QCOMPARE(differingKept(stage.window.grabWindow(), shownAllAlong.window.grabWindow(), "hidden icon", 0), 0);
    }

    // A dashboard page fades and slides in as it is shown again: its painted items show as
    // they were painted, none painted again in a frame of the slide.
    void aPageAppearsPaintingItsItemsOnce()
    {
        qmlRegisterType<CountingIcon>("PaintedTest", 1, 0, "CountingIcon");
        QQmlEngine engine;
        std::unique_ptr<QQuickItem> page = made(engine,
            "import QtQuick\nimport Brimwall\nimport PaintedTest\n"
            "PanelPage { width: 200; height: 200\n"
            "  CountingIcon { width: 24; height: 24; path: \"M4 12 H20\" } }");
        QVERIFY(page);
        auto* icon = page->findChild<CountingIcon*>();
        QVERIFY(icon);
        Stage stage(QSize(200, 200));
        page->setParentItem(stage.window.contentItem());
        QVERIFY(stage.show());
        QVERIFY(stage.settle());
        page->setVisible(false);
        QVERIFY(stage.settle());
        icon->paints = 0;
        stage.frames = 0;

        page->setVisible(true);
        QVERIFY(stage.settle());
        QCOMPARE(page->opacity(), 1.0);
        QVERIFY2(stage.frames > 3, "the page did not appear by an animation");
        QCOMPARE(icon->paints, 0);
    }

    // A sparkline fills its bands and strokes its lines over them, stretched to its size,
    // each segment on its own; given through a `property var`, as the app's layouts do.
    void aSparklineDrawsItsChart_data()
    {
        QTest::addColumn<QVariantList>("lines");
        QTest::addColumn<QVariantList>("bands");
        QTest::addColumn<bool>("asTyped");
        const QVariantList rising = segments({polyline({{0, 0.9}, {0.3, 0.6}, {0.6, 0.7}, {1, 0.1}})});
        const QVariantList band = segments(
            {polyline({{0, 0.8}, {0.3, 0.5}, {0.6, 0.6}, {1, 0.05}, {1, 0.3}, {0.6, 0.8}, {0.3, 0.7}, {0, 1}})});
        QTest::newRow("a line") << rising << QVariantList{} << true;
        QTest::newRow("a line over its band") << rising << band << true;
        QTest::newRow("two segments, not joined")
            << segments({polyline({{0, 0.5}, {0.4, 0.2}}), polyline({{0.6, 0.8}, {1, 0.5}})}) << QVariantList{} << true;
        QTest::newRow("nothing yet") << QVariantList{} << QVariantList{} << true;
        QTest::newRow("a script's point lists") << rising << band << false;
    }
    void aSparklineDrawsItsChart()
    {
        QFETCH(QVariantList, lines);
        QFETCH(QVariantList, bands);
        QFETCH(bool, asTyped);
        const QColor line(0x4A, 0xDE, 0x80);
        const QColor band(0x4A, 0xDE, 0x80, 36);
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(
            "import QtQuick\nimport Brimwall.Scene\n"
            "Item { id: root; x: 6; y: 4; width: 120; height: 40; property var chart: null\n"
            "  PaintedSparkline { anchors.fill: parent; anchors.margins: -2; bleed: 2\n"
            "    lines: root.chart ? root.chart.lines : null; bands: root.chart ? root.chart.bands : null\n"
            "    lineColor: \"#4ADE80\"\n"
            "    bandColor: Qt.rgba(0x4A / 255, 0xDE / 255, 0x80 / 255, 36 / 255); lineWidth: 1.6 } }",
            QUrl());
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
        QVERIFY2(root, qPrintable(component.errorString()));
        root->setProperty("chart", chartOf(lines, bands, asTyped));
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

    // The mark paints the pixels its Shapes drew: at the sizes the app shows it, on whole
    // and fractional positions, with and without its halo, at several glows.
    void theLogoDrawsAsItsShapesDid_data()
    {
        QTest::addColumn<qreal>("size");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<bool>("halo");
        QTest::addColumn<qreal>("glow");
        QTest::newRow("the drawer's, 36") << 36.0 << QPointF(12, 9) << false << 0.35;
        QTest::newRow("the home panel's, 54") << 54.0 << QPointF(20, 16) << false << 0.35;
        QTest::newRow("the compact connection screen's, resting") << 78.0 << QPointF(96, 84) << true << 0.3;
        QTest::newRow("the connection screen's, rising") << 104.0 << QPointF(88, 70.4) << true << 0.62;
        QTest::newRow("floating, a quarter pixel off") << 104.0 << QPointF(88.25, 66.75) << true << 1.0;
        QTest::newRow("an odd size, half pixels") << 61.0 << QPointF(110.5, 90.5) << true << 0.0;
    }
    void theLogoDrawsAsItsShapesDid()
    {
        QFETCH(qreal, size);
        QFETCH(QPointF, at);
        QFETCH(bool, halo);
        QFETCH(qreal, glow);
        const QSize window(280, 280);
        QImage images[2];
        const QString sources[2]
            = {QStringLiteral("import QtQuick\nimport Brimwall\nShieldLogo {}"), QString::fromUtf8(shapedLogo)};
        for (int i = 0; i < 2; ++i) {
            QQmlEngine engine;
            std::unique_ptr<QQuickItem> logo = made(engine, sources[i]);
            QVERIFY(logo);
            logo->setProperty("size", size);
            logo->setProperty("showHalo", halo);
            logo->setProperty("glow", glow);
            logo->setPosition(at);
            Stage stage(window);
            logo->setParentItem(stage.window.contentItem());
            QVERIFY(stage.show());
            images[i] = stage.window.grabWindow();
        }
        QVERIFY(inked(images[1]) > size * size / 2);
        // Its layers are composed in its texture and then over the window, where the Shapes
        // composed each over the window: the roundings differ, by 2 at most.
        const int differ = differingKept(images[0], images[1], "logo");
        if (differ)
            qInfo("%d pixels differ, by %d at most", differ, largestDifference(images[0], images[1]));
        QCOMPARE(differ, 0);
    }

    // A glow fills its ellipse as a Shape's two arcs and radial gradient did: a circle, a
    // flat ellipse cut off before its gradient ends, and a circle larger than its item, of
    // which the item shows a part; given its stops as QML gives them, out of order too.
    void aGlowDrawsAsItsShapeDid_data()
    {
        QTest::addColumn<QRectF>("item");   // in the window
        QTest::addColumn<QRectF>("figure"); // in the window; the item's own when it is the item
        QTest::addColumn<QVariantList>("stops");
        const QVariantList halo{
            QVariantList{0.0, "#6630E070"}, QVariantList{0.45, "#2230E070"}, QVariantList{1.0, "#0030E070"}};
        const QVariantList shadow{QVariantList{1.0, "#00000000"}, QVariantList{0.0, QColor(0, 0, 0, 0xCC)}};
        const QRectF circle(21.2, 13.6, 197.6, 197.6);
        QTest::newRow("a halo") << circle << circle << halo;
        const QRectF flat(81.865, 230, 76.27, 14);
        QTest::newRow("a shadow, flat and off whole pixels") << flat << flat << shadow;
        QTest::newRow("the connection screen's, in part")
            << QRectF(0, 0, 240, 150) << QRectF(-12.5, -121.1, 265, 265) << halo;
    }
    void aGlowDrawsAsItsShapeDid()
    {
        QFETCH(QRectF, item);
        QFETCH(QRectF, figure);
        QFETCH(QVariantList, stops);
        const QSize window(240, 250);
        Stage painted(window);
        QmlPaintedGlow glow(painted.window.contentItem());
        glow.setPosition(item.topLeft());
        glow.setSize(item.size());
        if (figure != item)
            glow.setFigure(figure.translated(-item.topLeft()));
        glow.setStops(stops);
        QVERIFY(painted.show());
        const QImage drawn = painted.window.grabWindow();

        QString gradient;
        for (const QVariant& stop : stops) {
            const QVariantList pair = stop.toList();
            gradient += QStringLiteral("GradientStop { position: %1; color: \"%2\" }\n")
                            .arg(pair[0].toDouble())
                            .arg(pair[1].value<QColor>().name(QColor::HexArgb));
        }
        QQmlEngine engine;
        std::unique_ptr<QQuickItem> shape = made(engine, QString::fromUtf8(shapedGlow).arg(gradient));
        QVERIFY(shape);
        shape->setSize(figure.size());
        Stage shaped(window);
        // Clipped to the window as the glow's item is.
        QQuickItem frame(shaped.window.contentItem());
        frame.setPosition(item.topLeft());
        frame.setSize(item.size());
        frame.setClip(true);
        shape->setParentItem(&frame);
        shape->setPosition(figure.topLeft() - item.topLeft());
        QVERIFY(shaped.show());
        const QImage wanted = shaped.window.grabWindow();
        QVERIFY(inked(wanted) > 0);
        // One layer each way: the very same pixels.
        const int differ = differingKept(drawn, wanted, "glow", 0);
        if (differ)
            qInfo("%d pixels differ, by %d at most", differ, largestDifference(drawn, wanted));
        QCOMPARE(differ, 0);
    }

    // A painted item paints once as it is first shown and again, in one frame, only for a
    // change of what it draws; a write that changes nothing paints nothing and asks for no
    // frame, and a frame always shows a change. Icon: its texture lies on whole pixels, so
    // a move by a fraction moves the figure in it and paints again, a whole pixel does not.
    // Sparkline: not for a new value of the polygons it shows, in either form. Logo: the
    // glow and the halo's switch move the halo's opacity or visibility alone, a move by
    // whole pixels moves their textures, and the shadow under the floating logo paints
    // again as the lift changes its width, not for the glow.
    void aPaintedItemRepaintsOnlyForAChange_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QStringList>("repainted"); // what paints again
        QTest::addColumn<int>("frames");
        const QStringList icon{"icon"}, sparkline{"sparkline"}, nothing;
        const auto row = [](const char* item, const char* tag) -> QTestData& {
            const QString name = QStringLiteral("%1: %2").arg(QLatin1String(item), QLatin1String(tag));
            return QTest::newRow(qPrintable(name)) << QString::fromLatin1(item);
        };
        row("icon", "colour") << QByteArray("color") << QVariant(QColor(Qt::red)) << icon << 1;
        row("icon", "the same colour") << QByteArray("color") << QVariant(ink) << nothing << 0;
        row("icon", "size") << QByteArray("size") << QVariant(36.0) << icon << 1;
        row("icon", "weight") << QByteArray("weight") << QVariant(3.0) << icon << 1;
        row("icon", "another path") << QByteArray("path") << QVariant("M4 4 L20 20") << icon << 1;
        row("icon", "moved half a pixel") << QByteArray("x") << QVariant(2.5) << icon << 1;
        row("icon", "moved a whole pixel") << QByteArray("x") << QVariant(3.0) << nothing << 1;
        row("icon", "the same path") << QByteArray("path") << QVariant("M4 12 H20") << nothing << 0;

        row("sparkline", "another line") << QByteArray("lines") << typed(segments({polyline({{0, 0.5}, {1, 0.3}})}))
                                         << sparkline << 1;
        row("sparkline", "another band") << QByteArray("bands")
                                         << typed(segments({polyline({{0, 0.4}, {1, 0.1}, {1, 0.4}})})) << sparkline
                                         << 1;
        row("sparkline", "the same lines anew") << QByteArray("lines") << typed(sparkLine) << nothing << 0;
        row("sparkline", "the same lines from a script") << QByteArray("lines") << QVariant(sparkLine) << nothing << 0;
        row("sparkline", "no lines") << QByteArray("lines") << QVariant() << sparkline << 1;
        row("sparkline", "wider") << QByteArray("width") << QVariant(100.0) << sparkline << 1;
        row("sparkline", "line colour") << QByteArray("lineColor") << QVariant(QColor(Qt::red)) << sparkline << 1;
        row("sparkline", "line width") << QByteArray("lineWidth") << QVariant(3.0) << sparkline << 1;
        row("sparkline", "band colour") << QByteArray("bandColor") << QVariant(QColor(Qt::red)) << sparkline << 1;

        row("logo", "the glow") << QByteArray("glow") << QVariant(0.9) << nothing << 1;
        row("logo", "the same glow") << QByteArray("glow") << QVariant(0.35) << nothing << 0;
        row("logo", "the halo off") << QByteArray("showHalo") << QVariant(false) << nothing << 1;
        row("logo", "a new size") << QByteArray("size") << QVariant(80.0) << QStringList{"halo", "shield"} << 1;
        row("logo", "moved half a pixel") << QByteArray("x") << QVariant(40.5) << QStringList{"halo", "shield"} << 1;
        row("logo", "moved a whole pixel") << QByteArray("x") << QVariant(41.0) << nothing << 1;
        row("floating logo", "the lift by whole pixels")
            << QByteArray("lift") << QVariant(3.0) << QStringList{"glow"} << 1;
        row("floating logo", "the lift by a fraction")
            << QByteArray("lift") << QVariant(2.5) << QStringList{"glow", "halo", "shield"} << 1;
        row("floating logo", "the glow") << QByteArray("glow") << QVariant(1.0) << nothing << 1;
        row("floating logo", "the same lift") << QByteArray("lift") << QVariant(0.0) << nothing << 0;
    }
    void aPaintedItemRepaintsOnlyForAChange()
    {
        QFETCH(QString, item);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        QFETCH(QStringList, repainted);
        QFETCH(int, frames);
        QQmlEngine engine;
        std::unique_ptr<QQuickItem> painted = paintedItem(engine, item);
        QVERIFY(painted);
        Stage stage(QSize(280, 280));
        painted->setParentItem(stage.window.contentItem());
        Repaints repaints(stage.window, *painted);
        QVERIFY(stage.show());
        QVERIFY(stage.settle());
        QStringList first = repaints.seen;
        first.sort();
        first.removeDuplicates();
        QVERIFY(!first.isEmpty());
        QCOMPARE(repaints.seen.size(), first.size()); // each once
        const QImage before = stage.window.grabWindow();
        QVERIFY(stage.settle());
        repaints.seen.clear();
        stage.frames = 0;

        QVERIFY(painted->setProperty(property.constData(), value));
        QVERIFY(stage.settle());
        repaints.seen.sort();
        QCOMPARE(repaints.seen, repainted);
        QCOMPARE(stage.frames, frames);
        QCOMPARE(differing(before, stage.window.grabWindow(), 0) > 0, frames > 0);
    }
};

QTEST_MAIN(TestQtPainted)
#include "tst_qt_painted.moc"
