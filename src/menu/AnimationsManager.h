#pragma once
// Opens and closes the dashboard's side menu by sending named triggers to its seven
// animation controllers; the movement itself belongs to the controllers' states.
#include "device/Component.h"

namespace brimwall {

class AnimationsManager : public Component {
public:
    explicit AnimationsManager(Services& services);

    void describe(Binder& binder) override;

    Bound<AnimationController> HomeButtonAnim{"HomeButtonAnim"};
    Bound<AnimationController> ServerStatusButtonAnim{"ServerStatusButtonAnim"};
    Bound<AnimationController> AntiBotStatusButtonAnim{"AntiBotStatusButtonAnim"};
    Bound<AnimationController> AttacksLogsButtonAnim{"AttacksLogsButtonAnim"};
    Bound<AnimationController> GlobalStatsButtonAnim{"GlobalStatsButtonAnim"};
    Bound<AnimationController> RankingButtonAnim{"RankingButtonAnim"};
    Bound<AnimationController> BurgerMenuAnim{"BurgerMenuAnim"};

    // Toggles the menu between open and closed.
    void BurgerMenuClick();
    // A menu button was pressed: close the menu, whatever it showed.
    void OnClickAnyButton();

private:
    void sendAll(bool opening);

    bool menuOpen = false;
};

// Attached by the layout to decorative objects; it does nothing.
class RoutineAnim : public Component {
public:
    explicit RoutineAnim(Services& services) : Component(services) {}
    void describe(Binder&) override {}
};

} // namespace brimwall
