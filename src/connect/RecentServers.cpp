/*
 * Keeps a short, duplicate-free list of addresses as one JSON text in the settings. Each change
 * reads the whole list, edits it and writes it back, with no state held in between. Entries that
 * reading skips are therefore gone from the store after the next change.
 */
#include "connect/RecentServers.h"

#include <boost/json/array.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include <algorithm>
#include <string>

namespace brimwall {

std::vector<Text> RecentServers::list() const
{
    // The file may have been edited by hand: take what reads, skip what does not.
    const std::string stored = toUtf8(store_.get(key));
    std::vector<Text> addresses;
    boost::system::error_code error;
    // With an error code passed, malformed text, an empty one included, sets the error instead of
    // throwing.
    const boost::json::value value = boost::json::parse(stored, error);
    if (error || !value.is_array())
        return addresses;
    for (const boost::json::value& entry : value.get_array()) {
        // Counts the addresses kept, so skipped entries take up no place.
        if (addresses.size() == capacity)
            break;
        if (!entry.is_string())
            continue;
        const boost::json::string& utf8 = entry.get_string();
        Text address = fromUtf8(std::string_view(utf8.data(), utf8.size()));
        if (!address.empty() && std::find(addresses.begin(), addresses.end(), address) == addresses.end())
            addresses.push_back(std::move(address));
    }
    return addresses;
}

void RecentServers::remember(TextView address)
{
    if (address.empty())
        return;
    std::vector<Text> addresses = list();
    // Erasing first makes a known address move: b in [a, b, c] gives [b, a, c]. Only a new address
    // can push a full list to six and drop the last.
    addresses.erase(std::remove(addresses.begin(), addresses.end(), address), addresses.end());
    addresses.insert(addresses.begin(), Text(address));
    if (addresses.size() > capacity)
        addresses.resize(capacity);
    store(addresses);
}

void RecentServers::remove(std::size_t index)
{
    std::vector<Text> addresses = list();
    if (index >= addresses.size())
        return;
    addresses.erase(addresses.begin() + std::ptrdiff_t(index));
    store(addresses);
}

void RecentServers::store(const std::vector<Text>& addresses)
{
    boost::json::array array;
    for (const Text& address : addresses)
        array.emplace_back(toUtf8(address));
    store_.set(key, fromUtf8(boost::json::serialize(array)));
}

} // namespace brimwall
