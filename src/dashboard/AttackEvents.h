#pragma once
// Where attacks on the connected server are told: a detector watching the dashboard's
// refreshes is the source, alerts and the attack log are observers. Kept this small so
// that any detector can serve it.
#include "device/HistoryStore.h"
#include "text/Text.h"

#include <chrono>

namespace brimwall {

struct AttackEvent {
    // The server attacked, as stored.
    Text address;
    // When the attack started (for attackStarted) or ended (for attackEnded).
    std::chrono::system_clock::time_point at;
    // What the detector saw, in a few words for people (e.g. "+420 blacklisted IPs"); may be empty.
    Text summary;
    // The attack as stored: open for attackStarted, closed for attackEnded.
    AttackRecord attack;
};

class AttackObserver {
public:
    virtual ~AttackObserver() = default;
    // Once for each attack.
    virtual void attackStarted(const AttackEvent& event) = 0;
    virtual void attackEnded(const AttackEvent& event) = 0;
};

class AttackEvents {
public:
    virtual ~AttackEvents() = default;
    // `observer` must outlive the source's events (a component of the same scene does).
    virtual void addAttackObserver(AttackObserver& observer) = 0;
};

} // namespace brimwall
