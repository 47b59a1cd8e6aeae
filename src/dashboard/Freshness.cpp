/*
 * Turns refresh results and the phone's own changes into the one view that says how current the
 * figures are. Each event updates the stored outcome and times, then has show() rebuild the whole
 * view from them, so no text is patched in place. show() puts the phone before the server: a
 * cut-off hides a pending check, and a pending check hides the last outcome. Listeners hear of it
 * only when the rebuilt view differs from the stored one.
 */
#include "dashboard/Freshness.h"

#include "dashboard/TimeOfDay.h"

#include <algorithm>

namespace brimwall {

std::string_view stateName(FreshnessState state)
{
    switch (state) {
    case FreshnessState::unknown:
        return "unknown";
    case FreshnessState::fresh:
        return "fresh";
    case FreshnessState::offline:
        return "offline";
    case FreshnessState::noAnswer:
        return "noAnswer";
    case FreshnessState::noNetwork:
        return "noNetwork";
    case FreshnessState::signIn:
        return "signIn";
    case FreshnessState::checking:
        return "checking";
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // of a state left out above.
    return "unknown";
}

// Fills in the "Waiting" texts before a listener can be added; the empty time is never formatted,
// as no times are stored yet.
Freshness::Freshness() { show({}); }

void Freshness::addListener(FreshnessListener& listener) { listeners_.push_back(&listener); }

void Freshness::removeListener(FreshnessListener& listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
}

// With the phone back at 03:04:20, a refresh started at 03:04:18 leaves the check pending, and one
// started at 03:04:20 ends it.
void Freshness::endCheckingFor(TimePoint startedAt)
{
    // Only a refresh that started once the phone was back tells anything new.
    if (back_ && startedAt >= back_->at)
        back_.reset();
}

// Comes in the middle of a refresh, before its statistics, so figuresAt_ stays: the line goes on
// giving the older figures' time until refreshCompleted.
void Freshness::statusAnswered(bool online, TimePoint startedAt, TimePoint at)
{
    known_ = Known{online, at};
    endCheckingFor(startedAt);
    if (online) {
        offlineSince_.reset();
        noAnswerSince_.reset();
        outcome_ = Outcome::online;
    } else {
        // An outage counts from the first lookup that found it, as long as every refresh
        // since found it too.
        if (outcome_ != Outcome::offline)
            offlineSince_ = at;
        noAnswerSince_.reset();
        outcome_ = Outcome::offline;
    }
    show(at);
}

void Freshness::refreshCompleted(const RefreshResult& result)
{
    figuresAt_ = result.completedAt;
    // Keeps a status seen since this refresh began: started at 03:04:15, answered at 03:04:16 and
    // completed at 03:04:18, it stays "at 03:04:16".
    if (!known_ || known_->at < result.startedAt)
        known_ = Known{result.online, result.completedAt};
    endCheckingFor(result.startedAt);
    noAnswerSince_.reset();
    if (result.online) {
        offlineSince_.reset();
        outcome_ = Outcome::online;
    } else {
        if (outcome_ != Outcome::offline)
            offlineSince_ = result.completedAt;
        outcome_ = Outcome::offline;
    }
    show(result.completedAt);
}

void Freshness::refreshFailed(TimePoint startedAt, const Text&, const Failure&)
{
    endCheckingFor(startedAt);
    // "Since" the first attempt of the streak that got no usable answer, when it asked.
    if (outcome_ != Outcome::noAnswer)
        noAnswerSince_ = startedAt;
    // Set after the test above, which needs the previous outcome. show() relies on noAnswerSince_
    // holding a value in this state, as on offlineSince_ when offline.
    outcome_ = Outcome::noAnswer;
    show(startedAt);
}

void Freshness::phoneChanged(const PhoneChange& change)
{
    if (change.kind == PhoneChange::Kind::slept) {
        back_ = Back{true, change.at};
    } else if ((cutOff_ && !change.cutOff && !isCutOff(change.network.state)) || change.arrived) {
        // An arrival moves the moment forward: back at 03:05:10 while connecting and online at
        // 03:05:14, only a refresh started from 03:05:14 on ends the check.
        back_ = Back{false, change.at};
    } else if (!cutOff_ && change.cutOff) {
        cutOffSince_ = change.at;
    }
    // A refresh that reached the services shows the server's state at once.
    if (cutOff_ && !change.cutOff && isCutOff(change.network.state))
        back_.reset();
    // Stored last, because the tests above compare the old cut-off with the new one.
    cutOff_ = change.cutOff;
    signIn_ = change.network.state == NetworkState::signIn;
    show(change.at);
}

void Freshness::show(TimePoint now)
{
    // One "UTC" a line, at the end of its last time.
    const auto withFigures = [&](Text head, TimePoint from) {
        if (!figuresAt_)
            return head + utcMoment(from, now) + u" UTC \u00B7 no figures yet";
        return head + utcMoment(from, now) + u" \u00B7 figures from " + utcMoment(*figuresAt_, now) + u" UTC";
    };
    FreshnessView next;
    if (cutOff_) {
        next.state = signIn_ ? FreshnessState::signIn : FreshnessState::noNetwork;
        next.pill = signIn_ ? u"Network needs sign-in" : u"No network";
        next.line = withFigures(signIn_ ? u"Sign-in needed since " : u"No network since ", cutOffSince_);
    } else if (back_) {
        next.state = FreshnessState::checking;
        next.pill = u"Checking";
        next.line = withFigures(back_->woke ? u"Woke at " : u"Network back at ", back_->at);
        // The figures' true age while the first refresh after the sleep is on its way.
        if (back_->woke && figuresAt_)
            next.line += u", " + spanText(back_->at - *figuresAt_) + u" old";
    } else {
        switch (outcome_) {
        case Outcome::none:
            next.state = FreshnessState::unknown;
            next.pill = u"Waiting";
            next.line = u"Waiting for the first figures";
            break;
        case Outcome::online:
            next.state = FreshnessState::fresh;
            next.pill = u"Online";
            next.line = figuresAt_ ? u"Figures from " + utcMoment(*figuresAt_, now) + u" UTC"
                                   : Text(u"Waiting for the first figures");
            break;
        case Outcome::offline:
            next.state = FreshnessState::offline;
            next.pill = u"Offline";
            next.line = withFigures(u"Offline since ", *offlineSince_);
            break;
        case Outcome::noAnswer:
            next.state = FreshnessState::noAnswer;
            next.pill = u"No answer";
            next.line = withFigures(u"No answer since ", *noAnswerSince_);
            break;
        }
    }
    const bool current = next.state == FreshnessState::fresh || next.state == FreshnessState::offline
        || next.state == FreshnessState::unknown;
    if (!current && known_)
        next.known = (known_->online ? u"Online at " : u"Offline at ") + utcMoment(known_->at, now);
    if (next == view_)
        return;
    // Stored before anyone is told, so view() already agrees with what listeners receive, even if
    // one of them throws and ends the round.
    view_ = std::move(next);
    // A listener may remove itself while it is told.
    const auto listeners = listeners_;
    // A listener removed by another during this round is still in the copy and still called, so it
    // must live until the round ends.
    for (FreshnessListener* listener : listeners)
        listener->freshnessChanged(view_);
}

} // namespace brimwall
