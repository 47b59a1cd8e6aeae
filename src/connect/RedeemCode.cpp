#include "connect/RedeemCode.h"

#include "connect/LogoFloatLoop.h"
#include "protocol/StoredKeys.h"
#include "text/TextFacilities.h"

#include <algorithm>
#include <memory>

namespace brimwall {

RedeemCode::RedeemCode(Services& services) : Component(services) {}

// Pending checks and the logo loop use the fields: stop them before the fields go,
// not later in the base destructor.
RedeemCode::~RedeemCode() { shutdown(); }

void RedeemCode::describe(Binder& binder)
{
    binder.field(input);
    binder.field(ipinput);
    binder.field(LogoAnimator);
    binder.field(ipportpanel);
    binder.field(passwordpanel);
    binder.field(StatusText);
    binder.field(CheckState);
    binder.handler("OnClickRedeem", [this] { OnClickRedeem(); });
    binder.handler("OnClickPasswordHelp", [this] { OnClickPasswordHelp(); });
    binder.handler("OnClickIpPortHelp", [this] { OnClickIpPortHelp(); });
    binder.handler("OnClickCloseCross", [this] { OnClickCloseCross(); });
}

void RedeemCode::created()
{
    ipportpanel->setShown(false);
    passwordpanel->setShown(false);
    // A stored address, even an empty one, means a connection was made before.
    if (services_.store.hasKey(keys::serverIp))
        services_.scenes.loadScene("MainMenu");
}

void RedeemCode::started() { sequences().start(std::make_unique<LogoFloatLoop>(*this)); }

void RedeemCode::OnClickRedeem() { detach(body()); }

void RedeemCode::OnClickPasswordHelp()
{
    ipportpanel->setShown(false);
    passwordpanel->setShown(true);
}

void RedeemCode::OnClickIpPortHelp()
{
    ipportpanel->setShown(true);
    passwordpanel->setShown(false);
}

void RedeemCode::OnClickCloseCross()
{
    ipportpanel->setShown(false);
    passwordpanel->setShown(false);
}

void RedeemCode::showCheckState(std::string_view state)
{
    CheckState.ifBound([state](StateView& view) { view.setState(state); });
}

Task<void> RedeemCode::body()
{
    // Runs within the click up to the await, so every message is on show when the
    // handler returns. The address is read only once the password has passed.
    if (input->text().empty()) {
        StatusText->setText(Text(u"You must introduce a password!"));
        showCheckState("message");
        co_return;
    }
    const Text address = ipinput->text();
    if (address.empty()) {
        StatusText->setText(Text(u"You must introduce an IP:PORT!"));
        showCheckState("message");
        co_return;
    }

    const auto colons = std::count(address.begin(), address.end(), u':');
    // Digits of any script pass; a bad character wins over the colon count.
    for (const char16_t unit : address) {
        if (!text::isDecimalDigit(unit) && unit != u':' && unit != u'.') {
            StatusText->setText(Text(u"The IP must be numerical!"));
            showCheckState("message");
            co_return;
        }
    }
    if (colons >= 2) {
        StatusText->setText(Text(u"The IP you introduced has incorrect format!"));
        showCheckState("message");
        co_return;
    }
    if (colons == 0) {
        StatusText->setText(Text(u"You must introduce a port after the IP!"));
        showCheckState("message");
        co_return;
    }

    // The check reports on the screen itself; its flag is of no use here.
    co_await CheckCredentials();
}

} // namespace brimwall
