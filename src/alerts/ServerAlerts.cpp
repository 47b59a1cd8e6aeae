#include "alerts/ServerAlerts.h"

namespace brimwall {

ServerAlerts::ServerAlerts(Services& services, ServerStatus& dashboard)
    : Component(services), alerts_(services.notifier, services.store)
{
    dashboard.addRefreshObserver(alerts_);
    services.notifier.setTargetOpener([&dashboard](std::string_view target) { dashboard.openPanel(target); });
}

// The opener refers to the dashboard, which goes with this scene.
ServerAlerts::~ServerAlerts() { services_.notifier.setTargetOpener({}); }

} // namespace brimwall
