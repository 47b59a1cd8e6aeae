/*
 * Joins a dashboard to its alerts and runs the sheet that switches them. Refreshes reach the
 * alerts through the observer registered in the constructor, while clicks on alerts come back
 * through an opener installed in created(). The switches show what the settings store holds, so a
 * toggle writes there first and then reads it again for display.
 */
#include "alerts/ServerAlerts.h"

namespace brimwall {

ServerAlerts::ServerAlerts(Services& services, ServerStatus& dashboard)
    : Component(services), dashboard_(dashboard), alerts_(services.notifier, services.store)
{
    dashboard.addRefreshObserver(alerts_);
}

void ServerAlerts::describe(Binder& binder)
{
    binder.field(AlertSettingsPanel);
    binder.field(OfflineAlertsState);
    binder.field(OnlineAlertsState);
    binder.field(AttackAlertsState);
    binder.handler("OnClickOpenAlertSettings", [this] { OnClickOpenAlertSettings(); });
    binder.handler("OnClickCloseAlertSettings", [this] { OnClickCloseAlertSettings(); });
    binder.handler("OnClickToggleOfflineAlerts", [this] { OnClickToggleOfflineAlerts(); });
    binder.handler("OnClickToggleOnlineAlerts", [this] { OnClickToggleOnlineAlerts(); });
    binder.handler("OnClickToggleAttackAlerts", [this] { OnClickToggleAttackAlerts(); });
}

void ServerAlerts::created()
{
    // First: a layout without the sheet must still get the clicks on alerts.
    services_.notifier.setTargetOpener([this](std::string_view target) { dashboard_.openPanel(target); });
    // Set before the sheet is touched, so that the destructor still withdraws the opener if a
    // later line here throws.
    opens_ = true;
    AlertSettingsPanel->setShown(false);
    for (AlertKind kind : alertKinds)
        showSwitch(kind);
}

// The opener refers to the dashboard, which goes with this scene. Components of a scene
// that never came (their creation hook never ran) leave the clicks where they are.
ServerAlerts::~ServerAlerts()
{
    if (opens_)
        services_.notifier.setTargetOpener({});
}

void ServerAlerts::OnClickOpenAlertSettings() { AlertSettingsPanel->setShown(true); }
void ServerAlerts::OnClickCloseAlertSettings() { AlertSettingsPanel->setShown(false); }
void ServerAlerts::OnClickToggleOfflineAlerts() { toggle(AlertKind::offline); }
void ServerAlerts::OnClickToggleOnlineAlerts() { toggle(AlertKind::online); }
void ServerAlerts::OnClickToggleAttackAlerts() { toggle(AlertKind::attack); }

Bound<StateView>& ServerAlerts::switchOf(AlertKind kind)
{
    switch (kind) {
    case AlertKind::offline:
        return OfflineAlertsState;
    case AlertKind::online:
        return OnlineAlertsState;
    case AlertKind::attack:
        return AttackAlertsState;
    }
    return OfflineAlertsState;
}

// Goes through isOn(), so a missing or damaged value shows as "on", just as the alerts treat it.
void ServerAlerts::showSwitch(AlertKind kind) { switchOf(kind)->setState(settings().isOn(kind) ? "on" : "off"); }

void ServerAlerts::toggle(AlertKind kind)
{
    // With no key stored yet the kind reads as on, so the first toggle stores "off" and the second
    // "on". If setOn() throws, the switch is not redrawn.
    settings().setOn(kind, !settings().isOn(kind));
    showSwitch(kind);
}

} // namespace brimwall
