#include "alerts/Alerts.h"

#include "dashboard/TimeOfDay.h"

namespace brimwall {

namespace {

Text serverName(const Text& address) { return address.empty() ? Text(u"The server") : address; }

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
            serverName(result.address) + u" went offline at " + at(result.completedAt) + u".", serverStatusTarget);
    else if (seen_ == Seen::offline && now == Seen::online)
        raise(AlertKind::online, u"Server back online",
            serverName(result.address) + u" came back online at " + at(result.completedAt) + u".", serverStatusTarget);
    // Tracked with the alert switched off too, so that switching it on later raises no stale alert.
    seen_ = now;
}

void Alerts::attackStarted(const AttackEvent& event)
{
    Text body = serverName(event.address) + u" is under attack since " + at(event.at);
    body += event.summary.empty() ? Text(u".") : u": " + event.summary;
    raise(AlertKind::attack, u"Attack started", body, attackLogsTarget);
}

void Alerts::raise(AlertKind kind, const Text& title, const Text& body, std::string_view target)
{
    if (settings_.isOn(kind))
        notifier_.notify(title, body, target);
}

} // namespace brimwall
