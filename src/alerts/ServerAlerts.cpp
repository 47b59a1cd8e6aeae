#include "alerts/ServerAlerts.h"

namespace brimwall {

ServerAlerts::ServerAlerts(Services& services, ServerStatus& dashboard)
    : Component(services), dashboard_(dashboard), alerts_(services.notifier, services.store)
{
    dashboard.addRefreshObserver(alerts_);
}

void ServerAlerts::created()
{
    services_.notifier.setTargetOpener([this](std::string_view target) { dashboard_.openPanel(target); });
    opens_ = true;
}

// The opener refers to the dashboard, which goes with this scene. Components of a scene
// that never came (their creation hook never ran) leave the clicks where they are.
ServerAlerts::~ServerAlerts()
{
    if (opens_)
        services_.notifier.setTargetOpener({});
}

} // namespace brimwall
