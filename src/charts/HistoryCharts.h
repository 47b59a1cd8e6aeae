#pragma once
// The dashboard's trends and attack log, drawn from the history of the stored server:
// players online (a chart on the Server Status panel and a sparkline on Home), blacklisted
// IPs (Antibot Status), both with the attacks shaded, and the list of attacks (Attack
// Logs). One range for every chart, picked by the range buttons and kept in the settings.
//
// It draws when the screen starts, after every completed refresh and when a range button
// changes the range, and at no other time. Each drawing asks the store for what it needs
// in one read (HistoryStore::read), done off the UI thread, and draws when the answer
// comes; a drawing whose answer comes after a later drawing was asked for draws nothing,
// the later one draws (and the list, if either was to). Until the screen's first frame is
// on show it draws only the players' series (the Home sparkline); what the hidden charts
// and the list owe is drawn once that frame is on show, over the same span of time.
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
    void select(ChartRange range);
    // Reads what the charts (and the list, with `list`) need, then writes them; when the
    // store cannot answer, logs it and leaves every widget as it was.
    void draw(bool list);
    Task<void> drawing(std::uint64_t id);
    // What the last drawing before the first frame left undrawn, over its span of time.
    Task<void> drawingOwed(std::uint64_t id);
    // None (and a line in the log) when the store cannot answer.
    Task<std::optional<HistoryAnswer>> read(Text address, HistoryQuery query);
    // The blacklist chart and (with `list`) the attack list, from the players' reads.
    void drawRest(HistoryTime from, HistoryTime to, const Series& blacklist, std::vector<AttackRecord> attacks,
        std::optional<AttackRecord> open, bool list, const ChartTexts& text);
    ChartTexts texts();

    ChartRange range_ = defaultRange;
    // The latest drawing asked for, whether it still waits for its read, and whether a
    // drawing asked for the list that none has drawn yet.
    std::uint64_t drawings_ = 0;
    bool reading_ = false;
    bool listOwed_ = false;
    // The last completed refresh found the server offline: it has no players now.
    bool serverOffline_ = false;
    Figures figures_;
    // Made again when the device changes zones.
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
    // Before the first frame: what the last draw left undrawn, to be drawn over the same
    // span of time once the frame is on show.
    bool shown_ = false;
    struct Owed {
        HistoryTime from;
        HistoryTime to;
        std::vector<AttackRecord> attacks;
        bool list = false;
    };
    std::optional<Owed> owed_;
};

} // namespace brimwall::charts
