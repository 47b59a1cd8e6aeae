#pragma once
// The dashboard's trends and attack log, drawn from the history of the stored server:
// players online (a chart on the Server Status panel and a sparkline on Home), blacklisted
// IPs (Antibot Status), both with the attacks shaded, and the list of attacks (Attack
// Logs). One range for every chart, picked by the range buttons and kept in the settings.
//
// It draws once the screen's first frame is on show (the Home page fades in from that
// frame: its sparkline need not hold it back), after every completed refresh and when a
// range button changes the range, and at no other time. Each drawing asks the store for
// what it needs in one read (HistoryStore::read), done off the UI thread, and draws when
// the answer comes; a drawing whose answer comes after a later drawing was asked for draws
// nothing, the later one draws (and the list, if either was to). It draws only the views
// that are made: the Home sparkline from the start, the panels' charts and the list once
// their panel first shows (PartView), when each is drawn over the span of time of the last
// drawing, from its reads (the blacklist and the open attack read then). Until then no
// text of theirs is made: the sparkline needs no local time, and its counts no ICU while
// they are under a thousand.
// It must be told of refreshes after whatever stores their samples (the history
// recorder), so that it finds the new sample there.
#include "charts/ChartBuilder.h"
#include "charts/ChartRange.h"
#include "charts/Figures.h"
#include "charts/LocalTime.h"
#include "dashboard/ServerStatus.h"
#include "device/Component.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brimwall::charts {

class HistoryCharts : public Component, public RefreshObserver {
public:
    // How many attacks the list shows at most; the shading of a chart looks at this many more.
    static constexpr std::size_t listedAttacks = 50;
    static constexpr std::size_t shadedAttacks = 200;

    explicit HistoryCharts(Services& services);
    ~HistoryCharts() override;

    void describe(Binder& binder) override;
    void started() override;
    void shown() override;

    void refreshCompleted(const RefreshResult& result) override;
    // A failed refresh stored nothing: there is nothing new to draw.
    void refreshFailed(HistoryTime, const Text&, const Failure&) override {}

    Bound<ChartView> PlayersChart{"PlayersChart"};
    Bound<ChartView> PlayersSparkline{"PlayersSparkline"};
    Bound<ChartView> BlacklistChart{"BlacklistChart"};
    Bound<AttackListView> AttackList{"AttackList"};

    void OnClickRange1h();
    void OnClickRange24h();
    void OnClickRange7d();
    void OnClickRange30d();

    ChartRange range() const { return range_; }

private:
    enum class View { playersChart, blacklistChart, attackList };

    void select(ChartRange range);
    // Reads what the made views need (the list with `list`), then writes them; when the
    // store cannot answer, logs it and leaves every widget as it was.
    void draw(bool list);
    Task<void> drawing(std::uint64_t id);
    // A view just made, over the last drawing's span of time and from its reads.
    Task<void> drawingMade(View view, std::uint64_t id);
    // None (and a line in the log) when the store cannot answer.
    Task<std::optional<HistoryAnswer>> read(Text address, HistoryQuery query);
    void drawBlacklist(ChartRange range, HistoryTime from, HistoryTime to, const Series& blacklist,
        const std::vector<AttackRecord>& attacks, const ChartTexts& text);
    void drawList(std::vector<AttackRecord> attacks, std::optional<AttackRecord> open, const ChartTexts& text);
    ChartTexts texts();

    ChartRange range_ = defaultRange;
    // The latest drawing asked for, and whether a drawing asked for the list that none has
    // drawn yet.
    std::uint64_t drawings_ = 0;
    bool listOwed_ = false;
    // The last completed refresh found the server offline: it has no players now.
    bool serverOffline_ = false;
    Figures figures_;
    // Made at the first view with axes, and again when the device changes zones.
    std::unique_ptr<LocalTime> time_;
    // What the list shows, so that a refresh that changed nothing of it writes nothing, and
    // what it was made from, so that it is not made again from the same.
    std::optional<std::vector<AttackRow>> shownRows_;
    struct Listed {
        std::vector<AttackRecord> attacks;
        std::optional<AttackRecord> open;
        std::string zone;
    };
    std::optional<Listed> listedFrom_;
    // The last drawing's span of time and the reads every view shares, for a view made later.
    struct Drawn {
        ChartRange range;
        HistoryTime from;
        HistoryTime to;
        Series players;
        std::vector<AttackRecord> attacks;
    };
    std::optional<Drawn> drawn_;
};

} // namespace brimwall::charts
