#include "qt/scene/QmlPaintedPaths.h"

#include <QHash>
#include <QJSValue>
#include <QPainter>
#include <QPen>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// PathSvg's own path building, so that an icon has exactly the outline a Shape gave it:
// the parser behind it is not exported by QtQuick, this element is.
#include <QtQuick/private/qquickpath_p.h>

namespace brimwall::qt {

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
    if (color == color_)
        return;
    color_ = color;
    update();
    emit colorChanged();
}

void QmlPaintedIcon::setSize(qreal size)
{
    if (qFuzzyCompare(size, size_))
        return;
    size_ = size;
    update();
    emit sizeChanged();
}

void QmlPaintedIcon::setWeight(qreal weight)
{
    if (qFuzzyCompare(weight, weight_))
        return;
    weight_ = weight;
    update();
    emit weightChanged();
}

void QmlPaintedIcon::paint(QPainter* painter)
{
    if (outline_.isEmpty() || size_ <= 0)
        return;
    // The outline is scaled, not the painter: the pen's width is in the item's pixels.
    const qreal scale = size_ / grid;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(color_, weight_ * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(QTransform::fromScale(scale, scale).map(outline_));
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
    if (color == lineColor_)
        return;
    lineColor_ = color;
    update();
    emit lineColorChanged();
}

void QmlPaintedSparkline::setBandColor(const QColor& color)
{
    if (color == bandColor_)
        return;
    bandColor_ = color;
    update();
    emit bandColorChanged();
}

void QmlPaintedSparkline::setLineWidth(qreal width)
{
    if (qFuzzyCompare(width, lineWidth_))
        return;
    lineWidth_ = width;
    update();
    emit lineWidthChanged();
}

void QmlPaintedSparkline::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

void QmlPaintedSparkline::paint(QPainter* painter)
{
    const QSizeF area = size();
    if (area.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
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
