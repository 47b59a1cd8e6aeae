#pragma once
// How far the operator can trust the figures on show: the state of the watch over the
// server and the texts that say it, told to listeners only when they change (no timer).
//
//   unknown    no refresh has ended yet
//   fresh      the status service said the server is online, and the last refresh to end
//              completed
//   offline    the status service said the server is not online; the statistics are
//              current all the same once that refresh completed
//   noAnswer   the last refresh to end failed: no reply, a reply that does not read, an
//              error page; the figures on show are those of the last completed refresh
//   noNetwork  the phone itself has no network: nothing is said about the server
//   signIn     the phone's network holds every request until someone signs in to it
//   checking   the phone is back (it woke, or found its network again) and no refresh
//              started since has told the server's state yet
//
// The phone's states come first: while the phone is cut off, what its failed refreshes
// would say of the server is not said. A refresh that completes while the phone is said
// to be cut off shows that it is not (ServerStatus says so), and the server's state shows.
// The server's state follows the status lookup as soon as it answers, as the status
// label does, so that the pill and the label never disagree; the rest of the refresh
// then keeps or spoils it. Refreshes overlap when replies are slow; like the labels, the
// state follows whichever refresh answered or ended last. Times are UTC, as on the bottom
// bar, with the date where it is not the day the line speaks of.
#include "dashboard/ServerStatus.h"
#include "text/Text.h"

#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

namespace brimwall {

enum class FreshnessState { unknown, fresh, offline, noAnswer, noNetwork, signIn, checking };

// The state's name for a typed screen state: "unknown", "fresh", "offline", "noAnswer",
// "noNetwork", "signIn", "checking".
std::string_view stateName(FreshnessState state);

struct FreshnessView {
    FreshnessState state = FreshnessState::unknown;
    // Beside the server status: "Waiting", "Online", "Offline", "No answer", "No network",
    // "Network needs sign-in", "Checking".
    Text pill;
    // E.g. "No answer since 03:04:23 · figures from 03:04:15 UTC".
    Text line;
    // While the figures are not current (no answer, no network, a sign-in, checking): the
    // server's state as last seen, e.g. "Online at 03:04:15"; empty otherwise, or when no
    // status was ever seen.
    Text known;
    friend bool operator==(const FreshnessView&, const FreshnessView&) = default;
};

class FreshnessListener {
public:
    virtual ~FreshnessListener() = default;
    // Once for each change of the state or of any text.
    virtual void freshnessChanged(const FreshnessView& view) = 0;
};

class Freshness : public RefreshObserver {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    Freshness();

    const FreshnessView& view() const { return view_; }
    // Listeners must outlive this or be removed first; what one throws reaches the refresh's
    // observer loop, which logs it.
    void addListener(FreshnessListener& listener);
    void removeListener(FreshnessListener& listener);

    // The status lookup of the refresh started at `startedAt` answered at `at`.
    void statusAnswered(bool online, TimePoint startedAt, TimePoint at);

    void refreshCompleted(const RefreshResult& result) override;
    void refreshFailed(TimePoint startedAt, const Text& address, const Failure& failure) override;
    void phoneChanged(const PhoneChange& change) override;

private:
    enum class Outcome { none, online, offline, noAnswer };
    void endCheckingFor(TimePoint startedAt);
    void show(TimePoint now);

    FreshnessView view_;
    Outcome outcome_ = Outcome::none;
    std::optional<TimePoint> figuresAt_; // the last completed refresh's end
    std::optional<TimePoint> offlineSince_;
    std::optional<TimePoint> noAnswerSince_;
    struct Known {
        bool online = false;
        TimePoint at;
    };
    std::optional<Known> known_;
    // The phone.
    bool cutOff_ = false;
    bool signIn_ = false;
    TimePoint cutOffSince_;
    struct Back {
        bool woke = false;
        TimePoint at;
    };
    std::optional<Back> back_;
    std::vector<FreshnessListener*> listeners_;
};

} // namespace brimwall
