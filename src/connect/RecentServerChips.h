#pragma once
// The connection screen's chips of recent servers: up to five, newest first, each showing
// an address and a cross that forgets it. A chip's click fills the address field `ipinput`
// with the chip's address (RecentServers::list() in the same order); the check itself
// still runs from the submit button as typed. The field is the one RedeemCode reads: this
// component only writes it.
#include "connect/RecentServers.h"
#include "device/Bound.h"
#include "device/Component.h"
#include "device/Widgets.h"

#include <array>

namespace brimwall {

class RecentServerChips : public Component {
public:
    explicit RecentServerChips(Services& services);

    // Chip N shows the Nth newest address; chips without an address are hidden.
    Bound<TextLabel> recentserver1{"recentserver1"};
    Bound<TextLabel> recentserver2{"recentserver2"};
    Bound<TextLabel> recentserver3{"recentserver3"};
    Bound<TextLabel> recentserver4{"recentserver4"};
    Bound<TextLabel> recentserver5{"recentserver5"};
    Bound<Panel> recentserverchip1{"recentserverchip1"};
    Bound<Panel> recentserverchip2{"recentserverchip2"};
    Bound<Panel> recentserverchip3{"recentserverchip3"};
    Bound<Panel> recentserverchip4{"recentserverchip4"};
    Bound<Panel> recentserverchip5{"recentserverchip5"};
    Bound<InputField> ipinput{"ipinput"};

    void describe(Binder& binder) override;
    void created() override;

    // Chip N itself (OnClickRecentServer1..5): its address into `ipinput`, whatever was
    // typed there; a hidden chip writes nothing.
    void OnClickRecentServer(std::size_t chip);
    // The cross of chip N (OnClickRemoveRecentServer1..5): forgets that address and shows
    // the chips again.
    void OnClickRemoveRecentServer(std::size_t chip);

    // The address that chip N (from 1) fills in, or none for a hidden chip.
    OptText addressOf(std::size_t chip) const;

private:
    std::array<Bound<TextLabel>*, RecentServers::capacity> labels();
    std::array<Bound<Panel>*, RecentServers::capacity> chips();
    void showChips();

    RecentServers recent_;
};

} // namespace brimwall
