#include "connect/LogoFloatLoop.h"

#include "connect/RedeemCode.h"

namespace brimwall {

bool LogoFloatLoop::moveNext()
{
    // The trigger goes first: when it fails, the state and the wait stay as they were.
    switch (state_) {
    case 0:
        wait_ = 0.8;
        state_ = 1;
        return true;
    case 1:
    case 3:
        screen_.LogoAnimator->trigger("startfloat");
        wait_ = 1.5;
        state_ = 2;
        return true;
    case 2:
        screen_.LogoAnimator->trigger("stopfloat");
        wait_ = 1.5;
        state_ = 3;
        return true;
    default:
        return false;
    }
}

} // namespace brimwall
