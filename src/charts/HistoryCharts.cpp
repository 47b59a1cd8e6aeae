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
    // A drawing under way finds the frame on show when its read comes.
    if (reading_ || !owed_)
        return;
    detach(drawingOwed(++drawings_));
}

void HistoryCharts::draw(bool list)
{
    listOwed_ = listOwed_ || list;
    reading_ = true;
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
    const RangeEntry& range = entryOf(range_);
    const HistoryTime to = services_.clock.nowUtc();
    const HistoryTime from = to - range.span;
    const bool whole = shown_;
    const bool list = listOwed_;
    HistoryQuery query{from, to, maxPoints, {Metric::playersOnline}, shadedAttacks, false};
    if (whole) {
        query.series.push_back(Metric::blacklisted);
        query.openAttack = list;
    }
    std::optional<HistoryAnswer> answer = co_await read(services_.store.get(keys::serverIp), std::move(query));
    if (id != drawings_)
        co_return; // a later drawing draws
    reading_ = false;
    if (!answer)
        co_return;

    const ChartTexts text = texts();
    ChartData playersChart = buildChart(answer->series[0], answer->attacks, from, to, range, Baseline::zero, text);
    // The players before the server went down are not its players now, as its cards say.
    if (serverOffline_)
        playersChart.current.reset();
    PlayersChart->setChart(playersChart);
    PlayersSparkline->setChart(playersChart);

    if (!whole) {
        // A list owed by an earlier drawing stays owed: a range change does not make it.
        owed_ = Owed{from, to, std::move(answer->attacks), list || (owed_ && owed_->list)};
        listOwed_ = false;
        if (shown_) // the frame came while it read
            co_await drawingOwed(id);
        co_return;
    }
    if (list)
        listOwed_ = false;
    drawRest(from, to, answer->series[1], std::move(answer->attacks), std::move(answer->open), list, text);
}

Task<void> HistoryCharts::drawingOwed(std::uint64_t id)
{
    Owed owed = std::move(*owed_);
    owed_.reset();
    // A later drawing that overtakes this one draws the list in its place.
    listOwed_ = listOwed_ || owed.list;
    reading_ = true;
    HistoryQuery query{owed.from, owed.to, maxPoints, {Metric::blacklisted}, 0, owed.list};
    std::optional<HistoryAnswer> answer = co_await read(services_.store.get(keys::serverIp), std::move(query));
    if (id != drawings_)
        co_return;
    reading_ = false;
    if (!answer)
        co_return;
    if (owed.list)
        listOwed_ = false;
    drawRest(
        owed.from, owed.to, answer->series[0], std::move(owed.attacks), std::move(answer->open), owed.list, texts());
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
