#pragma once
// The phone's own life beside the dashboard: its network and its sleep. It tells the
// dashboard when the network goes or comes back, and when the phone slept, and asks for one
// refresh at once when the phone comes back (as a pull does), beside the 5-second cycle,
// which goes on as before. A network that comes back by way of "cannot tell" (NetworkManager
// connecting) comes back once more when it is up.
//
// A sleep is told by the system where it says so (SleepWatch), and found in any case at
// the start and the end of a refresh: the UTC clock moved far more than the monotonic one
// since the last look (the phone was suspended), or the time the steps wait by moved far
// more than the cycle allows without a refresh (the app was frozen: a step came long
// after it was due). Either counts from the last moment the phone was seen awake.
//
// It watches only from the scene's first frame on, so that asking the system costs the
// start-up nothing; until then the network counts as unknown and the dashboard behaves as
// it always did.
#include "dashboard/ServerStatus.h"
#include "device/Component.h"
#include "device/Connectivity.h"
#include "device/SleepWatch.h"

#include <chrono>
#include <memory>
#include <optional>

namespace brimwall {

class PhoneWatch : public Component, public RefreshObserver, public ConnectivityListener, public SleepListener {
public:
    // More than this unaccounted for between two refresh starts is a sleep: three refresh
    // periods, the history's own gap rule.
    static constexpr std::chrono::seconds sleepAfter{15};

    // `dashboard` is a component of the same scene.
    PhoneWatch(Services& services, ServerStatus& dashboard);
    ~PhoneWatch() override;

    void describe(Binder&) override {}
    void shown() override;

    void refreshStarting(std::chrono::system_clock::time_point startedAt) override;
    void refreshEnding(std::chrono::system_clock::time_point startedAt) override;
    void refreshCompleted(const RefreshResult&) override {}
    void refreshFailed(std::chrono::system_clock::time_point, const Text&, const Failure&) override {}

    void networkChanged(const NetworkStatus& status) override;
    void goingToSleep() override;
    void wokeUp() override;

    const NetworkStatus& network() const { return network_; }
    // A refresh asked for by a return is still running.
    bool refreshingAtOnce() const { return atOnce_->running; }

private:
    struct Seen {
        std::chrono::system_clock::time_point wall;
        std::chrono::steady_clock::time_point monotonic;
        double steps = 0; // the steps' own time (SequenceRunnerFactory::seconds())
    };
    Seen now() const;
    // Whether the UTC clock moved far more than the monotonic one from `from` to `to`.
    static bool suspended(const Seen& from, const Seen& to);
    // Whether the phone slept since it was last seen; `at` is the moment it is seen now,
    // at the start of a refresh (which is then the refresh after the sleep) or not.
    void look(const Seen& at, bool refreshStarts);
    void woke(std::chrono::system_clock::time_point since, const Seen& at, const char* how);
    void refreshAtOnce();

    ServerStatus& dashboard_;
    bool watching_ = false;
    NetworkStatus network_;
    // Cut off, then unknown since: the network's return is not over until it is online.
    bool onTheWayBack_ = false;
    // The last refresh start or end, or wake, that the phone was seen awake at.
    std::optional<Seen> lastSeen_;
    // When the system said it would suspend.
    std::optional<Seen> asleepSince_;
    // When the clocks last found a sleep (monotonic), for the system's word that follows.
    std::optional<std::chrono::steady_clock::time_point> foundAt_;
    // One refresh at once at a time; a return while it runs asks for one more after it
    // (what runs was asked before that return). Shared with the pending refresh, which may
    // end after this component has gone.
    struct AtOnce {
        bool running = false;
        bool again = false;
    };
    std::shared_ptr<AtOnce> atOnce_ = std::make_shared<AtOnce>();
};

} // namespace brimwall
