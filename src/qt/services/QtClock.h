#pragma once
#include "device/Facilities.h"

namespace brimwall::qt {

class QtClock : public Clock {
public:
    std::chrono::system_clock::time_point nowUtc() const override;
    std::string localZone() const override;
    // CLOCK_MONOTONIC on Linux: it stops while the device is suspended.
    std::chrono::steady_clock::time_point monotonicNow() const override;
};

} // namespace brimwall::qt
