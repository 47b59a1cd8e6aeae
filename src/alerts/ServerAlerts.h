#pragma once
// The alerts of one dashboard, as a component of its scene: told every refresh of the
// dashboard and, once a detector is there, every attack; a click on an alert opens its
// panel on this dashboard.
#include "alerts/Alerts.h"
#include "device/Component.h"

namespace brimwall {

class ServerAlerts : public Component {
public:
    // `dashboard` is a component of the same scene.
    ServerAlerts(Services& services, ServerStatus& dashboard);
    ~ServerAlerts() override;

    // Nothing on screen: the settings sheet reaches the switches through settings().
    void describe(Binder&) override { }
    // Takes the clicks on alerts: the scene host makes a new scene's components before the
    // old scene goes, and the old one's alerts let go of them when they go.
    void created() override;

    // Attacks from this scene's detector.
    void watchAttacks(AttackEvents& source) { source.addAttackObserver(alerts_); }
    AlertSettings& settings() { return alerts_.settings(); }

private:
    ServerStatus& dashboard_;
    Alerts alerts_;
    bool opens_ = false; // the clicks are ours since created()
};

} // namespace brimwall
