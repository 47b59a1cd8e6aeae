#pragma once
#include "clock.hpp"

#include <chrono>

namespace brimwall::standin::testing {

// A UTC time of day on a fixed date.
inline Clock::time_point utc(int hour, int minute = 0, int second = 0, int millisecond = 0)
{
    using namespace std::chrono;
    return sys_days{year{2024} / 5 / 17} + hours(hour) + minutes(minute) + seconds(second) + milliseconds(millisecond);
}

} // namespace brimwall::standin::testing
