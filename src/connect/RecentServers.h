#pragma once
// The servers the operator connected to lately, for the connection screen's chips: the
// address as typed when the backend's verdict was correct (what the address field needs to
// connect again; the address that the backend stores may differ, or be empty), never a
// password. At most five, newest first, each once; kept in the settings store under
// "recentservers" as a JSON array of strings.
#include "device/Facilities.h"
#include "text/Text.h"

#include <cstddef>
#include <vector>

namespace brimwall {

class RecentServers {
public:
    static constexpr std::size_t capacity = 5;
    static constexpr const char* key = "recentservers";

    explicit RecentServers(SettingsStore& store) : store_(store) {}

    // Newest first. A stored value that does not read as the list reads as an empty list.
    std::vector<Text> list() const;
    // Puts the address first, once; the oldest beyond five goes. The empty text is ignored.
    void remember(TextView address);
    // By its place in list(); a place beyond the list does nothing.
    void remove(std::size_t index);

private:
    void store(const std::vector<Text>& addresses);
    SettingsStore& store_;
};

} // namespace brimwall
