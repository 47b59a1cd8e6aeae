#pragma once
// ICU reads its zone and locale data when the first local time and the first date format
// are made: about a millisecond that would fall on the dashboard's first drawing, between
// the scene's creation and its first frame. A returning operator's app makes the charts'
// local time on a thread of its own while the screens load, and the charts take it at
// their first drawing when it is for the zone they draw in.
#include "charts/LocalTime.h"
#include "device/Facilities.h"

#include <memory>
#include <string>

namespace brimwall::charts {

// Starts making a local time on a thread of its own, for the zone the clock gives there
// (its localZone() is called on that thread), with the date formats ready that the first
// drawing of the stored range uses (read from the store here). An earlier one not taken is
// dropped. Both calls are for one thread, the one the charts run on.
void prepareLocalTime(const SettingsStore& store, const Clock& clock);
// What prepareLocalTime made, waiting for it if need be, when it is for `zone`; none when
// nothing was started, it was taken already, it is for another zone or it could not be made.
std::unique_ptr<LocalTime> takePreparedLocalTime(const std::string& zone);

} // namespace brimwall::charts
