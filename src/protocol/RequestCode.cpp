#include "protocol/RequestCode.h"

#include "protocol/Endpoints.h"

#include <chrono>

namespace brimwall {

std::int32_t RequestCode(const Clock& clock)
{
    using namespace std::chrono;
    // Arithmetic on the UTC time point itself, so the device's time zone never enters;
    // floor keeps the hour right for instants before the epoch too.
    const auto now = clock.nowUtc();
    const auto sinceMidnight = now - floor<days>(now);
    const auto hour = static_cast<std::int32_t>(floor<hours>(sinceMidnight).count());
    return hour * requestCodeMultiplier;
}

} // namespace brimwall
