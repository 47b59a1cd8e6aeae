#pragma once
#include "device/Facilities.h"

namespace brimwall::qt {

class QtClock : public Clock {
public:
    std::chrono::system_clock::time_point nowUtc() const override;
    std::string localZone() const override;
};

} // namespace brimwall::qt
