#include "charts/LocalTimeAhead.h"

#include "protocol/StoredKeys.h"

#include <future>

namespace brimwall::charts {

namespace {

std::future<std::unique_ptr<LocalTime>>& prepared()
{
    static std::future<std::unique_ptr<LocalTime>> made;
    return made;
}

} // namespace

void prepareLocalTime(const SettingsStore& store, const Clock& clock)
{
    const ChartRange range = rangeNamed(store.get(keys::chartRange)).value_or(defaultRange);
    prepared() = std::async(std::launch::async, [&clock, range] {
        auto time = std::make_unique<LocalTime>(clock.localZone());
        time->prepare(entryOf(range).labels);
        // The attack list's, drawn one turn after the first frame.
        time->prepare(TimeStyle::dayMonthClock);
        return time;
    });
}

std::unique_ptr<LocalTime> takePreparedLocalTime(const std::string& zone)
{
    auto& made = prepared();
    if (!made.valid())
        return nullptr;
    std::unique_ptr<LocalTime> time;
    try {
        time = made.get();
    } catch (...) {
        // The charts make their own, and report what fails then.
        return nullptr;
    }
    return time && time->zone() == zone ? std::move(time) : nullptr;
}

} // namespace brimwall::charts
