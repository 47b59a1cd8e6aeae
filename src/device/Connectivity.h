#pragma once
// The phone's own network, as its system tells it: whether it can reach anything at all,
// and over what. What it says is a hint, never proof: a refresh that completes shows that
// the phone reached the services, whatever the network was said to be.
#include <string_view>
#include <vector>

namespace brimwall {

enum class NetworkState {
    unknown, // nothing on the device can tell (or has told yet)
    online,  // a network that may reach the services
    none,    // no network, or one that reaches only the phone's own link
    signIn,  // a network that holds every request until someone signs in to it
};

enum class NetworkMedium { unknown, ethernet, wifi, cellular, bluetooth };

struct NetworkStatus {
    NetworkState state = NetworkState::unknown;
    NetworkMedium medium = NetworkMedium::unknown;
    bool metered = false;
    friend bool operator==(const NetworkStatus&, const NetworkStatus&) = default;
};

// "unknown", "online", "none", "signIn"; "unknown", "ethernet", "wifi", "cellular", "bluetooth".
std::string_view stateName(NetworkState state);
std::string_view mediumName(NetworkMedium medium);
// Whether the phone cannot reach anything: no network, or one that wants a sign-in.
inline bool isCutOff(NetworkState state) { return state == NetworkState::none || state == NetworkState::signIn; }

class ConnectivityListener {
public:
    virtual ~ConnectivityListener() = default;
    // Once for each change of any part of the status.
    virtual void networkChanged(const NetworkStatus& status) = 0;
};

class Connectivity {
public:
    virtual ~Connectivity() = default;
    virtual NetworkStatus status() const = 0;

    // The first listener starts the watch (a device may have to ask its system first, so
    // nothing is asked before someone wants to know). Listeners must be removed before
    // they go; one may remove itself while it is told.
    void addListener(ConnectivityListener& listener);
    void removeListener(ConnectivityListener& listener);

    // For a device that cannot tell: always unknown.
    static Connectivity& none();

protected:
    // Called by the device once for the first listener.
    virtual void startWatching() {}
    // Tells every listener; the device calls it when the status changed.
    void changed(const NetworkStatus& status);

private:
    std::vector<ConnectivityListener*> listeners_;
    bool watching_ = false;
};

} // namespace brimwall
