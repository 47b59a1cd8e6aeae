#include "qt/scene/QmlPaintedPaths.h"

#include <type_traits>

#include <QHash>
#include <QJSValue>
#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QQuickWindow>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

// PathSvg's own path building, so that an icon has exactly the outline a Shape gave it:
// the parser behind it is not exported by QtQuick, this element is.
#include <QtQuick/private/qquickpath_p.h>
// PathArc's arcs, for a glow's ellipse as a Shape's two arcs gave it.
#include <QtQuick/private/qquicksvgparser_p.h>
// Its ancestors' moves, as Qt's own items follow them.
#include <QtQuick/private/qquickitem_p.h>
#include <QtQuick/private/qquickitemchangelistener_p.h>

namespace brimwall::qt {

namespace {

// Sets a property's field; false when it already held that value (reals within rounding).
template <class T> bool assign(T& field, const T& value)
{
    if constexpr (std::is_floating_point_v<T>) {
        if (qFuzzyCompare(field, value))
            return false;
    } else if (field == value) {
        return false;
    }
    field = value;
    return true;
}

// Whether anything of the item shows: it is visible, and neither it nor an ancestor is
// fully transparent.
bool shows(const QQuickItem& item)
{
    if (!item.isVisible())
        return false;
    for (const QQuickItem* up = &item; up; up = up->parentItem())
        if (up->opacity() <= 0)
            return false;
    return true;
}

} // namespace

namespace {

QVariant plain(const QVariant& value)
{
    // A JavaScript value handed over from QML: its variant form holds the lists and points.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant();
    return value;
}

std::optional<QPointF> point(const QVariant& value)
{
    const QVariant v = plain(value);
    if (v.metaType() == QMetaType::fromType<QPointF>())
        return v.toPointF();
    if (v.metaType() == QMetaType::fromType<QVariantMap>()) {
        const QVariantMap map = v.toMap();
        if (map.contains(QStringLiteral("x")) && map.contains(QStringLiteral("y")))
            return QPointF(map.value(QStringLiteral("x")).toDouble(), map.value(QStringLiteral("y")).toDouble());
    }
    return std::nullopt;
}

// A list of point lists: the charts' typed one as it is, else a script's, whose entries
// that are not points are left out. Empty polygons are left out of both.
QList<QPolygonF> polygons(const QVariant& value)
{
    QList<QPolygonF> out;
    if (value.metaType() == QMetaType::fromType<PaintedPolygons>()) {
        out = value.value<PaintedPolygons>().polygons;
        const auto empty = [](const QPolygonF& polygon) { return polygon.isEmpty(); };
        if (std::any_of(out.cbegin(), out.cend(), empty))
            out.removeIf(empty);
        return out;
    }
    for (const QVariant& entry : plain(value).toList()) {
        QPolygonF polygon;
        for (const QVariant& p : plain(entry).toList())
            if (const auto at = point(p))
                polygon << *at;
        if (!polygon.isEmpty())
            out << polygon;
    }
    return out;
}

// Every polygon a figure of its own, not closed (a fill closes it), stretched to `size`.
QPainterPath figures(const QList<QPolygonF>& polygons, const QSizeF& size)
{
    QPainterPath path;
    for (const QPolygonF& polygon : polygons) {
        path.moveTo(polygon.first().x() * size.width(), polygon.first().y() * size.height());
        for (qsizetype i = 1; i < polygon.size(); ++i)
            path.lineTo(polygon[i].x() * size.width(), polygon[i].y() * size.height());
    }
    return path;
}

} // namespace

QVariant PaintedPolygons::variant(QList<QPolygonF> polygons)
{
    static const bool converts
        = QMetaType::registerConverter<PaintedPolygons, QVariantList>([](const PaintedPolygons& p) {
              QVariantList out;
              out.reserve(p.polygons.size());
              for (const QPolygonF& polygon : p.polygons)
                  out << QVariant(polygon);
              return out;
          });
    Q_UNUSED(converts);
    return QVariant::fromValue(PaintedPolygons{std::move(polygons)});
}

class PixelPhase::Watch : public QQuickItemChangeListener {
public:
    static constexpr QQuickItemPrivate::ChangeTypes changes
        = QQuickItemPrivate::Geometry | QQuickItemPrivate::Parent | QQuickItemPrivate::Destroyed;

    explicit Watch(QQuickPaintedItem& item) : item_(item) {}
    ~Watch() override { forget(); }

    void follow()
    {
        forget();
        for (QQuickItem* up = &item_; up; up = up->parentItem()) {
            QQuickItemPrivate::get(up)->addItemChangeListener(this, changes);
            watched_.push_back(up);
        }
        // A transform (a sliding Translate) tells no listener: an animated one is seen in
        // the frames it animates.
        if (QQuickWindow* window = item_.window())
            frames_ = QObject::connect(window, &QQuickWindow::afterAnimating, &item_, [this] { moved(); });
    }
    QPointF phase() const
    {
        const QPointF at = item_.mapToScene(QPointF(0, 0)) * ratio();
        return at - QPointF(std::round(at.x()), std::round(at.y()));
    }
    void moved()
    {
        // An item that shows nothing paints nothing; it compares its phase again once it shows.
        if (shows(item_) && phase() != painted)
            item_.update();
    }

    void itemGeometryChanged(QQuickItem*, QQuickGeometryChange change, const QRectF&) override
    {
        if (change.positionChange())
            moved();
    }
    void itemParentChanged(QQuickItem*, QQuickItem*) override
    {
        follow();
        moved();
    }
    qreal ratio() const { return item_.window() ? item_.window()->effectiveDevicePixelRatio() : 1.0; }
    void itemDestroyed(QQuickItem* gone) override
    {
        // It has left its own listeners already.
        std::erase(watched_, gone);
    }

    QPointF painted{-1, -1};

private:
    void forget()
    {
        QObject::disconnect(frames_);
        for (QQuickItem* up : watched_)
            QQuickItemPrivate::get(up)->removeItemChangeListener(this, changes);
        watched_.clear();
    }
    QQuickPaintedItem& item_;
    std::vector<QQuickItem*> watched_;
    QMetaObject::Connection frames_;
};

PixelPhase::PixelPhase(QQuickPaintedItem& item) : watch_(std::make_unique<Watch>(item)) {}

PixelPhase::~PixelPhase() = default;

void PixelPhase::follow() { watch_->follow(); }

void PixelPhase::apply(QPainter& painter)
{
    watch_->painted = watch_->phase();
    painter.translate(watch_->painted / watch_->ratio());
}

QmlPhasedItem::QmlPhasedItem(Sizing sizing, QQuickItem* parent) : QQuickPaintedItem(parent), sizing_(sizing)
{
    setAntialiasing(true);
}

void QmlPhasedItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (sizing_ == Sizing::follows && newGeometry.size() != oldGeometry.size())
        update();
}

void QmlPhasedItem::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickPaintedItem::itemChange(change, data);
    if (change == ItemParentHasChanged || change == ItemSceneChange)
        phase_.follow();
    // The new window's first frame takes the item again.
    if (change == ItemSceneChange)
        QObject::disconnect(held_);
}

QSGNode* QmlPhasedItem::updatePaintNode(QSGNode* node, UpdatePaintNodeData* data)
{
    // The scene graph updates the content of items that show nothing too (a page fading in
    // from no opacity, a hidden one): what such an item would paint waits, still due, for
    // the first frame that shows it. No item hears of its ancestors' opacity, so each
    // frame, before the scene graph takes the items, looks again.
    if (shows(*this)) {
        QObject::disconnect(held_);
        return QQuickPaintedItem::updatePaintNode(node, data);
    }
    if (!held_ && window())
        held_ = connect(window(), &QQuickWindow::afterAnimating, this, [this] {
            if (shows(*this)) {
                QObject::disconnect(held_);
                update();
            }
        });
    return node;
}

// Drawn at its own `size`, whatever the item's.
QmlPaintedIcon::QmlPaintedIcon(QQuickItem* parent) : QmlPhasedItem(Sizing::fixed, parent) {}

QPainterPath QmlPaintedIcon::outline(const QString& path)
{
    // Only the GUI thread sets paths; the few icons there are stay for the whole run.
    static QHash<QString, QPainterPath> parsed;
    const auto found = parsed.constFind(path);
    if (found != parsed.constEnd())
        return *found;
    QPainterPath outline;
    if (!path.isEmpty()) {
        QQuickPathSvg svg;
        svg.setPath(path);
        svg.addToPath(outline, QQuickPathData{});
    }
    parsed.insert(path, outline);
    return outline;
}

void QmlPaintedIcon::setPath(const QString& path)
{
    if (path == source_)
        return;
    source_ = path;
    outline_ = outline(path);
    update();
    emit pathChanged();
}

void QmlPaintedIcon::setColor(const QColor& color)
{
    if (assign(color_, color)) {
        update();
        emit colorChanged();
    }
}

void QmlPaintedIcon::setSize(qreal size)
{
    if (assign(size_, size)) {
        update();
        emit sizeChanged();
    }
}

void QmlPaintedIcon::setWeight(qreal weight)
{
    if (assign(weight_, weight)) {
        update();
        emit weightChanged();
    }
}

void QmlPaintedIcon::paint(QPainter* painter)
{
    if (outline_.isEmpty() || size_ <= 0)
        return;
    // The outline is scaled, not the painter: the pen's width is in the item's pixels.
    const qreal scale = size_ / grid;
    painter->setRenderHint(QPainter::Antialiasing);
    phase().apply(*painter);
    painter->setPen(QPen(color_, weight_ * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(QTransform::fromScale(scale, scale).map(outline_));
}

QmlPaintedSparkline::QmlPaintedSparkline(QQuickItem* parent) : QmlPhasedItem(Sizing::follows, parent) {}

void QmlPaintedSparkline::setLines(const QVariant& lines)
{
    if (assign(lines_, polygons(lines))) {
        update();
        emit linesChanged();
    }
}

void QmlPaintedSparkline::setBands(const QVariant& bands)
{
    if (assign(bands_, polygons(bands))) {
        update();
        emit bandsChanged();
    }
}

void QmlPaintedSparkline::setLineColor(const QColor& color)
{
    if (assign(lineColor_, color)) {
        update();
        emit lineColorChanged();
    }
}

void QmlPaintedSparkline::setBandColor(const QColor& color)
{
    if (assign(bandColor_, color)) {
        update();
        emit bandColorChanged();
    }
}

void QmlPaintedSparkline::setLineWidth(qreal width)
{
    if (assign(lineWidth_, width)) {
        update();
        emit lineWidthChanged();
    }
}

void QmlPaintedSparkline::setBleed(qreal bleed)
{
    if (assign(bleed_, bleed)) {
        update();
        emit bleedChanged();
    }
}

void QmlPaintedSparkline::paint(QPainter* painter)
{
    const QSizeF area = size() - QSizeF(2 * bleed_, 2 * bleed_);
    if (area.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    phase().apply(*painter);
    painter->translate(bleed_, bleed_);
    // Each segment as a path of its own: the rasterizer's work on a row grows with the
    // edges already on it, and a chart's band and line, one path, would cross the rows of a
    // large plot hundreds of times (a day of samples with its gaps: 124 million
    // instructions, against 13 million apart). Segments do not overlap, but for the round
    // ends of two that meet across a gap narrower than the pen.
    if (!bands_.isEmpty() && bandColor_.alpha() > 0) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(bandColor_);
        for (const QPolygonF& band : bands_)
            painter->drawPath(figures({band}, area));
    }
    if (!lines_.isEmpty() && lineColor_.alpha() > 0 && lineWidth_ > 0) {
        painter->setPen(QPen(lineColor_, lineWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        for (const QPolygonF& line : lines_)
            painter->drawPath(figures({line}, area));
    }
}

namespace {

// The mark's layers on its grid, in the order they are drawn. The gradients' ends are on
// the grid too and scaled with it: they lie where the item's pixels put them.
struct ShieldFill {
    const char* path;
    QLineF gradient;
    QGradientStops stops;
};

const std::array<ShieldFill, 3>& shieldFills()
{
    static const std::array<ShieldFill, 3> fills{{
        // the outer shield
        {"M50 3 C64 10 78 13 93 13 C93 58 86 92 50 117 C14 92 7 58 7 13 C22 13 36 10 50 3 Z", QLineF(20, 0, 80, 120),
            {{0.0, QColor(0x5C, 0xF5, 0x98)}, {0.5, QColor(0x22, 0xC4, 0x5F)}, {1.0, QColor(0x0A, 0x6A, 0x31)}}},
        // the inner field
        {"M50 12 C62 18 73 20.5 85 21 C84.5 58 78 85 50 106 C22 85 15.5 58 15 21 C27 20.5 38 18 50 12 Z",
            QLineF(0, 12, 0, 106), {{0.0, QColor(0x0E, 0x24, 0x16)}, {1.0, QColor(0x05, 0x0D, 0x08)}}},
        // the wall with three merlons
        {"M28 76 V38 H36.8 V46 H45.6 V38 H54.4 V46 H63.2 V38 H72 V76 H56.5 V68 C56.5 64.4 53.6 61.5 50 61.5 "
         "C46.4 61.5 43.5 64.4 43.5 68 V76 Z",
            QLineF(0, 38, 0, 76), {{0.0, QColor(0x6B, 0xF7, 0xA2)}, {1.0, QColor(0x1D, 0xAF, 0x55)}}},
    }};
    return fills;
}

struct ShieldStroke {
    const char* path;
    QColor color;
    qreal width;
    Qt::PenCapStyle cap;
};

const std::array<ShieldStroke, 2>& shieldStrokes()
{
    static const std::array<ShieldStroke, 2> strokes{{
        // the mortar lines
        {"M28 54 H72 M28 63 H43.6 M56.4 63 H72 M39 54 V63 M61 54 V63 M35 63 V76 M65 63 V76 M50 46 V54",
            QColor(0x0B, 0x2A, 0x16, 0xB3), 1.4, Qt::SquareCap},
        // the sheen along the top edge
        {"M50 5.5 C37 12 24 15 9.5 15.3 C9.8 30 11 42 13.5 52", QColor(0xFF, 0xFF, 0xFF, 0x55), 1.2, Qt::RoundCap},
    }};
    return strokes;
}

} // namespace

QmlPaintedShield::QmlPaintedShield(QQuickItem* parent) : QmlPhasedItem(Sizing::follows, parent) {}

void QmlPaintedShield::paint(QPainter* painter)
{
    const qreal s = width() / grid;
    if (s <= 0)
        return;
    const QTransform scale = QTransform::fromScale(s, s);
    painter->setRenderHint(QPainter::Antialiasing);
    phase().apply(*painter);
    painter->setPen(Qt::NoPen);
    for (const ShieldFill& fill : shieldFills()) {
        QLinearGradient gradient(scale.map(fill.gradient.p1()), scale.map(fill.gradient.p2()));
        gradient.setStops(fill.stops);
        painter->setBrush(gradient);
        painter->drawPath(scale.map(QmlPaintedIcon::outline(QLatin1String(fill.path))));
    }
    painter->setBrush(Qt::NoBrush);
    for (const ShieldStroke& stroke : shieldStrokes()) {
        // A Shape's own joins and mitre limit, which these strokes kept.
        QPen pen(stroke.color, stroke.width * s, Qt::SolidLine, stroke.cap, Qt::BevelJoin);
        pen.setMiterLimit(2);
        painter->setPen(pen);
        painter->drawPath(scale.map(QmlPaintedIcon::outline(QLatin1String(stroke.path))));
    }
}

QmlPaintedGlow::QmlPaintedGlow(QQuickItem* parent) : QmlPhasedItem(Sizing::follows, parent) {}

void QmlPaintedGlow::setStops(const QVariantList& stops)
{
    QGradientStops parsed;
    for (const QVariant& entry : stops) {
        const QVariantList pair = plain(entry).toList();
        if (pair.size() != 2)
            continue;
        const QVariant colour = plain(pair[1]);
        const QColor color = colour.metaType() == QMetaType::fromType<QString>() ? QColor::fromString(colour.toString())
                                                                                 : colour.value<QColor>();
        if (color.isValid())
            parsed.append({pair[0].toDouble(), color});
    }
    // As a gradient's stops are sorted; of two at one position the later one wins.
    std::stable_sort(
        parsed.begin(), parsed.end(), [](const QGradientStop& a, const QGradientStop& b) { return a.first < b.first; });
    stopList_ = stops;
    if (parsed != stops_) {
        stops_ = std::move(parsed);
        update();
    }
    emit stopsChanged();
}

void QmlPaintedGlow::setFigure(const QRectF& figure)
{
    if (figure == figure_)
        return;
    figure_ = figure;
    update();
    emit figureChanged();
}

void QmlPaintedGlow::paint(QPainter* painter)
{
    const QRectF area = figure_.isEmpty() ? QRectF(QPointF(0, 0), size()) : figure_;
    if (area.isEmpty() || stops_.isEmpty())
        return;
    const QPointF centre = area.center();
    const qreal half = area.width() / 2;
    const qreal middle = area.height() / 2;
    // Two arcs from the left end, as PathArc draws them: the same curves, the same edge.
    QPainterPath ellipse;
    ellipse.moveTo(area.left(), centre.y());
    QQuickSvgParser::pathArc(ellipse, half, middle, 0, 0, 1, area.right(), centre.y(), area.left(), centre.y());
    QQuickSvgParser::pathArc(ellipse, half, middle, 0, 0, 1, area.left(), centre.y(), area.right(), centre.y());
    QRadialGradient gradient(centre, half, centre, 0);
    gradient.setStops(stops_);
    painter->setRenderHint(QPainter::Antialiasing);
    phase().apply(*painter);
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient);
    painter->drawPath(ellipse);
}

} // namespace brimwall::qt
