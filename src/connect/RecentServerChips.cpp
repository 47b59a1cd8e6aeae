#include "connect/RecentServerChips.h"

#include <string>

namespace brimwall {

RecentServerChips::RecentServerChips(Services& services) : Component(services), recent_(services.store) {}

std::array<Bound<TextLabel>*, RecentServers::capacity> RecentServerChips::labels()
{
    return {&recentserver1, &recentserver2, &recentserver3, &recentserver4, &recentserver5};
}

std::array<Bound<Panel>*, RecentServers::capacity> RecentServerChips::chips()
{
    return {&recentserverchip1, &recentserverchip2, &recentserverchip3, &recentserverchip4, &recentserverchip5};
}

void RecentServerChips::describe(Binder& binder)
{
    for (Bound<TextLabel>* label : labels())
        binder.field(*label);
    for (Bound<Panel>* chip : chips())
        binder.field(*chip);
    binder.field(ipinput);
    for (std::size_t chip = 1; chip <= RecentServers::capacity; ++chip) {
        binder.handler("OnClickRecentServer" + std::to_string(chip), [this, chip] { OnClickRecentServer(chip); });
        binder.handler(
            "OnClickRemoveRecentServer" + std::to_string(chip), [this, chip] { OnClickRemoveRecentServer(chip); });
    }
}

void RecentServerChips::created() { showChips(); }

void RecentServerChips::OnClickRecentServer(std::size_t chip)
{
    // From the store, not from the chip's caption: a label may show a shortened text.
    if (const OptText address = addressOf(chip))
        ipinput->setText(*address);
}

void RecentServerChips::OnClickRemoveRecentServer(std::size_t chip)
{
    if (chip == 0)
        return;
    recent_.remove(chip - 1);
    showChips();
}

OptText RecentServerChips::addressOf(std::size_t chip) const
{
    const std::vector<Text> addresses = recent_.list();
    if (chip == 0 || chip > addresses.size())
        return std::nullopt;
    return addresses[chip - 1];
}

void RecentServerChips::showChips()
{
    const std::vector<Text> addresses = recent_.list();
    const auto labelList = labels();
    const auto chipList = chips();
    for (std::size_t i = 0; i < RecentServers::capacity; ++i) {
        const bool filled = i < addresses.size();
        (*labelList[i])->setText(filled ? OptText(addresses[i]) : std::nullopt);
        (*chipList[i])->setShown(filled);
    }
}

} // namespace brimwall
