#pragma once
// Which components each scene of the app has.
#include "device/Component.h"

#include <memory>
#include <string_view>
#include <vector>

namespace brimwall {

// "Connect": RedeemCode. "MainMenu": ServerStatus, AnimationsManager, HistoryRecorder,
// ServerAlerts. Any other name: none.
std::vector<std::unique_ptr<Component>> createSceneComponents(std::string_view sceneName, Services& services);

} // namespace brimwall
