#include "scenes/SceneCatalog.h"

#include "alerts/ServerAlerts.h"
#include "connect/RedeemCode.h"
#include "dashboard/DisconnectServer.h"
#include "dashboard/ServerStatus.h"
#include "menu/AnimationsManager.h"

namespace brimwall {

std::vector<std::unique_ptr<Component>> createSceneComponents(std::string_view sceneName, Services& services)
{
    std::vector<std::unique_ptr<Component>> components;
    if (sceneName == "Connect") {
        components.push_back(std::make_unique<RedeemCode>(services));
    } else if (sceneName == "MainMenu") {
        auto dashboard = std::make_unique<ServerStatus>(services);
        auto alerts = std::make_unique<ServerAlerts>(services, *dashboard);
        components.push_back(std::move(dashboard));
        components.push_back(std::make_unique<AnimationsManager>(services));
        components.push_back(std::move(alerts));
        components.push_back(std::make_unique<DisconnectServer>(services));
    }
    return components;
}

} // namespace brimwall
