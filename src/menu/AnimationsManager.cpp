/*
 * Binds seven animation controllers and two click handlers by name, then turns menu clicks into
 * rounds of triggers. Both handlers go through sendAll, and menuOpen remembers which round went
 * out last, so the next burger click sends the opposite one.
 */
#include "menu/AnimationsManager.h"

#include "dashboard/ServerStatus.h"

#include <string>

namespace brimwall {

AnimationsManager::AnimationsManager(Services& services) : Component(services) {}

void AnimationsManager::describe(Binder& binder)
{
    binder.field(HomeButtonAnim);
    binder.field(ServerStatusButtonAnim);
    binder.field(AntiBotStatusButtonAnim);
    binder.field(AttacksLogsButtonAnim);
    binder.field(GlobalStatsButtonAnim);
    binder.field(RankingButtonAnim);
    binder.field(BurgerMenuAnim);

    binder.handler("BurgerMenuClick", [this] { BurgerMenuClick(); });
    binder.handler("OnClickAnyButton", [this] { OnClickAnyButton(); });
}

void AnimationsManager::sendAll(bool opening)
{
    struct Entry {
        const Bound<AnimationController>* controller;
        const char* prefix;
    };
    // Burger first; the controllers' states are named with these exact prefixes, the
    // Global Stats and Ranking ones capitalised.
    const Entry entries[] = {
        {&BurgerMenuAnim, "buttonburgermenu"},
        {&HomeButtonAnim, "buttonhome"},
        {&ServerStatusButtonAnim, "buttonserverstatus"},
        {&AntiBotStatusButtonAnim, "buttonantibotstatus"},
        {&AttacksLogsButtonAnim, "buttonattackslogs"},
        {&GlobalStatsButtonAnim, "ButtonGlobalStats"},
        {&RankingButtonAnim, "ButtonRanking"},
    };
    // For the Home controller, opening gives "buttonhome_startanim" and closing
    // "buttonhome_exitanim".
    const char* suffix = opening ? "_startanim" : "_exitanim";
    for (const Entry& e : entries)
        (*e.controller)->trigger(std::string(e.prefix) + suffix);
}

void AnimationsManager::BurgerMenuClick()
{
    // The state changes only once all seven triggers went out.
    const bool opening = !menuOpen;
    // If a trigger throws, menuOpen keeps its old value and the next click sends the same round
    // again.
    sendAll(opening);
    menuOpen = opening;
}

void AnimationsManager::OnClickAnyButton()
{
    // Sent without looking at menuOpen, so exit triggers can also reach a menu that is already
    // closed.
    sendAll(false);
    menuOpen = false;
    ServerStatus::BurgerOpened = false;
}

} // namespace brimwall
