/*
 * Builds the components of a scene from its name and connects them before the caller gets them. In
 * MainMenu the dashboard comes first, because the recorder and charts register with it as refresh
 * observers and the alerts, pull and phone components take a reference to it. A name that matches
 * neither scene gives an empty vector.
 */
#include "scenes/SceneCatalog.h"

#include "alerts/ServerAlerts.h"
#include "charts/HistoryCharts.h"
#include "connect/RecentServerChips.h"
#include "connect/RedeemCode.h"
#include "dashboard/DisconnectServer.h"
#include "dashboard/PhoneWatch.h"
#include "dashboard/PullRefresh.h"
#include "dashboard/ServerStatus.h"
#include "history/HistoryRecorder.h"
#include "menu/AnimationsManager.h"

namespace brimwall {

std::vector<std::unique_ptr<Component>> createSceneComponents(std::string_view sceneName, Services& services)
{
    std::vector<std::unique_ptr<Component>> components;
    if (sceneName == "Connect") {
        components.push_back(std::make_unique<RedeemCode>(services));
        components.push_back(std::make_unique<RecentServerChips>(services));
    } else if (sceneName == "MainMenu") {
        auto dashboard = std::make_unique<ServerStatus>(services);
        auto recorder = std::make_unique<history::HistoryRecorder>(services);
        dashboard->addRefreshObserver(*recorder);
        // After the recorder: the refresh's sample is stored by the time the charts read.
        auto trends = std::make_unique<charts::HistoryCharts>(services);
        dashboard->addRefreshObserver(*trends);
        auto alerts = std::make_unique<ServerAlerts>(services, *dashboard);
        alerts->watchAttacks(*recorder);
        auto pull = std::make_unique<PullRefresh>(services, *dashboard);
        auto phone = std::make_unique<PhoneWatch>(services, *dashboard);
        // Moving a unique_ptr hands over ownership but leaves the component at its address, so the
        // references passed out above stay valid. The wiring has to come before these moves:
        // dashboard and recorder are null afterwards.
        components.push_back(std::move(dashboard));
        components.push_back(std::make_unique<AnimationsManager>(services));
        components.push_back(std::move(recorder));
        components.push_back(std::move(trends));
        components.push_back(std::move(alerts));
        components.push_back(std::make_unique<DisconnectServer>(services));
        components.push_back(std::move(pull));
        components.push_back(std::move(phone));
    }
    return components;
}

} // namespace brimwall
