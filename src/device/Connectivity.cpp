/*
 * Names network states and media, and passes a device's status changes on to listeners in the
 * order they were added. The first listener starts the watch, which stays marked as started even
 * when the last one leaves.
 */
#include "device/Connectivity.h"

#include <algorithm>

namespace brimwall {

std::string_view stateName(NetworkState state)
{
    switch (state) {
    case NetworkState::unknown:
        return "unknown";
    case NetworkState::online:
        return "online";
    case NetworkState::none:
        return "none";
    case NetworkState::signIn:
        return "signIn";
    }
    return "unknown";
}

std::string_view mediumName(NetworkMedium medium)
{
    switch (medium) {
    case NetworkMedium::unknown:
        return "unknown";
    case NetworkMedium::ethernet:
        return "ethernet";
    case NetworkMedium::wifi:
        return "wifi";
    case NetworkMedium::cellular:
        return "cellular";
    case NetworkMedium::bluetooth:
        return "bluetooth";
    }
    return "unknown";
}

void Connectivity::addListener(ConnectivityListener& listener)
{
    listeners_.push_back(&listener);
    if (!watching_) {
        // Set before the call, so that a listener added from within startWatching() does not start
        // a second watch.
        watching_ = true;
        startWatching();
    }
}

void Connectivity::removeListener(ConnectivityListener& listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
}

void Connectivity::changed(const NetworkStatus& status)
{
    // Iterates over a copy because a listener may add or remove listeners while it is told. The
    // search in the live list skips one removed earlier in the round; one added meanwhile waits
    // for the next change.
    const auto listeners = listeners_;
    for (ConnectivityListener* listener : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            listener->networkChanged(status);
}

namespace {

class NoConnectivity : public Connectivity {
public:
    NetworkStatus status() const override { return {}; }
};

} // namespace

Connectivity& Connectivity::none()
{
    static NoConnectivity instance;
    return instance;
}

} // namespace brimwall
