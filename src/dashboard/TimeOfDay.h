#pragma once
// How the dashboard and its alerts write a moment: the UTC time of day, "HH:MM:SS". UTC,
// as the bottom bar always said, so that the operator's screen, the alerts and the
// backend's and server's own logs name the same moment whatever the phone's time zone.
#include "text/Text.h"

#include <chrono>

namespace brimwall {

Text utcTimeOfDay(std::chrono::system_clock::time_point moment);
// The same, after the UTC date ("2024-04-30 18:34:32") when `moment` is on another UTC
// day than `today`: figures from before a night's sleep are not this morning's.
Text utcMoment(std::chrono::system_clock::time_point moment, std::chrono::system_clock::time_point today);
// A span as a person reads it, to its two largest units: "45 s", "12 min", "1 h 2 min",
// "3 d 4 h". A negative span counts as none.
Text spanText(std::chrono::system_clock::duration span);

} // namespace brimwall
