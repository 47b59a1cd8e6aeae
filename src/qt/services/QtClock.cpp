#include "qt/services/QtClock.h"

#include <QTimeZone>

namespace brimwall::qt {

// system_clock counts UTC (Unix time) whatever the device's time zone.
std::chrono::system_clock::time_point QtClock::nowUtc() const { return std::chrono::system_clock::now(); }

std::chrono::steady_clock::time_point QtClock::monotonicNow() const { return std::chrono::steady_clock::now(); }

// The zone as the device has it now: it may change while the app runs.
std::string QtClock::localZone() const { return QTimeZone::systemTimeZoneId().toStdString(); }

} // namespace brimwall::qt
