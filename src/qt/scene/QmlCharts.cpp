#include "qt/scene/QmlCharts.h"

#include "qt/scene/QmlWidgets.h"

#include <QPointF>
#include <QVariantList>

namespace brimwall::qt {

namespace {

QString qs(const Text& text) { return QString::fromStdU16String(text); }
QString qs(const OptText& text) { return text ? qs(*text) : QString(); }

QVariantList labels(const std::vector<ChartLabel>& in, bool flip)
{
    QVariantList out;
    for (const ChartLabel& l : in)
        out << QVariantMap{{QStringLiteral("at"), flip ? 1 - l.at : l.at}, {QStringLiteral("text"), qs(l.text)}};
    return out;
}

} // namespace

QmlChartView::QmlChartView(std::string field, QObject* item, QmlDeferredPart* part)
    : QmlAdapter(std::move(field), item, part)
{
}

void QmlChartView::setChart(const ChartData& chart)
{
    if (QObject* item = target())
        item->setProperty("chart", toVariant(chart));
    else
        held_ = chart;
}

void QmlChartView::apply(QObject* item)
{
    if (held_)
        item->setProperty("chart", toVariant(*held_));
    held_.reset();
}

QVariantMap QmlChartView::toVariant(const ChartData& chart)
{
    // Chart space counts y upwards; items count it downwards.
    const auto at = [](double x, double y) { return QVariant(QPointF(x, 1 - y)); };
    QVariantList lines, bands, dots;
    for (const ChartSegment& segment : chart.segments) {
        if (segment.size() == 1) {
            dots << at(segment.front().x, segment.front().last);
            continue;
        }
        QVariantList line, band;
        for (const ChartPoint& p : segment) {
            line << at(p.x, p.last);
            band << at(p.x, p.high);
        }
        for (auto p = segment.rbegin(); p != segment.rend(); ++p)
            band << at(p->x, p->low);
        band << band.front();
        lines << QVariant(line);
        bands << QVariant(band);
    }
    QVariantList spans;
    for (const ChartSpan& s : chart.spans)
        spans << QVariantMap{
            {QStringLiteral("from"), s.from}, {QStringLiteral("to"), s.to}, {QStringLiteral("ongoing"), s.ongoing}};
    return QVariantMap{
        {QStringLiteral("range"), QString::fromStdString(chart.range)},
        {QStringLiteral("rangeText"), qs(chart.rangeText)},
        {QStringLiteral("empty"), chart.segments.empty()},
        {QStringLiteral("current"), qs(chart.current)},
        {QStringLiteral("min"), qs(chart.min)},
        {QStringLiteral("max"), qs(chart.max)},
        {QStringLiteral("lines"), lines},
        {QStringLiteral("bands"), bands},
        {QStringLiteral("dots"), dots},
        {QStringLiteral("spans"), spans},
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
    const bool sameAttacks = rows.size() == rows_.size()
        && std::equal(rows.begin(), rows.end(), rows_.begin(),
            [](const AttackRow& a, const AttackRow& b) { return a.id == b.id; });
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

void QmlAttackListView::apply(QObject* item)
{
    model_ = new AttackListModel(item);
    model_->setRows(std::move(held_));
    held_.clear();
    item->setProperty("model", QVariant::fromValue<QObject*>(model_.data()));
}

} // namespace brimwall::qt
