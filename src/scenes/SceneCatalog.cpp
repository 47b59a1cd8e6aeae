#include "scenes/SceneCatalog.h"

#include "connect/RedeemCode.h"
#include "dashboard/ServerStatus.h"
#include "history/HistoryRecorder.h"
#include "menu/AnimationsManager.h"

namespace brimwall {

std::vector<std::unique_ptr<Component>> createSceneComponents(std::string_view sceneName, Services& services)
{
    std::vector<std::unique_ptr<Component>> components;
    if (sceneName == "Connect") {
        components.push_back(std::make_unique<RedeemCode>(services));
    } else if (sceneName == "MainMenu") {
        auto status = std::make_unique<ServerStatus>(services);
        auto recorder = std::make_unique<history::HistoryRecorder>(services);
        status->addRefreshObserver(*recorder);
        components.push_back(std::move(status));
        components.push_back(std::make_unique<AnimationsManager>(services));
        components.push_back(std::move(recorder));
    }
    return components;
}

} // namespace brimwall
