#pragma once
// The connection screen's chips of recent servers, newest first, each showing an address
// and a cross that forgets it: one row each of the list RecentServerList, as many as
// RecentServers keeps. A chip's click fills the address field `ipinput` with the chip's
// address (RecentServers::list() in the same order); the check itself still runs from the
// submit button as typed. The field is the one RedeemCode reads: this component only
// writes it.
#include "connect/RecentServers.h"
#include "device/Bound.h"
#include "device/Component.h"
#include "device/Widgets.h"

#include <cstddef>

namespace brimwall {

class RecentServerChips : public Component {
public:
    explicit RecentServerChips(Services& services);

    // Row N shows the Nth newest address (from 0).
    Bound<TextListView> RecentServerList{"RecentServerList"};
    Bound<InputField> ipinput{"ipinput"};

    void describe(Binder& binder) override;
    void created() override;

    // A chip itself (row handler OnClickRecentServer): its address into `ipinput`,
    // whatever was typed there; a row beyond the list writes nothing.
    void OnClickRecentServer(std::size_t row);
    // The cross of a chip (row handler OnClickRemoveRecentServer): forgets that address and
    // shows the list again.
    void OnClickRemoveRecentServer(std::size_t row);

    // The address that the chip of `row` fills in, or none beyond the list.
    OptText addressOf(std::size_t row) const;

private:
    void showChips();

    RecentServers recent_;
};

} // namespace brimwall
