#include "charts/HistoryCharts.h"

#include "charts/LocalTimeAhead.h"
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
    if (!time_ || time_->zone() != zone) {
        time_ = takePreparedLocalTime(zone);
        if (!time_)
            time_ = std::make_unique<LocalTime>(zone);
    }
    return {*time_, figures_};
}

void HistoryCharts::shown()
{
    shown_ = true;
    if (!owed_)
        return;
    Owed owed = std::move(*owed_);
    owed_.reset();
    try {
        const Text address = services_.store.get(keys::serverIp);
        Series blacklist;
        std::optional<AttackRecord> open;
        try {
            blacklist = services_.history.series(address, Metric::blacklisted, owed.from, owed.to, maxPoints);
            if (owed.list)
                open = services_.history.openAttack(address);
        } catch (const HistoryError& e) {
            services_.log.write(fromUtf8(std::string("Charts: the history cannot be read (") + e.what() + ")"));
            return;
        }
        drawRest(owed.from, owed.to, blacklist, std::move(owed.attacks), std::move(open), owed.list, texts());
    } catch (...) {
        reportError(services_.log, std::current_exception());
    }
}

void HistoryCharts::draw(bool list)
{
    const Text address = services_.store.get(keys::serverIp);
    const HistoryTime to = services_.clock.nowUtc();
    const RangeEntry& range = entryOf(range_);
    const HistoryTime from = to - range.span;

    Series players, blacklist;
    std::vector<AttackRecord> attacks;
    std::optional<AttackRecord> open;
    try {
        players = services_.history.series(address, Metric::playersOnline, from, to, maxPoints);
        attacks = services_.history.attacks(address, shadedAttacks);
        if (shown_) {
            blacklist = services_.history.series(address, Metric::blacklisted, from, to, maxPoints);
            if (list)
                open = services_.history.openAttack(address);
        }
    } catch (const HistoryError& e) {
        services_.log.write(fromUtf8(std::string("Charts: the history cannot be read (") + e.what() + ")"));
        return;
    }

    const ChartTexts text = texts();
    ChartData playersChart = buildChart(players, attacks, from, to, range, Baseline::zero, text);
    // The players before the server went down are not its players now, as its cards say.
    if (serverOffline_)
        playersChart.current.reset();
    PlayersChart->setChart(playersChart);
    PlayersSparkline->setChart(playersChart);

    if (!shown_) {
        // A list owed by an earlier draw stays owed: a range change does not make it.
        owed_ = Owed{from, to, std::move(attacks), list || (owed_ && owed_->list)};
        return;
    }
    drawRest(from, to, blacklist, std::move(attacks), std::move(open), list, text);
}

void HistoryCharts::drawRest(HistoryTime from, HistoryTime to, const Series& blacklist,
    std::vector<AttackRecord> attacks, std::optional<AttackRecord> open, bool list, const ChartTexts& text)
{
    BlacklistChart->setChart(buildChart(blacklist, attacks, from, to, entryOf(range_), Baseline::fitted, text));

    if (!list)
        return;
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
