#pragma once
// How far the operator can trust the figures on show: the state of the watch over the
// server and the texts that say it, told to listeners only when they change (no timer).
//
//   unknown   no refresh has ended yet
//   fresh     the last refresh to end completed, and the server was online
//   offline   the last refresh to end completed: the status service answered, the server
//             was not online; the statistics are current all the same
//   noAnswer  the last refresh to end failed: no reply, a reply that does not read, an
//             error page; the figures on show are those of the last completed refresh
//
// Refreshes overlap when replies are slow; like the labels, the state follows whichever
// refresh ended last. Times are the UTC time of day, as on the bottom bar.
#include "dashboard/ServerStatus.h"
#include "text/Text.h"

#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

namespace brimwall {

enum class FreshnessState { unknown, fresh, offline, noAnswer };

// The state's name for a typed screen state: "unknown", "fresh", "offline", "noAnswer".
std::string_view stateName(FreshnessState state);

struct FreshnessView {
    FreshnessState state = FreshnessState::unknown;
    // Beside the server status: "Waiting", "Online", "Offline", "No answer".
    Text pill;
    // E.g. "No answer since 03:04:23 · figures from 03:04:15 UTC".
    Text line;
    friend bool operator==(const FreshnessView&, const FreshnessView&) = default;
};

class FreshnessListener {
public:
    virtual ~FreshnessListener() = default;
    // Once for each change of the state or of either text.
    virtual void freshnessChanged(const FreshnessView& view) = 0;
};

class Freshness : public RefreshObserver {
public:
    Freshness();

    const FreshnessView& view() const { return view_; }
    // Listeners must outlive this or be removed first; what one throws reaches the refresh's
    // observer loop, which logs it.
    void addListener(FreshnessListener& listener);
    void removeListener(FreshnessListener& listener);

    void refreshCompleted(const RefreshResult& result) override;
    void refreshFailed(
        std::chrono::system_clock::time_point startedAt, const Text& address, const Failure& failure) override;

private:
    using TimePoint = std::chrono::system_clock::time_point;
    void show(FreshnessState state);

    FreshnessView view_;
    std::optional<TimePoint> figuresAt_; // the last completed refresh's end
    std::optional<TimePoint> offlineSince_;
    std::optional<TimePoint> noAnswerSince_;
    std::vector<FreshnessListener*> listeners_;
};

} // namespace brimwall
