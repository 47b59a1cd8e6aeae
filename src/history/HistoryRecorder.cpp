#include "history/HistoryRecorder.h"

#include "history/AttackRules.h"
#include "history/Samples.h"
#include "protocol/StoredKeys.h"

#include <brimwall/BuildSettings.h>

#include <chrono>

namespace brimwall::history {

namespace {

// A window's samples at the refresh pace, and as many again: after an outage the refreshes
// that waited complete together. Room for them from the first sample on, so that the
// detector's ring is not moved in the middle of the heap by the first outage.
constexpr std::size_t windowSamples = 2 * (std::chrono::milliseconds(startWindow).count() / build::refreshMs + 1);

} // namespace

HistoryRecorder::HistoryRecorder(Services& services) : Component(services) {}

void HistoryRecorder::started() { detectorFor(services_.store.get(keys::serverIp), services_.clock.nowUtc()); }

void HistoryRecorder::addAttackObserver(AttackObserver& observer) { observers_.push_back(&observer); }

void HistoryRecorder::refreshCompleted(const RefreshResult& result)
{
    const HistorySample sample = sampleOf(result);
    // Resumed (at the first sample of an address) from what was stored before this one.
    AttackDetector& detector = detectorFor(result.address, sample.time);
    // A failed write is logged by the store; detection goes on from memory.
    services_.history.recordSample(result.address, sample);
    apply(result.address, detector, detector.add({sample.time, sample.blacklisted, sample.playersOnline}));
}

// Nothing to record: the gap it leaves is what the history shows.
void HistoryRecorder::refreshFailed(HistoryTime, const Text&, const Failure&) {}

AttackDetector& HistoryRecorder::detectorFor(const Text& address, HistoryTime now)
{
    if (auto it = detectors_.find(address); it != detectors_.end())
        return it->second;
    AttackDetector& detector = detectors_.try_emplace(address, windowSamples).first->second;
    std::optional<AttackRecord> open;
    std::vector<DetectorSample> recent;
    try {
        open = services_.history.openAttack(address);
        for (const HistorySample& s : services_.history.samples(address, now - startWindow - sampleGap, now))
            recent.push_back({s.time, s.blacklisted, s.playersOnline});
    } catch (const std::exception& e) {
        services_.log.write(fromUtf8(std::string("History: cannot resume attack detection: ") + e.what()));
    }
    apply(address, detector, detector.resume(std::move(open), recent, now));
    return detector;
}

void HistoryRecorder::apply(const Text& address, AttackDetector& detector, AttackDetector::Event event)
{
    if (event == AttackDetector::Event::none)
        return;
    services_.history.saveAttack(address, detector.attack());
    if (event == AttackDetector::Event::updated)
        return;
    const AttackRecord& attack = detector.attack();
    const bool started = event == AttackDetector::Event::started;
    const AttackEvent told{address, started ? attack.start : attack.end.value_or(attack.lastSample),
        u"+" + fromUtf8(std::to_string(attack.blocked)) + u" blacklisted IPs", attack};
    for (AttackObserver* observer : observers_) {
        try {
            if (started)
                observer->attackStarted(told);
            else
                observer->attackEnded(told);
        } catch (...) {
            reportError(services_.log, std::current_exception());
        }
    }
}

} // namespace brimwall::history
