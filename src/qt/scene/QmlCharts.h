#pragma once
// The chart and attack-list widgets served by QML items (qml/components/TrendChart.qml,
// Sparkline.qml, AttackList.qml). Held weakly, as the other adapters: once the item is gone
// every use throws WidgetGoneError; in a deferred part, what was written before the item
// exists is kept and given to it as it is made (see QmlWidgets.h).
// moc (Qt 6.4) cannot parse the C++20 library headers these pull in, and needs none of them.
#ifndef Q_MOC_RUN
#include "device/Widgets.h"
#include "qt/scene/QmlWidgets.h"
#endif

#include <QAbstractListModel>
#include <QPointer>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brimwall::qt {

// The attack spans of one chart: a list model with the roles from and to (x of the plot,
// 0..1, plus the chart's spanShift) and ongoing, in order of `from`. A new list changes
// only the rows that differ from the shown ones: it inserts and removes rows where spans
// came and went, and changes a row whose span moved or grew in place. Rows that differ
// by less than `same` count as equal: such differences are only the rounding of a span
// placed from the range's other ends.
class ChartSpanModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { from = Qt::UserRole + 1, to, ongoing };
    struct Row {
        double from = 0;
        double to = 0;
        bool ongoing = false;
        friend bool operator==(const Row&, const Row&) = default;
    };
    static constexpr double same = 1e-9;

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(const std::vector<Row>& rows);
    const std::vector<Row>& rows() const { return rows_; }

private:
    std::vector<Row> rows_;
};

// Sets the item's `chart` property (a `property var`) to a map of what to draw, in item
// space from the top-left corner, 0..1 both ways:
//   range, rangeText                 the range's key ("24h") and words
//   empty                            no value in the range
//   current, min, max                texts; empty when the range holds no value
//   lines    PaintedPolygons         one polyline per segment of two points or more
//   bands    PaintedPolygons         one closed polygon per such segment: its buckets'
//                                     highest values forwards, then their lowest backwards
//   dots     [point, ...]            the segments of one point
//   spans    ChartSpanModel          x stretches to shade, the same model every time
//   spanShift                        what to take from the spans' x: they stay put in
//                                     time while the range moves on, so that a refresh
//                                     changes only the spans that changed
//   timeLabels  [{at, text}]         at = x
//   valueLabels [{at, text}]         at = y
class QmlChartView : public ChartView, public QmlAdapter {
public:
    QmlChartView(std::string field, QObject* item, QmlDeferredPart* part = nullptr);
    void setChart(const ChartData& chart) override;
    bool made() const override { return attached(); }
    void whenMade(std::function<void()> hook) override;

private:
    void apply(QObject* item) override;
    QVariantMap toVariant(QObject* item, const ChartData& chart);
    // Kept as written: turned into the item's map only when there is an item.
    std::optional<ChartData> held_;
    std::function<void()> madeHook_;
    QPointer<ChartSpanModel> spans_;
    // The spans' frame: the range's start and length when it was set. A new frame (another
    // range, or one that has moved on by its whole length) changes every row once.
    struct Frame {
        std::chrono::system_clock::time_point from;
        std::chrono::system_clock::duration length;
    };
    std::optional<Frame> frame_;
};

// A list model with the roles attackId, start, duration, size, peakRate, share (0..1) and
// live. A list of the same attacks in the same order changes only the rows that differ, so
// that a growing attack repaints its own row.
class AttackListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { attackId = Qt::UserRole + 1, start, duration, size, peakRate, share, live };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(std::vector<AttackRow> rows);

private:
    std::vector<AttackRow> rows_;
};

// Gives the item's `model` property an AttackListModel of its own at binding (or as its
// part is made, with the rows written before).
class QmlAttackListView : public AttackListView, public QmlAdapter {
public:
    QmlAttackListView(std::string field, QObject* item, QmlDeferredPart* part = nullptr);
    void setAttacks(const std::vector<AttackRow>& rows) override;
    bool made() const override { return attached(); }
    void whenMade(std::function<void()> hook) override;

private:
    void apply(QObject* item) override;
    QPointer<AttackListModel> model_;
    std::vector<AttackRow> held_;
    std::function<void()> madeHook_;
};

} // namespace brimwall::qt
