/*
 * Relays the system's sleep and wake signals to the listeners registered at that moment.
 */
#include "device/SleepWatch.h"

#include <algorithm>

namespace brimwall {

void SleepWatch::addListener(SleepListener& listener)
{
    listeners_.push_back(&listener);
    if (!watching_) {
        // Never cleared, so startWatching() runs once even if all listeners go and others come.
        watching_ = true;
        startWatching();
    }
}

void SleepWatch::removeListener(SleepListener& listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
}

void SleepWatch::goingToSleep()
{
    // A listener may change the list while it is told, hence the copy; the lookup skips one
    // removed meanwhile, whose pointer may dangle.
    const auto listeners = listeners_;
    for (SleepListener* listener : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            listener->goingToSleep();
}

void SleepWatch::wokeUp()
{
    const auto listeners = listeners_;
    for (SleepListener* listener : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            listener->wokeUp();
}

SleepWatch& SleepWatch::none()
{
    static SleepWatch instance;
    return instance;
}

} // namespace brimwall
