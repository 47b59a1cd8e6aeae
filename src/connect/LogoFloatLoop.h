#pragma once
// Floats the connection screen's logo: after a short pause, "startfloat" and
// "stopfloat" alternately on LogoAnimator, for as long as the screen lives.
#include "device/Facilities.h"

#include <cstdint>

namespace brimwall {

class RedeemCode;

class LogoFloatLoop : public StepSequence {
public:
    explicit LogoFloatLoop(RedeemCode& screen) : screen_(screen) {}

    bool moveNext() override;
    double currentWait() const override { return wait_; }

private:
    friend class LogoFloatLoopTestAccess;

    RedeemCode& screen_;
    std::int32_t state_ = 0;
    double wait_ = 0;
};

} // namespace brimwall
