#include "charts/HistoryCharts.h"

#include "protocol/StoredKeys.h"

namespace brimwall::charts {

namespace {

constexpr bool keptByTheStore(ChartRange range)
{
    const auto width = history::bucketWidth(entryOf(range).span, maxPoints, Series::Resolution::minutes);
    for (const auto kept : history::keptBucketWidths)
        if (width == kept)
            return true;
    return false;
}
// The long ranges read a row a bucket only where the store keeps their buckets.
static_assert(keptByTheStore(ChartRange::week) && keptByTheStore(ChartRange::month));

} // namespace

HistoryCharts::HistoryCharts(Services& services) : Component(services) {}

HistoryCharts::~HistoryCharts() { shutdown(); }

void HistoryCharts::describe(Binder& binder)
{
    binder.field(PlayersChart);
    binder.field(PlayersSparkline);
    binder.field(BlacklistChart);
    binder.field(AttackList);
    binder.handler(entryOf(ChartRange::hour).handler, [this] { OnClickRange1h(); });
    binder.handler(entryOf(ChartRange::day).handler, [this] { OnClickRange24h(); });
    binder.handler(entryOf(ChartRange::week).handler, [this] { OnClickRange7d(); });
    binder.handler(entryOf(ChartRange::month).handler, [this] { OnClickRange30d(); });
}

void HistoryCharts::started()
{
    // Nobody awaits the start: what escapes goes to the log, as for the other components.
    try {
        if (const auto stored = rangeNamed(services_.store.get(keys::chartRange)))
            range_ = *stored;
        PlayersChart->whenMade([this] { detach(drawingMade(View::playersChart, drawings_)); });
        BlacklistChart->whenMade([this] { detach(drawingMade(View::blacklistChart, drawings_)); });
        AttackList->whenMade([this] { detach(drawingMade(View::attackList, drawings_)); });
    } catch (...) {
        reportError(services_.log, std::current_exception());
    }
}

void HistoryCharts::shown()
{
    try {
        draw(true);
    } catch (...) {
        reportError(services_.log, std::current_exception());
    }
}

void HistoryCharts::refreshCompleted(const RefreshResult& result)
{
    serverOffline_ = !result.online;
    draw(true);
}

void HistoryCharts::OnClickRange1h() { select(ChartRange::hour); }
void HistoryCharts::OnClickRange24h() { select(ChartRange::day); }
void HistoryCharts::OnClickRange7d() { select(ChartRange::week); }
void HistoryCharts::OnClickRange30d() { select(ChartRange::month); }

void HistoryCharts::select(ChartRange range)
{
    if (range == range_)
        return;
    range_ = range;
    const std::string_view key = entryOf(range).key;
    services_.store.set(keys::chartRange, fromUtf8(key));
    // The attack list does not depend on the range.
    draw(false);
}

ChartTexts HistoryCharts::texts()
{
    const std::string zone = services_.clock.localZone();
    if (!time_ || time_->zone() != zone)
        time_ = std::make_unique<LocalTime>(zone);
    return {*time_, figures_};
}

void HistoryCharts::draw(bool list)
{
    listOwed_ = listOwed_ || list;
    detach(drawing(++drawings_));
}

Task<std::optional<HistoryAnswer>> HistoryCharts::read(Text address, HistoryQuery query)
{
    try {
        co_return co_await services_.history.read(address, std::move(query));
    } catch (const HistoryError& e) {
        services_.log.write(fromUtf8(std::string("Charts: the history cannot be read (") + e.what() + ")"));
    }
    co_return std::nullopt;
}

Task<void> HistoryCharts::drawing(std::uint64_t id)
{
    const ChartRange rangeKey = range_;
    const RangeEntry& range = entryOf(rangeKey);
    const HistoryTime to = services_.clock.nowUtc();
    const HistoryTime from = to - range.span;
    // A view made while the read is under way is drawn by its own hook, over the last
    // drawing's span: these are the views made as the read is asked for.
    const bool playersMade = PlayersChart->made(), blacklistMade = BlacklistChart->made();
    const bool list = listOwed_ && AttackList->made();
    HistoryQuery query{from, to, maxPoints, {Metric::playersOnline}, shadedAttacks, list};
    if (blacklistMade)
        query.series.push_back(Metric::blacklisted);
    std::optional<HistoryAnswer> answer = co_await read(services_.store.get(keys::serverIp), std::move(query));
    if (id != drawings_)
        co_return; // a later drawing draws
    if (!answer)
        co_return;
    // A list not made is drawn as it is made; one that is, by this drawing.
    listOwed_ = false;

    // The players before the server went down are not its players now, as its cards say.
    if (playersMade) {
        const ChartTexts text = texts();
        ChartData chart = buildChart(answer->series[0], answer->attacks, from, to, range, Baseline::zero, text);
        if (serverOffline_)
            chart.current.reset();
        PlayersChart->setChart(chart);
        chart.timeLabels.clear();
        chart.valueLabels.clear();
        PlayersSparkline->setChart(chart);
    } else {
        ChartData sparkline
            = buildSparkline(answer->series[0], answer->attacks, from, to, range, Baseline::zero, figures_);
        if (serverOffline_)
            sparkline.current.reset();
        PlayersSparkline->setChart(sparkline);
    }
    if (blacklistMade)
        drawBlacklist(rangeKey, from, to, answer->series[1], answer->attacks, texts());
    if (list)
        drawList(answer->attacks, std::move(answer->open), texts());
    drawn_ = Drawn{rangeKey, from, to, std::move(answer->series[0]), std::move(answer->attacks)};
}

Task<void> HistoryCharts::drawingMade(View view, std::uint64_t id)
{
    // Run from the layout as the view's part is made: what escapes goes to the log.
    try {
        if (!drawn_)
            co_return; // nothing could be read yet: the next drawing draws it
        const Drawn d = *drawn_;
        if (view == View::playersChart) {
            ChartData chart = buildChart(d.players, d.attacks, d.from, d.to, entryOf(d.range), Baseline::zero, texts());
            if (serverOffline_)
                chart.current.reset();
            PlayersChart->setChart(chart);
            co_return;
        }
        HistoryQuery query{d.from, d.to, maxPoints, {}, 0, view == View::attackList};
        if (view == View::blacklistChart)
            query.series.push_back(Metric::blacklisted);
        std::optional<HistoryAnswer> answer = co_await read(services_.store.get(keys::serverIp), std::move(query));
        // A drawing asked for since finds the view made, and draws it.
        if (id != drawings_ || !answer)
            co_return;
        if (view == View::blacklistChart)
            drawBlacklist(d.range, d.from, d.to, answer->series[0], d.attacks, texts());
        else
            drawList(d.attacks, std::move(answer->open), texts());
    } catch (...) {
        reportError(services_.log, std::current_exception());
    }
}

void HistoryCharts::drawBlacklist(ChartRange range, HistoryTime from, HistoryTime to, const Series& blacklist,
    const std::vector<AttackRecord>& attacks, const ChartTexts& text)
{
    BlacklistChart->setChart(buildChart(blacklist, attacks, from, to, entryOf(range), Baseline::fitted, text));
}

void HistoryCharts::drawList(
    std::vector<AttackRecord> attacks, std::optional<AttackRecord> open, const ChartTexts& text)
{
    if (attacks.size() > listedAttacks)
        attacks.resize(listedAttacks);
    // The same attacks in the same zone make the same rows: most refreshes format none.
    if (shownRows_ && listedFrom_ && listedFrom_->attacks == attacks && listedFrom_->open == open
        && listedFrom_->zone == time_->zone())
        return;
    std::vector<AttackRow> rows = attackRows(attacks, open, text);
    if (!shownRows_ || *shownRows_ != rows) {
        AttackList->setAttacks(rows);
        shownRows_ = std::move(rows);
    }
    listedFrom_ = Listed{std::move(attacks), std::move(open), time_->zone()};
}

} // namespace brimwall::charts
