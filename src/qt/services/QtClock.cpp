#include "qt/services/QtClock.h"

namespace brimwall::qt {

// system_clock counts UTC (Unix time) whatever the device's time zone.
std::chrono::system_clock::time_point QtClock::nowUtc() const { return std::chrono::system_clock::now(); }

} // namespace brimwall::qt
