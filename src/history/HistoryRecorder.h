#pragma once
// The dashboard's history: one sample for every completed refresh (nothing for a failed
// one), the phone's own gaps (the time it had no network or slept, once it has ended), and
// the attacks found in the samples (AttackRules.h), stored as they go so that the ongoing
// one is visible as open and survives a restart. A component of the dashboard's scene,
// told of refreshes and of the phone as a RefreshObserver of ServerStatus.
#include "dashboard/AttackEvents.h"
#include "dashboard/ServerStatus.h"
#include "device/Component.h"
#include "history/AttackDetector.h"

#include <map>
#include <optional>
#include <vector>

namespace brimwall::history {

class HistoryRecorder : public Component, public RefreshObserver, public AttackEvents {
public:
    explicit HistoryRecorder(Services& services);

    void describe(Binder&) override {}
    // Resumes the stored address's detector from the store, ending an attack that a
    // previous run left open if its last sample is older than a gap.
    void started() override;

    void refreshCompleted(const RefreshResult& result) override;
    void refreshFailed(HistoryTime startedAt, const Text& address, const Failure& failure) override;
    void phoneChanged(const PhoneChange& change) override;

    // Told when an attack starts and when it ends, after it was stored. It must outlive
    // the recorder's refreshes; what it throws goes to the log.
    void addAttackObserver(AttackObserver& observer) override;

private:
    AttackDetector& detectorFor(const Text& address, HistoryTime now);
    void apply(const Text& address, AttackDetector& detector, AttackDetector::Event event);
    void phoneGap(HistoryTime from, HistoryTime to);

    std::map<Text, AttackDetector> detectors_;
    std::vector<AttackObserver*> observers_;
    // Since when the phone is cut off, while it is.
    std::optional<HistoryTime> cutOffSince_;
};

} // namespace brimwall::history
