#pragma once
// How the dashboard and its alerts write a moment: the UTC time of day, "HH:MM:SS". UTC,
// as the bottom bar always said, so that the operator's screen, the alerts and the
// backend's and server's own logs name the same moment whatever the phone's time zone.
#include "text/Text.h"

#include <chrono>

namespace brimwall {

Text utcTimeOfDay(std::chrono::system_clock::time_point moment);

} // namespace brimwall
