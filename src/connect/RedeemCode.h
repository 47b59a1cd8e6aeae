#pragma once
// The connection screen: address and password entry, local validation, the credential
// check with the backend, the help panels and the floating logo.
#include "device/Bound.h"
#include "device/Component.h"
#include "device/Widgets.h"
#include "tasks/Task.h"
#include "text/Text.h"

namespace brimwall {

class RedeemCode : public Component {
public:
    explicit RedeemCode(Services& services);
    ~RedeemCode() override;

    // Bound by the screen layout, by these names.
    Bound<InputField> input{"input"};
    Bound<InputField> ipinput{"ipinput"};
    Bound<AnimationController> LogoAnimator{"LogoAnimator"};
    Bound<Panel> ipportpanel{"ipportpanel"};
    Bound<Panel> passwordpanel{"passwordpanel"};
    Bound<TextLabel> StatusText{"StatusText"};
    // What the status line says, set right after each StatusText write: "checking" while
    // the backend checks, "correct" after the correct verdict, "message" after a local
    // validation message or the incorrect verdict.
    OptionalBound<StateView> CheckState{"CheckState"};

    void describe(Binder& binder) override;
    void created() override;
    void started() override;

    void OnClickRedeem();
    void OnClickPasswordHelp();
    void OnClickIpPortHelp();
    void OnClickCloseCross();

private:
    friend class RedeemCodeTestAccess;

    // What one press of the submit button does; each press runs its own.
    Task<void> body();
    // Has the backend verify the typed pair; true after a correct verdict.
    Task<bool> CheckCredentials();
    void showCheckState(std::string_view state);

    Text lastCheckReply;
};

} // namespace brimwall
