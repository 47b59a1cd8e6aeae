#include "dashboard/PhoneWatch.h"

#include "dashboard/TimeOfDay.h"

#include <brimwall/BuildSettings.h>

#include <algorithm>
#include <string>
#include <utility>

namespace brimwall {

namespace {

// The cycle's own wait, as the loop has it.
constexpr std::chrono::milliseconds cycle{build::refreshMs};

Text logLine(const NetworkStatus& status)
{
    std::string line = "Phone network: " + std::string(stateName(status.state));
    if (status.state != NetworkState::unknown && status.state != NetworkState::none)
        line += " (" + std::string(mediumName(status.medium)) + (status.metered ? ", metered)" : ")");
    return fromUtf8(line);
}

} // namespace

PhoneWatch::PhoneWatch(Services& services, ServerStatus& dashboard) : Component(services), dashboard_(dashboard)
{
    dashboard.addRefreshObserver(*this);
}

PhoneWatch::~PhoneWatch()
{
    if (watching_) {
        services_.connectivity.removeListener(*this);
        services_.sleep.removeListener(*this);
    }
    shutdown();
}

PhoneWatch::Seen PhoneWatch::now() const
{
    return {services_.clock.nowUtc(), services_.clock.monotonicNow(), services_.sequences.seconds()};
}

void PhoneWatch::shown()
{
    watching_ = true;
    services_.sleep.addListener(*this);
    services_.connectivity.addListener(*this);
    // A device that knew at once tells it here, if it did not while it was asked.
    networkChanged(services_.connectivity.status());
}

void PhoneWatch::networkChanged(const NetworkStatus& status)
{
    if (status == network_)
        return;
    const bool wasCutOff = isCutOff(network_.state);
    // On its way back NetworkManager says it is connecting (unknown) before it is up: the
    // refresh asked for then mostly fails, and the one that counts is at its arrival.
    const bool arrived = onTheWayBack_ && status.state == NetworkState::online;
    onTheWayBack_ = status.state == NetworkState::unknown && (wasCutOff || onTheWayBack_);
    network_ = status;
    services_.log.write(logLine(status));
    dashboard_.phoneChanged({PhoneChange::Kind::network, status, false, services_.clock.nowUtc(), {}, arrived});
    if ((wasCutOff && !isCutOff(status.state)) || arrived)
        refreshAtOnce();
}

bool PhoneWatch::suspended(const Seen& from, const Seen& to)
{
    return (to.wall - from.wall) - (to.monotonic - from.monotonic) > sleepAfter;
}

void PhoneWatch::goingToSleep()
{
    asleepSince_ = now();
    services_.log.write(u"Phone: going to sleep at " + utcTimeOfDay(asleepSince_->wall) + u" UTC");
}

void PhoneWatch::wokeUp()
{
    const Seen at = now();
    // The clocks found this sleep a moment ago, at the end of a refresh that waited
    // through it: the system's word comes after (with its going to sleep, where that was
    // read only on the wake) and tells nothing more.
    const bool found
        = foundAt_ && at.monotonic - *foundAt_ < sleepAfter && (!asleepSince_ || asleepSince_->monotonic >= *foundAt_);
    foundAt_.reset();
    if (found) {
        asleepSince_.reset();
        return;
    }
    // A going to sleep read only on the wake says when the phone woke, not when it slept:
    // the clocks tell the sleep from the last moment it was seen awake then.
    const bool readLate = asleepSince_ && lastSeen_ && suspended(*lastSeen_, at) && !suspended(*asleepSince_, at);
    const auto since = asleepSince_ && !readLate ? asleepSince_->wall : lastSeen_ ? lastSeen_->wall : at.wall;
    woke(since, at, "the system says");
    refreshAtOnce();
}

void PhoneWatch::refreshStarting(std::chrono::system_clock::time_point startedAt)
{
    // At the refresh's own start: it is the first after a sleep, whatever it meets.
    look({startedAt, services_.clock.monotonicNow(), services_.sequences.seconds()}, true);
}

// A refresh that waited through a sleep ends on the phone, even before a tick comes.
void PhoneWatch::refreshEnding(std::chrono::system_clock::time_point) { look(now(), false); }

void PhoneWatch::look(const Seen& at, bool refreshStarts)
{
    const char* how = nullptr;
    if (lastSeen_) {
        const std::chrono::duration<double> steps(at.steps - lastSeen_->steps);
        if (suspended(*lastSeen_, at))
            how = "by the clocks";
        else if (steps > cycle + sleepAfter)
            how = "by a late step";
    }
    if (!how) {
        lastSeen_ = at;
        return;
    }
    // The system's going to sleep, where it was read before the suspend, is the closer
    // (unless it is older still: a suspend that did not come).
    const bool toldFirst = asleepSince_ && suspended(*asleepSince_, at);
    woke(toldFirst ? std::max(asleepSince_->wall, lastSeen_->wall) : lastSeen_->wall, at, how);
    foundAt_ = at.monotonic;
    // A refresh starting now is the first after the sleep: none is asked for besides.
    if (!refreshStarts)
        refreshAtOnce();
}

void PhoneWatch::woke(std::chrono::system_clock::time_point since, const Seen& at, const char* how)
{
    lastSeen_ = at;
    asleepSince_.reset();
    services_.log.write(u"Phone: asleep from " + utcMoment(since, at.wall) + u" to " + utcTimeOfDay(at.wall) + u" UTC ("
        + fromUtf8(how) + u")");
    dashboard_.phoneChanged({PhoneChange::Kind::slept, network_, false, at.wall, since});
}

void PhoneWatch::refreshAtOnce()
{
    // One at a time, as for a pull: a network that flaps asks for no pile of them.
    if (atOnce_->running) {
        atOnce_->again = true;
        return;
    }
    atOnce_->running = true;
    dashboard_.RefreshDashboard([this, state = std::weak_ptr<AtOnce>(atOnce_)] {
        const std::shared_ptr<AtOnce> alive = state.lock();
        if (!alive)
            return;
        alive->running = false;
        if (std::exchange(alive->again, false))
            refreshAtOnce();
    });
}

} // namespace brimwall
