#pragma once
// Finds attacks in one server's samples by the rules of AttackRules.h. Only samples with a
// whole blacklisted count are looked at; the others are as if they had not been taken.
#include "device/HistoryStore.h"

#include <boost/circular_buffer.hpp>

#include <cstddef>
#include <optional>
#include <vector>

namespace brimwall::history {

struct DetectorSample {
    HistoryTime time;
    Count blacklisted;
    Count playersOnline;
};

class AttackDetector {
public:
    enum class Event { none, started, updated, ended };

    // `windowSamples`: how many samples a window is expected to hold at once, room taken
    // up front. More fit all the same; the room then doubles and is never given back, so
    // that a window sliding along keeps its place in memory.
    explicit AttackDetector(std::size_t windowSamples = 8);

    // Picks up where a previous run left: `open` is the attack it left open, `recent` its
    // last samples, oldest first (none from before `phoneGapEnd`, the end of the phone's
    // latest gap). An open attack whose last sample is more than a gap before `now`, or
    // before that gap's end, is ended at that sample (Event::ended).
    Event resume(std::optional<AttackRecord> open, const std::vector<DetectorSample>& recent, HistoryTime now,
        std::optional<HistoryTime> phoneGapEnd = std::nullopt);
    Event add(const DetectorSample& sample);
    // A gap of the phone's, as after any gap: whatever was going on ended at its last
    // sample, and the count after it is a new baseline.
    Event gap();

    // The attack the last event was about: still open after started/updated, closed after ended.
    AttackRecord& attack() { return attack_; }
    bool attackOpen() const { return open_; }

private:
    struct Point {
        HistoryTime time;
        std::int64_t count;
        Count players;
    };
    void remember(const Point& point);
    Event startIfGrown();
    std::int64_t rateAt(std::size_t index) const;
    Event end(HistoryTime at);

    // Since the last baseline, at most startWindow old: counts never fall within it.
    boost::circular_buffer<Point> window_;
    AttackRecord attack_;
    bool open_ = false;
};

} // namespace brimwall::history
