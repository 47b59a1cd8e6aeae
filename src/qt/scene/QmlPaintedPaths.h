#pragma once
// Drawings painted with QPainter, for the first frames of both screens: an icon from its
// SVG path on a 24 x 24 grid (qml/components/Icon.qml), a sparkline from a chart's lines
// and bands (qml/components/Sparkline.qml), the shield mark and the glows behind and under
// it (qml/components/ShieldLogo.qml). Painted items draw on the software scene graph and
// under OpenGL alike, antialiased by QPainter, and they repaint only when what they draw
// changes: a frame that changes nothing of theirs paints nothing.
#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QPolygonF>
#include <QQuickPaintedItem>
#include <QVariant>

#include <QtQml/qqmlregistration.h>
#include <memory>

namespace brimwall::qt {

// Where a painted item's figure falls between whole pixels: the scene graph puts its
// texture on whole pixels, a path drawn straight into the window would not be. The item
// and its ancestors are watched as they move, so that a move by a fraction of a pixel
// repaints the item in the frame of that move, and a move by whole pixels paints nothing;
// a moving transform is seen in the frames of its animation.
class PixelPhase {
public:
    explicit PixelPhase(QQuickPaintedItem& item);
    ~PixelPhase();
    // Watches the item and its ancestors as they are now.
    void follow();
    // Moves the painter by the item's fraction of a pixel, and keeps it.
    void apply(QPainter& painter);

private:
    class Watch;
    std::unique_ptr<Watch> watch_;
};

// What every painted item here shares: antialiased, painted at its pixel phase, which it
// follows as it and its ancestors move, painted only while something of it shows (an item
// hidden or under no opacity paints once it shows, if it must), and, for the items that
// draw to their own size, painted again when that size changes. The items name it in full
// as their base: the QML type registrar finds a base only by its qualified name.
class QmlPhasedItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum class Sizing { fixed, follows };

    explicit QmlPhasedItem(Sizing sizing = Sizing::follows, QQuickItem* parent = nullptr);

protected:
    PixelPhase& phase() { return phase_; }
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;

private:
    Sizing sizing_;
    // While a paint waits for the item to show.
    QMetaObject::Connection held_;
    PixelPhase phase_{*this};
};

// Strokes `path` (SVG path data on a 24 x 24 grid) scaled to `size`: a pen of `weight`
// grid units, round caps and joins, no fill. Each path is parsed once and kept for every
// icon that shows it; an empty or unknown path draws nothing.
class QmlPaintedIcon : public brimwall::qt::QmlPhasedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(PaintedIcon)
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(qreal weight READ weight WRITE setWeight NOTIFY weightChanged)

public:
    static constexpr qreal grid = 24;

    explicit QmlPaintedIcon(QQuickItem* parent = nullptr);

    QString path() const { return source_; }
    void setPath(const QString& path);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    qreal size() const { return size_; }
    void setSize(qreal size);
    qreal weight() const { return weight_; }
    void setWeight(qreal weight);

    void paint(QPainter* painter) override;

    // The outline of SVG path data on the grid, parsed on its first use.
    static QPainterPath outline(const QString& path);

signals:
    void pathChanged();
    void colorChanged();
    void sizeChanged();
    void weightChanged();

private:
    QString source_;
    QPainterPath outline_;
    QColor color_{0xE9, 0xF3, 0xEC};
    qreal size_ = grid;
    qreal weight_ = 1.9;
};

// A chart's polylines or polygons, 0..1 both ways, as one value: QML keeps it whole (a
// list of polygons would be made a script array of arrays of points), a PaintedSparkline
// reads it as it is, and it converts to the QVariantList of QPolygonF that a PathMultiline
// takes.
struct PaintedPolygons {
    QList<QPolygonF> polygons;
    friend bool operator==(const PaintedPolygons&, const PaintedPolygons&) = default;

    static QVariant variant(QList<QPolygonF> polygons);
};

// Draws `bands` filled with `bandColor` and `lines` over them with a pen of `lineWidth`
// (round caps and joins), both stretched from 0..1 to the item's size less `bleed` on
// every side: a layout makes the item that much larger than the chart, so that the pen's
// caps at the ends and edges are not cut. Each is a chart's PaintedPolygons (see
// QmlCharts.h), read as it is; a script list of point lists is taken too.
// Polygons that draw the same as the shown ones paint nothing.
class QmlPaintedSparkline : public brimwall::qt::QmlPhasedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(PaintedSparkline)
    Q_PROPERTY(QVariant lines READ lines WRITE setLines NOTIFY linesChanged)
    Q_PROPERTY(QVariant bands READ bands WRITE setBands NOTIFY bandsChanged)
    Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor NOTIFY lineColorChanged)
    Q_PROPERTY(QColor bandColor READ bandColor WRITE setBandColor NOTIFY bandColorChanged)
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY lineWidthChanged)
    Q_PROPERTY(qreal bleed READ bleed WRITE setBleed NOTIFY bleedChanged)

public:
    explicit QmlPaintedSparkline(QQuickItem* parent = nullptr);

    QVariant lines() const { return QVariant::fromValue(lines_); }
    void setLines(const QVariant& lines);
    QVariant bands() const { return QVariant::fromValue(bands_); }
    void setBands(const QVariant& bands);
    QColor lineColor() const { return lineColor_; }
    void setLineColor(const QColor& color);
    QColor bandColor() const { return bandColor_; }
    void setBandColor(const QColor& color);
    qreal lineWidth() const { return lineWidth_; }
    void setLineWidth(qreal width);
    qreal bleed() const { return bleed_; }
    void setBleed(qreal bleed);

    void paint(QPainter* painter) override;

signals:
    void linesChanged();
    void bandsChanged();
    void lineColorChanged();
    void bandColorChanged();
    void lineWidthChanged();
    void bleedChanged();

private:
    // In 0..1 both ways, as the chart gives them.
    QList<QPolygonF> lines_;
    QList<QPolygonF> bands_;
    QColor lineColor_{Qt::white};
    QColor bandColor_{Qt::transparent};
    qreal lineWidth_ = 1.6;
    qreal bleed_ = 0;
};

// The shield mark, drawn on a 100 x 120 grid scaled by width / 100: three outlines filled
// with linear gradients and two stroked ones, the gradients' ends and the pens' widths in
// the item's pixels. It paints again only for a new size or a move by a fraction of a
// pixel.
class QmlPaintedShield : public brimwall::qt::QmlPhasedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(PaintedShield)

public:
    static constexpr qreal grid = 100;

    explicit QmlPaintedShield(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;
};

// An ellipse filled with a radial gradient from its centre to half its width (so a flat
// ellipse is cut off before its gradient ends): `stops` lists [position, colour] pairs.
// The ellipse is `figure` in the item's coordinates, or the item itself while `figure` is
// empty; a glow larger than what shows of it is given the shown part as its item, so that
// its texture holds no more than that. Its opacity is the item's, which paints nothing.
class QmlPaintedGlow : public brimwall::qt::QmlPhasedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(PaintedGlow)
    Q_PROPERTY(QVariantList stops READ stops WRITE setStops NOTIFY stopsChanged)
    Q_PROPERTY(QRectF figure READ figure WRITE setFigure NOTIFY figureChanged)

public:
    explicit QmlPaintedGlow(QQuickItem* parent = nullptr);

    QVariantList stops() const { return stopList_; }
    void setStops(const QVariantList& stops);
    QRectF figure() const { return figure_; }
    void setFigure(const QRectF& figure);

    void paint(QPainter* painter) override;

signals:
    void stopsChanged();
    void figureChanged();

private:
    QVariantList stopList_;
    QGradientStops stops_;
    QRectF figure_;
};

} // namespace brimwall::qt

Q_DECLARE_METATYPE(brimwall::qt::PaintedPolygons)
