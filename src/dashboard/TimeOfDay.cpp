#include "dashboard/TimeOfDay.h"

#include <cstdio>

namespace brimwall {

Text utcTimeOfDay(std::chrono::system_clock::time_point moment)
{
    using namespace std::chrono;
    const auto sinceMidnight = floor<seconds>(moment) - floor<days>(moment);
    const hh_mm_ss<seconds> hms(sinceMidnight);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", static_cast<int>(hms.hours().count()),
        static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
    return fromUtf8(buffer);
}

} // namespace brimwall
