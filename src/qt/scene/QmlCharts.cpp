/*
 * Turns chart and attack-list data into what QML items read: a map set as the item's `chart`
 * property, or a list model set as its `model`. While a view has no item yet it keeps the latest
 * value written, and apply() hands that over and then runs the waiting hook. Both models compare
 * new rows with the shown ones, so an unchanged row is not signalled where the lists can be
 * matched. Spans are stored against a remembered frame, so their x is only right together with the
 * shift sent in the same map. The models are children of the item and go with it, which is why the
 * views hold them weakly.
 */
#include "qt/scene/QmlCharts.h"

#include "qt/scene/QmlPaintedPaths.h"
#include "qt/scene/QmlWidgets.h"

#include <QPointF>
#include <QPolygonF>
#include <QVariantList>

#include <cmath>
#include <limits>

namespace brimwall::qt {

namespace {

QString qs(const Text& text) { return QString::fromStdU16String(text); }
QString qs(const OptText& text) { return text ? qs(*text) : QString(); }

// With flip, a height counted from the bottom becomes one counted from the top: 0.25 turns into
// 0.75.
QVariantList labels(const std::vector<ChartLabel>& in, bool flip)
{
    QVariantList out;
    for (const ChartLabel& l : in)
        out << QVariantMap{{QStringLiteral("at"), flip ? 1 - l.at : l.at}, {QStringLiteral("text"), qs(l.text)}};
    return out;
}

} // namespace

// ---- the spans -------------------------------------------------------------------------

namespace {

bool sameSpan(const ChartSpanModel::Row& a, const ChartSpanModel::Row& b)
{
    // The tolerance is a fraction of the plot's width: on a 24-hour range 1e-9 is about 86
    // microseconds. `ongoing` has no tolerance, so a span that ends is a changed row even if its
    // ends stay put.
    return a.ongoing == b.ongoing && std::abs(a.from - b.from) <= ChartSpanModel::same
        && std::abs(a.to - b.to) <= ChartSpanModel::same;
}

constexpr std::size_t notFound = std::numeric_limits<std::size_t>::max();

// Where `row` is among `rows` from `first` on, or notFound; the rows are in order of `from`.
std::size_t findSpan(const std::vector<ChartSpanModel::Row>& rows, std::size_t first, const ChartSpanModel::Row& row)
{
    // Rows starting more than the tolerance after `row` cannot match, so the order by `from` ends
    // the search early. Unordered rows would be missed here and then replaced needlessly.
    for (std::size_t k = first; k < rows.size() && rows[k].from <= row.from + ChartSpanModel::same; ++k)
        if (sameSpan(rows[k], row))
            return k;
    return notFound;
}

} // namespace

int ChartSpanModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ChartSpanModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= rows_.size())
        return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case from:
        return row.from;
    case to:
        return row.to;
    case ongoing:
        return row.ongoing;
    default:
        return {};
    }
}

QHash<int, QByteArray> ChartSpanModel::roleNames() const { return {{from, "from"}, {to, "to"}, {ongoing, "ongoing"}}; }

// For example, with A B C shown and B C D coming: A is not in the new list but B is found at shown
// row 1, so row 0 is removed; B and C then match, and D is inserted at row 2. Both lists must be
// in order of `from`.
void ChartSpanModel::setRows(const std::vector<Row>& next)
{
    // One pass over both lists in order: a shown row found further on in the new list has
    // new ones before it, a new row found further on among the shown ones has shown ones
    // gone before it, and otherwise the shown row becomes the new one.
    std::size_t i = 0, j = 0;
    const auto at = [](std::size_t k) { return static_cast<int>(k); };
    while (i < rows_.size() || j < next.size()) {
        if (i < rows_.size() && j < next.size() && sameSpan(rows_[i], next[j])) {
            // The shown row keeps its own numbers, so differences within the tolerance are neither
            // stored nor signalled.
            ++i, ++j;
            continue;
        }
        // Once the shown rows are used up, all the remaining new ones count as coming before the
        // end and are inserted in one go.
        const std::size_t later = i < rows_.size() ? findSpan(next, j, rows_[i]) : next.size();
        if (later != notFound && j < next.size()) {
            // Qt wants the last row included, hence the -1. `later` is above j here, since an
            // equal pair at i and j was passed over above, so the range is never empty.
            beginInsertRows({}, at(i), at(i + (later - j) - 1));
            rows_.insert(rows_.begin() + at(i), next.begin() + at(j), next.begin() + at(later));
            endInsertRows();
            i += later - j;
            j = later;
            continue;
        }
        // Once the new list is used up, every shown row from i on goes. Neither index moves after
        // a removal: the next round compares the row that slid into place i.
        const std::size_t gone = j < next.size() ? findSpan(rows_, i, next[j]) : rows_.size();
        if (gone != notFound) {
            beginRemoveRows({}, at(i), at(gone - 1));
            rows_.erase(rows_.begin() + at(i), rows_.begin() + at(gone));
            endRemoveRows();
            continue;
        }
        // Both indexes are inside their lists here, as the branches above deal with either one
        // running out. A typical case is an ongoing span grown from 0.8..0.9 to 0.8..0.95, which
        // equals no row on the other side.
        rows_[i] = next[j];
        const QModelIndex changed = index(at(i));
        emit dataChanged(changed, changed);
        ++i, ++j;
    }
}

// ---- the chart -------------------------------------------------------------------------

QmlChartView::QmlChartView(std::string field, QObject* item, QmlDeferredPart* part)
    : QmlAdapter(std::move(field), item, part)
{
}

void QmlChartView::setChart(const ChartData& chart)
{
    // Without an item only the last chart is kept; earlier ones are overwritten, not queued.
    if (QObject* item = target())
        item->setProperty("chart", toVariant(item, chart));
    else
        held_ = chart;
}

// A hook given once the item is there is neither kept nor run, so callers check made() first. A
// second hook replaces the first.
void QmlChartView::whenMade(std::function<void()> hook)
{
    if (!attached())
        madeHook_ = std::move(hook);
}

void QmlChartView::apply(QObject* item)
{
    if (held_)
        item->setProperty("chart", toVariant(item, *held_));
    held_.reset();
    // The held chart is already set and cleared, so anything the hook writes comes after it and
    // stays. Emptying the member before the call keeps the hook from running twice.
    if (auto hook = std::exchange(madeHook_, nullptr))
        hook();
}

QVariantMap QmlChartView::toVariant(QObject* item, const ChartData& chart)
{
    // Chart space counts y upwards; items count it downwards. The polylines go to QML as
    // one typed value each rather than script arrays of points (see PaintedPolygons).
    const auto at = [](double x, double y) { return QPointF(x, 1 - y); };
    QList<QPolygonF> lines, bands;
    QVariantList dots;
    for (const ChartSegment& segment : chart.segments) {
        if (segment.size() == 1) {
            dots << QVariant(at(segment.front().x, segment.front().last));
            continue;
        }
        QPolygonF& line = lines.emplace_back();
        QPolygonF& band = bands.emplace_back();
        line.reserve(qsizetype(segment.size()));
        // Three points make seven: three highs, three lows and the first high again to close the
        // outline.
        band.reserve(qsizetype(2 * segment.size() + 1));
        for (const ChartPoint& p : segment) {
            line << at(p.x, p.last);
            band << at(p.x, p.high);
        }
        for (auto p = segment.rbegin(); p != segment.rend(); ++p)
            band << at(p->x, p->low);
        band << band.front();
    }

    // The spans keep the x they had when the frame was set; the shift brings them to the
    // range's present ends. Far shifts would cost the items' arithmetic its precision.
    using Seconds = std::chrono::duration<double>;
    const auto length = chart.to - chart.from;
    double shift = 0;
    // If the frame began at 00:00 with a length of 24 hours and the range now begins at 06:00, the
    // shift is 0.25. A span now at x 0.5 is stored as 0.75, the same number it had at 00:00, so
    // its row compares equal.
    if (frame_ && frame_->length == length && length.count() > 0)
        shift = Seconds(chart.from - frame_->from) / Seconds(length);
    if (!frame_ || frame_->length != length || std::abs(shift) > 1) {
        frame_ = Frame{chart.from, length};
        shift = 0;
    }
    std::vector<ChartSpanModel::Row> rows;
    rows.reserve(chart.spans.size());
    for (const ChartSpan& s : chart.spans)
        rows.push_back({s.from + shift, s.to + shift, s.ongoing});
    if (!spans_)
        spans_ = new ChartSpanModel(item);
    spans_->setRows(rows);

    return QVariantMap{
        {QStringLiteral("range"), QString::fromStdString(chart.range)},
        {QStringLiteral("rangeText"), qs(chart.rangeText)},
        {QStringLiteral("empty"), chart.segments.empty()},
        {QStringLiteral("current"), qs(chart.current)},
        {QStringLiteral("min"), qs(chart.min)},
        {QStringLiteral("max"), qs(chart.max)},
        {QStringLiteral("lines"), PaintedPolygons::variant(std::move(lines))},
        {QStringLiteral("bands"), PaintedPolygons::variant(std::move(bands))},
        {QStringLiteral("dots"), dots},
        {QStringLiteral("spans"), QVariant::fromValue<QObject*>(spans_.data())},
        {QStringLiteral("spanShift"), shift},
        {QStringLiteral("timeLabels"), labels(chart.timeLabels, false)},
        {QStringLiteral("valueLabels"), labels(chart.valueLabels, true)},
    };
}

// ---- the attack list ---------------------------------------------------------------------

int AttackListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant AttackListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= rows_.size())
        return {};
    const AttackRow& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case attackId:
        return QVariant::fromValue(static_cast<qint64>(row.id));
    case start:
        return qs(row.start);
    case duration:
        return qs(row.duration);
    case size:
        return qs(row.size);
    case peakRate:
        return qs(row.peakRate);
    case share:
        return row.share;
    case live:
        return row.live;
    default:
        return {};
    }
}

QHash<int, QByteArray> AttackListModel::roleNames() const
{
    return {{attackId, "attackId"}, {start, "start"}, {duration, "duration"}, {size, "size"}, {peakRate, "peakRate"},
        {share, "share"}, {live, "live"}};
}

void AttackListModel::setRows(std::vector<AttackRow> rows)
{
    // The sizes are compared first because std::equal reads as many shown rows as there are new
    // ones.
    const bool sameAttacks = rows.size() == rows_.size()
        && std::equal(rows.begin(), rows.end(), rows_.begin(),
            [](const AttackRow& a, const AttackRow& b) { return a.id == b.id; });
    // Added, removed or reordered attacks reset the whole model: ids 7, 5 becoming 9, 7, 5 is a
    // reset, while new figures for 7 alone signal only row 0.
    if (!sameAttacks) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        return;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] == rows_[i])
            continue;
        rows_[i] = std::move(rows[i]);
        const QModelIndex changed = index(static_cast<int>(i));
        emit dataChanged(changed, changed);
    }
}

QmlAttackListView::QmlAttackListView(std::string field, QObject* item, QmlDeferredPart* part)
    : QmlAdapter(std::move(field), item, part)
{
    // An item present from the start gets its empty model right away. The call reaches this
    // class's own apply(), as virtual calls in a constructor do, and the members it uses are
    // already initialised.
    if (item)
        apply(item);
}

void QmlAttackListView::setAttacks(const std::vector<AttackRow>& rows)
{
    if (!target()) {
        held_ = rows;
        return;
    }
    if (!model_)
        throw WidgetGoneError(field_);
    model_->setRows(rows);
}

void QmlAttackListView::whenMade(std::function<void()> hook)
{
    if (!attached())
        madeHook_ = std::move(hook);
}

void QmlAttackListView::apply(QObject* item)
{
    model_ = new AttackListModel(item);
    // Filled before the item receives the model, so the item first sees it complete.
    model_->setRows(std::move(held_));
    held_.clear();
    item->setProperty("model", QVariant::fromValue<QObject*>(model_.data()));
    if (auto hook = std::exchange(madeHook_, nullptr))
        hook();
}

} // namespace brimwall::qt
