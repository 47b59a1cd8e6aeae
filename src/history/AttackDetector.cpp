#include "history/AttackDetector.h"

#include "history/AttackRules.h"

#include <algorithm>
#include <cmath>

namespace brimwall::history {

namespace {

Count lower(Count a, Count b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return std::min(*a, *b);
}

} // namespace

AttackDetector::AttackDetector(std::size_t windowSamples) : window_(std::max<std::size_t>(windowSamples, 1)) {}

AttackDetector::Event AttackDetector::resume(std::optional<AttackRecord> open,
    const std::vector<DetectorSample>& recent, HistoryTime now, std::optional<HistoryTime> phoneGapEnd)
{
    window_.clear();
    open_ = false;
    // The samples rebuild the baseline; the attack is the one that was stored.
    for (const DetectorSample& s : recent)
        add(s);
    open_ = false;
    if (!open)
        return Event::none;
    attack_ = *open;
    if (now - attack_.lastSample > sampleGap || (phoneGapEnd && attack_.lastSample < *phoneGapEnd))
        return end(attack_.lastSample);
    open_ = true;
    return Event::none;
}

AttackDetector::Event AttackDetector::add(const DetectorSample& sample)
{
    if (!sample.blacklisted)
        return Event::none;
    const Point point{sample.time, *sample.blacklisted, sample.playersOnline};
    if (window_.empty()) {
        remember(point);
        return Event::none;
    }
    const Point last = window_.back();
    if (point.time == last.time)
        return Event::none;
    // A gap, or the clock went back: whatever was going on ended at its last sample.
    if (point.time - last.time > sampleGap || point.time < last.time) {
        const Event event = open_ ? end(attack_.lastSample) : Event::none;
        window_.clear();
        remember(point);
        return event;
    }

    const std::int64_t growth = point.count - last.count;
    if (growth < 0)
        window_.clear(); // a purge: counting starts again from here
    remember(point);
    if (!open_)
        return growth > 0 ? startIfGrown() : Event::none;

    if (growth > 0) {
        attack_.blocked += growth;
        attack_.peakRate = std::max(attack_.peakRate, rateAt(window_.size() - 1));
        attack_.lastGrowth = point.time;
    } else if (point.time - attack_.lastGrowth >= quietEnd) {
        return end(attack_.lastGrowth);
    }
    attack_.lastSample = point.time;
    attack_.playersLowest = lower(attack_.playersLowest, point.players);
    return Event::updated;
}

AttackDetector::Event AttackDetector::gap()
{
    window_.clear();
    return open_ ? end(attack_.lastSample) : Event::none;
}

void AttackDetector::remember(const Point& point)
{
    while (!window_.empty() && point.time - window_.front().time > startWindow)
        window_.pop_front();
    // A full ring would drop its oldest sample, the reference.
    if (window_.full())
        window_.set_capacity(2 * window_.capacity());
    window_.push_back(point);
}

AttackDetector::Event AttackDetector::startIfGrown()
{
    const Point& reference = window_.front();
    const Point& latest = window_.back();
    if (latest.count - reference.count < startGrowth)
        return Event::none;
    // It began at the first sample above the reference; the one before shows the players
    // online before it.
    std::size_t first = 1;
    while (window_[first].count <= reference.count)
        ++first;
    attack_ = AttackRecord{};
    attack_.start = window_[first].time;
    attack_.lastGrowth = latest.time;
    attack_.lastSample = latest.time;
    attack_.blocked = latest.count - reference.count;
    attack_.playersBefore = window_[first - 1].players;
    for (std::size_t i = first; i < window_.size(); ++i) {
        attack_.playersLowest = lower(attack_.playersLowest, window_[i].players);
        attack_.peakRate = std::max(attack_.peakRate, rateAt(i));
    }
    open_ = true;
    return Event::started;
}

// IPs per minute at window_[index], from the latest earlier sample at least rateSpan before.
std::int64_t AttackDetector::rateAt(std::size_t index) const
{
    const Point& point = window_[index];
    for (std::size_t j = index; j-- > 0;) {
        const auto span = point.time - window_[j].time;
        if (span >= rateSpan) {
            const double minutes = std::chrono::duration<double, std::ratio<60>>(span).count();
            return std::llround(static_cast<double>(point.count - window_[j].count) / minutes);
        }
    }
    return 0;
}

AttackDetector::Event AttackDetector::end(HistoryTime at)
{
    attack_.end = at;
    open_ = false;
    return Event::ended;
}

} // namespace brimwall::history
