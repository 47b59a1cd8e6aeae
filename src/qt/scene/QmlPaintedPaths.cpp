#include "qt/scene/QmlPaintedPaths.h"

#include <type_traits>

#include <QHash>
#include <QJSValue>
#include <QPainter>
#include <QPen>
#include <QQuickWindow>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>
#include <optional>

// PathSvg's own path building, so that an icon has exactly the outline a Shape gave it:
// the parser behind it is not exported by QtQuick, this element is.
#include <QtQuick/private/qquickpath_p.h>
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

// A list of point lists; anything else in it is left out.
QList<QPolygonF> polygons(const QVariant& value)
{
    QList<QPolygonF> out;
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
        if (phase() != painted)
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

QmlPaintedIcon::QmlPaintedIcon(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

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
    phase_.apply(*painter);
    painter->setPen(QPen(color_, weight_ * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(QTransform::fromScale(scale, scale).map(outline_));
}

void QmlPaintedIcon::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickPaintedItem::itemChange(change, data);
    if (change == ItemParentHasChanged || change == ItemSceneChange)
        phase_.follow();
}

QmlPaintedSparkline::QmlPaintedSparkline(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void QmlPaintedSparkline::setChart(const QVariant& chart)
{
    chart_ = chart;
    const QVariantMap map = plain(chart).toMap();
    QList<QPolygonF> lines = polygons(map.value(QStringLiteral("lines")));
    QList<QPolygonF> bands = polygons(map.value(QStringLiteral("bands")));
    if (lines != lines_ || bands != bands_) {
        lines_ = std::move(lines);
        bands_ = std::move(bands);
        update();
    }
    emit chartChanged();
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

void QmlPaintedSparkline::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

void QmlPaintedSparkline::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickPaintedItem::itemChange(change, data);
    if (change == ItemParentHasChanged || change == ItemSceneChange)
        phase_.follow();
}

void QmlPaintedSparkline::paint(QPainter* painter)
{
    const QSizeF area = size() - QSizeF(2 * bleed_, 2 * bleed_);
    if (area.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    phase_.apply(*painter);
    painter->translate(bleed_, bleed_);
    if (!bands_.isEmpty() && bandColor_.alpha() > 0) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(bandColor_);
        painter->drawPath(figures(bands_, area));
    }
    if (!lines_.isEmpty() && lineColor_.alpha() > 0 && lineWidth_ > 0) {
        painter->setPen(QPen(lineColor_, lineWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(figures(lines_, area));
    }
}

} // namespace brimwall::qt
