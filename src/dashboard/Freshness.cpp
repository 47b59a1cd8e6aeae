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
    }
    return "unknown";
}

Freshness::Freshness() { show(FreshnessState::unknown); }

void Freshness::addListener(FreshnessListener& listener) { listeners_.push_back(&listener); }

void Freshness::removeListener(FreshnessListener& listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
}

void Freshness::refreshCompleted(const RefreshResult& result)
{
    figuresAt_ = result.completedAt;
    noAnswerSince_.reset();
    if (result.online) {
        offlineSince_.reset();
        show(FreshnessState::fresh);
    } else {
        // An outage counts from the first refresh that found it, as long as every refresh
        // since found it too.
        if (view_.state != FreshnessState::offline)
            offlineSince_ = result.completedAt;
        show(FreshnessState::offline);
    }
}

void Freshness::refreshFailed(TimePoint startedAt, const Text&, const Failure&)
{
    // "Since" the first attempt of the streak that got no usable answer, when it asked.
    if (view_.state != FreshnessState::noAnswer)
        noAnswerSince_ = startedAt;
    show(FreshnessState::noAnswer);
}

void Freshness::show(FreshnessState state)
{
    // One "UTC" a line, at the end of its last time.
    const auto since = [this](const char16_t* what, TimePoint from) {
        if (!figuresAt_)
            return what + utcTimeOfDay(from) + u" UTC \u00B7 no figures yet";
        return what + utcTimeOfDay(from) + u" \u00B7 figures from " + utcTimeOfDay(*figuresAt_) + u" UTC";
    };
    FreshnessView next;
    next.state = state;
    switch (state) {
    case FreshnessState::unknown:
        next.pill = u"Waiting";
        next.line = u"Waiting for the first figures";
        break;
    case FreshnessState::fresh:
        next.pill = u"Online";
        next.line = u"Figures from " + utcTimeOfDay(*figuresAt_) + u" UTC";
        break;
    case FreshnessState::offline:
        next.pill = u"Offline";
        next.line = since(u"Offline since ", *offlineSince_);
        break;
    case FreshnessState::noAnswer:
        next.pill = u"No answer";
        next.line = since(u"No answer since ", *noAnswerSince_);
        break;
    }
    if (next == view_)
        return;
    view_ = std::move(next);
    // A listener may remove itself while it is told.
    const auto listeners = listeners_;
    for (FreshnessListener* listener : listeners)
        listener->freshnessChanged(view_);
}

} // namespace brimwall
