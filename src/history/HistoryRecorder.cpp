#include "history/HistoryRecorder.h"

#include "history/AttackRules.h"
#include "history/Samples.h"
#include "protocol/StoredKeys.h"

#include <brimwall/BuildSettings.h>

#include <algorithm>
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

void HistoryRecorder::phoneChanged(const PhoneChange& change)
{
    if (change.kind == PhoneChange::Kind::slept) {
        // Asleep while cut off: one gap, from whichever came first.
        const HistoryTime from = cutOffSince_ ? std::min(*cutOffSince_, change.since) : change.since;
        if (change.cutOff) {
            cutOffSince_ = from;
            return;
        }
        cutOffSince_.reset();
        return phoneGap(from, change.at);
    }
    if (change.cutOff && !cutOffSince_) {
        cutOffSince_ = change.at;
    } else if (!change.cutOff && cutOffSince_) {
        const HistoryTime from = *cutOffSince_;
        cutOffSince_.reset();
        // A refresh reached the services all along: the phone was never cut off.
        if (!isCutOff(change.network.state))
            phoneGap(from, change.at);
    }
}

// Of the stored address: the one the dashboard watches.
void HistoryRecorder::phoneGap(HistoryTime from, HistoryTime to)
{
    const Text address = services_.store.get(keys::serverIp);
    // A failed write is logged by the store; detection goes on from memory.
    services_.history.recordPhoneGap(address, {from, to});
    AttackDetector& detector = detectorFor(address, to);
    apply(address, detector, detector.gap());
}

AttackDetector& HistoryRecorder::detectorFor(const Text& address, HistoryTime now)
{
    if (auto it = detectors_.find(address); it != detectors_.end())
        return it->second;
    AttackDetector& detector = detectors_.try_emplace(address, windowSamples).first->second;
    std::optional<AttackRecord> open;
    std::vector<DetectorSample> recent;
    // A gap of the phone's within the window starts the baseline afresh.
    std::optional<HistoryTime> gapEnd;
    try {
        open = services_.history.openAttack(address);
        const HistoryTime from = now - startWindow - sampleGap;
        for (const PhoneGap& gap : services_.history.phoneGaps(address, from, now))
            gapEnd = std::max(gapEnd.value_or(gap.to), gap.to);
        for (const HistorySample& s : services_.history.samples(address, from, now))
            if (!gapEnd || s.time >= *gapEnd)
                recent.push_back({s.time, s.blacklisted, s.playersOnline});
    } catch (const std::exception& e) {
        services_.log.write(fromUtf8(std::string("History: cannot resume attack detection: ") + e.what()));
    }
    apply(address, detector, detector.resume(std::move(open), recent, now, gapEnd));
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
