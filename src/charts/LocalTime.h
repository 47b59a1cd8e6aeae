#pragma once
// Times as the operator reads them: in the device's time zone, English as the rest of the
// app's texts. What the logic keeps and compares stays UTC. One thread at a time: a style's
// format is made at its first use.
#include "charts/ChartRange.h"
#include "device/HistoryStore.h"
#include "text/Text.h"

#include <memory>
#include <string>
#include <vector>

namespace brimwall::charts {

class LocalTime {
public:
    // An IANA zone name ("Europe/Paris"); one the time zone data does not know reads as UTC.
    explicit LocalTime(std::string zone);
    ~LocalTime();
    LocalTime(const LocalTime&) = delete;
    LocalTime& operator=(const LocalTime&) = delete;

    const std::string& zone() const { return zone_; }
    Text format(HistoryTime time, TimeStyle style) const;
    // Makes the style's format now rather than at its first use.
    void prepare(TimeStyle style) const;
    // The instants of [from, to] at which the local wall clock crosses a boundary of `ticks`,
    // oldest first. Daylight saving shifts them with the wall clock: 06:00 stays 06:00.
    std::vector<HistoryTime> ticks(HistoryTime from, HistoryTime to, Ticks ticks) const;

private:
    struct Icu;
    std::string zone_;
    std::unique_ptr<Icu> icu_;
};

} // namespace brimwall::charts
