/*
 * Shows the stored addresses as rows and turns row clicks into list operations. No copy is held: a
 * click's row number indexes the list as stored at that moment, so a removal redraws the rows at
 * once.
 */
#include "connect/RecentServerChips.h"

#include <vector>

namespace brimwall {

RecentServerChips::RecentServerChips(Services& services) : Component(services), recent_(services.store) {}

void RecentServerChips::describe(Binder& binder)
{
    binder.field(RecentServerList);
    binder.field(ipinput);
    binder.rowHandler("OnClickRecentServer", [this](std::size_t row) { OnClickRecentServer(row); });
    binder.rowHandler("OnClickRemoveRecentServer", [this](std::size_t row) { OnClickRemoveRecentServer(row); });
}

void RecentServerChips::created() { showChips(); }

void RecentServerChips::OnClickRecentServer(std::size_t row)
{
    // From the store, not from the chip's caption: a label may show a shortened text.
    if (const OptText address = addressOf(row))
        ipinput->setText(*address);
}

void RecentServerChips::OnClickRemoveRecentServer(std::size_t row)
{
    recent_.remove(row);
    // With [a, b, c], removing row 1 moves c into row 1; the rows must follow before the next
    // click.
    showChips();
}

OptText RecentServerChips::addressOf(std::size_t row) const
{
    const std::vector<Text> addresses = recent_.list();
    if (row >= addresses.size())
        return std::nullopt;
    return addresses[row];
}

void RecentServerChips::showChips() { RecentServerList->setTexts(recent_.list()); }

} // namespace brimwall
