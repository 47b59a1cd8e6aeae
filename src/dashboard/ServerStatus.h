#pragma once
// The dashboard screen: start-up, panel navigation, the 5-second refresh cycle and the
// two requests behind it (server status, protection statistics).
#include "dashboard/Panels.h"
#include "dashboard/Statistics.h"
#include "device/Component.h"
#include "device/Connectivity.h"
#include "protocol/Records.h"
#include "protocol/StatusUrl.h"
#include "tasks/Task.h"
#include "text/Text.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brimwall {

// A request whose reply held no record, or a display step that found none.
class MissingRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What one refresh of the dashboard ended with, for what watches it (history, freshness,
// alerts). The records are those the refresh showed.
struct RefreshResult {
    std::chrono::system_clock::time_point startedAt;
    std::chrono::system_clock::time_point completedAt;
    Text address;
    bool online = false;
    ServerInfo serverInfo;
    ProtectionStats stats;
};

// What the phone itself went through, as the dashboard tells its observers (PhoneWatch
// tells the dashboard).
struct PhoneChange {
    enum class Kind {
        network, // the phone's network changed, or a refresh showed that it reaches the services
        slept,   // the phone slept from `since` to `at`
    };
    Kind kind = Kind::network;
    // The network from `at` on.
    NetworkStatus network;
    // Whether the dashboard takes the phone as cut off from everything from `at` on: its
    // network says none or a sign-in, and no refresh has reached the services since.
    bool cutOff = false;
    std::chrono::system_clock::time_point at;
    std::chrono::system_clock::time_point since;
    // The network came up from `at` on after it had said it could not tell on the way back
    // from a cut-off (NetworkManager connecting): the return counts from here.
    bool arrived = false;
};

class RefreshObserver {
public:
    virtual ~RefreshObserver() = default;
    // Before the refresh sends anything, and once it has ended, before it is weighed and
    // told: what an observer tells the dashboard here (the phone found asleep, say) weighs
    // this refresh already.
    virtual void refreshStarting(std::chrono::system_clock::time_point) {}
    virtual void refreshEnding(std::chrono::system_clock::time_point) {}
    // Both lookups completed and every label was written.
    virtual void refreshCompleted(const RefreshResult& result) = 0;
    // The refresh ended early with `failure`; the labels keep what they showed.
    virtual void refreshFailed(
        std::chrono::system_clock::time_point startedAt, const Text& address, const Failure& failure)
        = 0;
    // It ended early because of the phone, not of the server or the services: the phone
    // was cut off or slept while it ran, or it was the first to fail after the phone came
    // back. The labels keep what they showed; it tells nothing of the server.
    virtual void refreshFailedOnPhone(std::chrono::system_clock::time_point, const Text&, const Failure&) {}
    virtual void phoneChanged(const PhoneChange&) {}
};

class Freshness;
struct FreshnessView;

class ServerStatus : public Component {
public:
    using ServerInfo = brimwall::ServerInfo;
    using ProtectionStats = brimwall::ProtectionStats;

    explicit ServerStatus(Services& services);
    ~ServerStatus() override;

    void describe(Binder& binder) override;
    void started() override;

    Bound<TextLabel> ServerStatusText{"ServerStatusText"};
    // The server's state as the status line shows it: "unknown" from the start-up on,
    // then "online" or "offline", set right after each ServerStatusText write.
    OptionalBound<StateView> ServerState{"ServerState"};
    Bound<TextLabel> BungeeVersionText{"BungeeVersionText"};
    Bound<TextLabel> OnlinePlayersText{"OnlinePlayersText"};
    // HomeButtonImage ... RankingButtonImage: the menu buttons' images, a row each of
    // dashboard/Panels.inc.
#define BRIMWALL_PANEL(panel, buttonImage, handler, header) Bound<Image> buttonImage{#buttonImage};
#include "dashboard/Panels.inc"
#undef BRIMWALL_PANEL
    Bound<TextLabel> ServerIPText{"ServerIPText"};
    Bound<TextLabel> Header{"Header"};
    // HOMEPANEL ... RANKINGPANEL: the panels, in the same rows.
#define BRIMWALL_PANEL(panel, buttonImage, handler, header) Bound<Panel> panel{#panel};
#include "dashboard/Panels.inc"
#undef BRIMWALL_PANEL
    Text ActualPanel;
    static inline bool BurgerOpened = false;
    Bound<TextLabel> ServerIPDownBar{"ServerIPDownBar"};
    // servblacklistedips, servwhitelistedips ... topwhitelistsize: the statistics labels, a
    // row each of dashboard/Statistics.table.
#define BRIMWALL_STATISTIC(field, label, caption) Bound<TextLabel> label{#label};
#include "dashboard/Statistics.inc"
#undef BRIMWALL_STATISTIC
    // How far the figures on show can be trusted (freshness()): the pill's word, the line
    // beside the bottom bar, the server's last known state while the figures are not
    // current ("Online at 18:34:32", else empty) and the state (stateName(FreshnessState)),
    // written in that order and only when the view changes, so an idle screen repaints
    // once a change. The layout lays out the unknown view itself.
    OptionalBound<TextLabel> FreshnessPill{"FreshnessPill"};
    OptionalBound<TextLabel> FreshnessLine{"FreshnessLine"};
    OptionalBound<TextLabel> FreshnessKnown{"FreshnessKnown"};
    OptionalBound<StateView> FreshnessState{"FreshnessState"};

    static constexpr Rgba selectedTint{0x00, 0x4D, 0x00, 0xDA};
    static constexpr Rgba unselectedTint{0x00, 0x00, 0x00, 0xDA};

    // OnClickHomeButton() ... OnClickRankingButton(): each shows its panel.
#define BRIMWALL_PANEL(panel, buttonImage, handler, header)                                                            \
    void handler() { openPanel(#panel); }
#include "dashboard/Panels.inc"
#undef BRIMWALL_PANEL
    void OnClickBurgerHideOrShowPanel();

    // Starts one refresh and returns at its first wait; its errors go to the log.
    void RefreshDashboard();
    // The same refresh, and `ended` once it has ended, completed or failed, after its
    // observers were told. Never run if the dashboard goes first.
    void RefreshDashboard(std::function<void()> ended);
    // A new, not yet started 5-second loop bound to this dashboard.
    std::unique_ptr<StepSequence> RefreshLoop();

    // Told the start and end of every refresh from then on, and what the phone went
    // through; it must outlive the dashboard's refreshes (a component of the same scene
    // does). What it throws goes to the log.
    void addRefreshObserver(RefreshObserver& observer);

    // What the phone went through (PhoneWatch): a refresh that fails from then on is
    // weighed by it, and the observers are told. `change.cutOff` is the dashboard's own.
    void phoneChanged(PhoneChange change);
    bool phoneCutOff() const { return cutOff_; }

    // The state of the watch over the server, fed by every refresh of this dashboard.
    Freshness& freshness() { return *freshness_; }

    // Shows the panel whose field is named `panelName` (e.g. "ATTACKLOGSPANEL"), as its menu
    // button does; false, with nothing changed, for a name that is no panel's.
    bool openPanel(std::string_view panelName);

private:
    class Loop;
    class FreshnessFields;
    // Lets the tests look at the records and run the two requests on their own.
    friend struct ServerStatusTestAccess;

    // In the order of `statistics`.
    std::array<Bound<TextLabel>*, statistics.size()> statisticLabels();
    Task<void> observedRefresh(std::function<void()> ended = {});
    Task<void> refresh(RefreshResult& result, TextView address);
    void showServerState(std::string_view state);
    void tellPhone(const PhoneChange& change);
    void showFreshness(const FreshnessView& view);
    Task<Text> FetchServerInfo();
    Task<Text> FetchProtectionStats();
    Future<Text> postStatisticsForm();
    // The panel fields and button images in the order of `panels`.
    std::array<Bound<Panel>*, panels.size()> panelFields();
    std::array<Bound<Image>*, panels.size()> buttonImages();
    void showPanel(std::size_t index);
    Text storedAddress() const;
    // The bottom bar for `address`: when the figures on show arrived, not when they were asked.
    Text barText(TextView address) const;

    Text downBarText;
    std::optional<std::chrono::system_clock::time_point> figuresAt_;
    std::unique_ptr<Freshness> freshness_;
    std::unique_ptr<FreshnessFields> freshnessFields_;
    std::optional<ServerInfo> serverInfo;
    std::optional<ProtectionStats> protectionStats;
    std::vector<RefreshObserver*> observers_;
    // The phone, as far as PhoneWatch told it: a refresh that spans a change of these
    // (a cut-off, a return, a sleep) failed on the phone.
    NetworkStatus network_;
    bool cutOff_ = false;
    std::uint64_t phoneBreaks_ = 0;
    // Since the phone came back: the first refresh started from then on that fails does
    // so on the phone (its network is often up before it carries anything).
    std::optional<std::chrono::system_clock::time_point> backAt_;
};

} // namespace brimwall
