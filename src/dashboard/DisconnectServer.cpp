#include "dashboard/DisconnectServer.h"

#include "protocol/StoredKeys.h"

namespace brimwall {

DisconnectServer::DisconnectServer(Services& services) : Component(services) {}

void DisconnectServer::describe(Binder& binder)
{
    binder.field(DisconnectConfirmPanel);
    binder.handler("OnClickDisconnect", [this] { OnClickDisconnect(); });
    binder.handler("OnClickConfirmDisconnect", [this] { OnClickConfirmDisconnect(); });
    binder.handler("OnClickCancelDisconnect", [this] { OnClickCancelDisconnect(); });
}

void DisconnectServer::created() { DisconnectConfirmPanel->setShown(false); }

void DisconnectServer::OnClickDisconnect()
{
    DisconnectConfirmPanel->setShown(true);
    asked_ = true;
}

void DisconnectServer::OnClickConfirmDisconnect()
{
    // A confirm button that shows without the question (a layout fault) removes nothing.
    if (!asked_)
        return;
    asked_ = false;
    // Removed, not emptied: an empty stored address still skips the connection screen.
    services_.store.remove(keys::serverIp);
    services_.scenes.loadScene("Connect");
}

void DisconnectServer::OnClickCancelDisconnect()
{
    asked_ = false;
    DisconnectConfirmPanel->setShown(false);
}

} // namespace brimwall
