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
        PlayersChart->whenMade([this] { drawMade(View::playersChart); });
        BlacklistChart->whenMade([this] { drawMade(View::blacklistChart); });
        AttackList->whenMade([this] { drawMade(View::attackList); });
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

void HistoryCharts::refreshCompleted(const RefreshResult&) { draw(true); }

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
    const Text address = services_.store.get(keys::serverIp);
    const HistoryTime to = services_.clock.nowUtc();
    const RangeEntry& range = entryOf(range_);
    const HistoryTime from = to - range.span;
    const bool blacklistMade = BlacklistChart->made(), listMade = list && AttackList->made();

    Series players, blacklist;
    std::vector<AttackRecord> attacks;
    std::optional<AttackRecord> open;
    try {
        players = services_.history.series(address, Metric::playersOnline, from, to, maxPoints);
        attacks = services_.history.attacks(address, shadedAttacks);
        if (blacklistMade)
            blacklist = services_.history.series(address, Metric::blacklisted, from, to, maxPoints);
        if (listMade)
            open = services_.history.openAttack(address);
    } catch (const HistoryError& e) {
        services_.log.write(fromUtf8(std::string("Charts: the history cannot be read (") + e.what() + ")"));
        return;
    }

    if (PlayersChart->made()) {
        const ChartTexts text = texts();
        ChartData chart = buildChart(players, attacks, from, to, range, Baseline::zero, text);
        PlayersChart->setChart(chart);
        chart.timeLabels.clear();
        chart.valueLabels.clear();
        PlayersSparkline->setChart(chart);
    } else {
        PlayersSparkline->setChart(buildSparkline(players, attacks, from, to, range, Baseline::zero, figures_));
    }
    if (blacklistMade)
        drawBlacklist(range_, from, to, blacklist, attacks, texts());
    if (listMade)
        drawList(attacks, std::move(open), texts());
    drawn_ = Drawn{range_, from, to, std::move(players), std::move(attacks)};
}

void HistoryCharts::drawMade(View view)
{
    // Called from the layout as the view's part is made: what escapes goes to the log.
    try {
        if (!drawn_)
            return; // nothing could be read yet: the next drawing draws it
        const Drawn& d = *drawn_;
        const Text address = services_.store.get(keys::serverIp);
        Series blacklist;
        std::optional<AttackRecord> open;
        try {
            if (view == View::blacklistChart)
                blacklist = services_.history.series(address, Metric::blacklisted, d.from, d.to, maxPoints);
            if (view == View::attackList)
                open = services_.history.openAttack(address);
        } catch (const HistoryError& e) {
            services_.log.write(fromUtf8(std::string("Charts: the history cannot be read (") + e.what() + ")"));
            return;
        }
        const ChartTexts text = texts();
        switch (view) {
        case View::playersChart:
            PlayersChart->setChart(
                buildChart(d.players, d.attacks, d.from, d.to, entryOf(d.range), Baseline::zero, text));
            break;
        case View::blacklistChart:
            drawBlacklist(d.range, d.from, d.to, blacklist, d.attacks, text);
            break;
        case View::attackList:
            drawList(d.attacks, std::move(open), text);
            break;
        }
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
