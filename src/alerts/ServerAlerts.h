#pragma once
// The alerts of one dashboard, as a component of its scene: told every refresh of the
// dashboard and, once a detector is there, every attack; a click on an alert opens its
// panel on this dashboard. Its settings sheet switches each kind of alert on or off.
#include "alerts/Alerts.h"
#include "device/Component.h"

namespace brimwall {

class ServerAlerts : public Component {
public:
    // `dashboard` is a component of the same scene.
    ServerAlerts(Services& services, ServerStatus& dashboard);
    ~ServerAlerts() override;

    // The settings sheet, hidden from the creation on.
    Bound<Panel> AlertSettingsPanel{"AlertSettingsPanel"};
    // Each switch as stored: "on" or "off", from the creation on and after each toggle.
    Bound<StateView> OfflineAlertsState{"OfflineAlertsState"};
    Bound<StateView> OnlineAlertsState{"OnlineAlertsState"};
    Bound<StateView> AttackAlertsState{"AttackAlertsState"};

    void describe(Binder& binder) override;
    // Takes the clicks on alerts: the scene host makes a new scene's components before the
    // old scene goes, and the old one's alerts let go of them when they go. Then hides the
    // sheet and shows the switches.
    void created() override;

    void OnClickOpenAlertSettings();
    void OnClickCloseAlertSettings();
    // Each flips its kind in the settings store, then shows what the store holds; a store
    // that cannot keep the value leaves the switch as it was and the error goes to the log.
    void OnClickToggleOfflineAlerts();
    void OnClickToggleOnlineAlerts();
    void OnClickToggleAttackAlerts();

    // Attacks from this scene's detector.
    void watchAttacks(AttackEvents& source) { source.addAttackObserver(alerts_); }
    AlertSettings& settings() { return alerts_.settings(); }

private:
    Bound<StateView>& switchOf(AlertKind kind);
    void showSwitch(AlertKind kind);
    void toggle(AlertKind kind);

    ServerStatus& dashboard_;
    Alerts alerts_;
    bool opens_ = false; // the clicks are ours since created()
};

} // namespace brimwall
