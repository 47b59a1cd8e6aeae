#pragma once
// Alerts about the connected server: one notification when it goes offline, one when it
// comes back online after that, one when an attack starts. Never one a refresh: only a
// change between two completed refreshes counts, so a failed refresh (no answer) says
// nothing about the server, and the first refresh after the start, or after the stored
// address changed, only sets what is known.
#include "alerts/AlertSettings.h"
#include "dashboard/AttackEvents.h"
#include "dashboard/ServerStatus.h"
#include "device/Notifier.h"

#include <cstddef>
#include <string_view>

namespace brimwall {

// The panels that a click on each kind of alert opens.
inline constexpr std::string_view serverStatusTarget = "SERVERSTATUSPANEL";
inline constexpr std::string_view attackLogsTarget = "ATTACKLOGSPANEL";

// Longer outside texts are shortened in the middle for an alert: an IPv6 address with its
// port fits whole, and the end of one (the port) stays.
inline constexpr std::size_t maxAlertAddressUnits = 64;
inline constexpr std::size_t maxAlertSummaryUnits = 80;

class Alerts : public RefreshObserver, public AttackObserver {
public:
    Alerts(Notifier& notifier, SettingsStore& store);

    AlertSettings& settings() { return settings_; }

    void refreshCompleted(const RefreshResult& result) override;
    // A refresh without a usable answer is no news about the server.
    void refreshFailed(std::chrono::system_clock::time_point, const Text&, const Failure&) override {}

    void attackStarted(const AttackEvent& event) override;
    // Nobody is woken for the end of an attack; the attack log shows it.
    void attackEnded(const AttackEvent&) override {}

private:
    enum class Seen { nothing, online, offline };
    void raise(AlertKind kind, const Text& title, const NotificationBody& body, std::string_view target);

    Notifier& notifier_;
    AlertSettings settings_;
    Seen seen_ = Seen::nothing;
    Text address_;
};

} // namespace brimwall
