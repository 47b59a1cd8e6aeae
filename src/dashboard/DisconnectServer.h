#pragma once
// Disconnecting from the server, from the dashboard, with a confirmation step: the
// stored address goes and the connection screen comes, where the operator can connect
// to this or another server. Everything else stored stays: the recent servers, the alert
// settings, the history.
#include "device/Bound.h"
#include "device/Component.h"
#include "device/Widgets.h"

namespace brimwall {

class DisconnectServer : public Component {
public:
    explicit DisconnectServer(Services& services);

    // The confirmation: "Disconnect from this server?" with its two buttons.
    Bound<Panel> DisconnectConfirmPanel{"DisconnectConfirmPanel"};

    void describe(Binder& binder) override;
    void created() override;

    // Asks for confirmation; nothing is removed yet.
    void OnClickDisconnect();
    // Only after OnClickDisconnect: removes "serverip" and loads the scene "Connect".
    void OnClickConfirmDisconnect();
    void OnClickCancelDisconnect();

private:
    bool asked_ = false;
};

} // namespace brimwall
