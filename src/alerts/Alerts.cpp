#include "alerts/Alerts.h"

#include "dashboard/TimeOfDay.h"
#include "text/Printable.h"

namespace brimwall {

namespace {

// The address is whatever the backend's verdict carried: it starts the body as a text from
// outside, shortened so that the rest of the alert still shows (the dashboard shows it whole).
NotificationBody aboutServer(const Text& address)
{
    NotificationBody body;
    if (address.empty())
        body.own(u"The server");
    else
        body.outside(text::shortenedMiddle(address, maxAlertAddressUnits));
    return body;
}

Text at(std::chrono::system_clock::time_point moment) { return utcTimeOfDay(moment) + u" UTC"; }

} // namespace

Alerts::Alerts(Notifier& notifier, SettingsStore& store) : notifier_(notifier), settings_(store) {}

void Alerts::refreshCompleted(const RefreshResult& result)
{
    // Another server is news of nothing: start over with what it shows.
    if (result.address != address_) {
        address_ = result.address;
        seen_ = Seen::nothing;
    }
    const Seen now = result.online ? Seen::online : Seen::offline;
    if (seen_ == Seen::online && now == Seen::offline)
        raise(AlertKind::offline, u"Server offline",
            aboutServer(result.address).own(u" went offline at " + at(result.completedAt) + u"."), serverStatusTarget);
    else if (seen_ == Seen::offline && now == Seen::online)
        raise(AlertKind::online, u"Server back online",
            aboutServer(result.address).own(u" came back online at " + at(result.completedAt) + u"."),
            serverStatusTarget);
    // Tracked with the alert switched off too, so that switching it on later raises no stale alert.
    seen_ = now;
}

void Alerts::attackStarted(const AttackEvent& event)
{
    NotificationBody body = aboutServer(event.address);
    body.own(u" is under attack since " + at(event.at));
    if (event.summary.empty())
        body.own(u".");
    else
        body.own(u": ").outside(text::shortenedMiddle(event.summary, maxAlertSummaryUnits));
    raise(AlertKind::attack, u"Attack started", body, attackLogsTarget);
}

void Alerts::raise(AlertKind kind, const Text& title, const NotificationBody& body, std::string_view target)
{
    if (settings_.isOn(kind))
        notifier_.notify(title, body, target);
}

} // namespace brimwall
