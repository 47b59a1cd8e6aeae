#pragma once
#include "device/Facilities.h"

#include <cstdint>

namespace brimwall {

// The code that accompanies every backend request: the current UTC hour of the day
// times requestCodeMultiplier.
std::int32_t RequestCode(const Clock& clock);

} // namespace brimwall
