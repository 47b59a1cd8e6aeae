#pragma once
// The dashboard's history: one sample for every completed refresh (nothing for a failed
// one), and the attacks found in them (AttackRules.h), stored as they go so that the
// ongoing one is visible as open and survives a restart. A component of the dashboard's
// scene, told of refreshes as a RefreshObserver of ServerStatus.
#include "dashboard/AttackEvents.h"
#include "dashboard/ServerStatus.h"
#include "device/Component.h"
#include "history/AttackDetector.h"

#include <map>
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

    // Told when an attack starts and when it ends, after it was stored. It must outlive
    // the recorder's refreshes; what it throws goes to the log.
    void addAttackObserver(AttackObserver& observer) override;

private:
    AttackDetector& detectorFor(const Text& address, HistoryTime now);
    void apply(const Text& address, AttackDetector& detector, AttackDetector::Event event);

    std::map<Text, AttackDetector> detectors_;
    std::vector<AttackObserver*> observers_;
};

} // namespace brimwall::history
