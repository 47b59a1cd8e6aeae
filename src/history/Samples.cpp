/*
 * Turns the text figures of a completed refresh into numbers for the history. Each figure is
 * parsed on its own, so a missing or malformed one becomes none and the rest of the sample is
 * kept.
 */
#include "history/Samples.h"

#include <charconv>

namespace brimwall::history {

Count wholeNumber(const OptText& text)
{
    // A 64-bit integer takes at most 20 characters with its sign, so the cap costs only numbers
    // padded with zeros.
    if (!text || text->empty() || text->size() > 64)
        return std::nullopt;
    // ASCII only: narrowing anything else would let a look-alike through.
    std::string ascii;
    ascii.reserve(text->size());
    for (char16_t unit : *text) {
        if (unit > 0x7f)
            return std::nullopt;
        ascii.push_back(static_cast<char>(unit));
    }
    std::int64_t value = 0;
    const char* end = ascii.data() + ascii.size();
    const auto [stop, error] = std::from_chars(ascii.data(), end, value);
    // "1.50" reads as 1 and stops at the dot, short of the end; a number out of range sets the
    // error instead.
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

HistorySample sampleOf(const RefreshResult& result)
{
    HistorySample sample;
    sample.time = result.completedAt;
    sample.online = result.online;
    if (result.online) {
        sample.playersOnline = wholeNumber(result.serverInfo.OnlinePlayers);
        sample.playersMax = wholeNumber(result.serverInfo.MaxPlayers);
    }
    // These counts are read whether or not the server is online.
    const ProtectionStats& stats = result.stats;
    sample.blacklisted = wholeNumber(stats.ServBlacklistedIps);
    sample.whitelisted = wholeNumber(stats.ServWhitelistedIps);
    sample.globalBlacklisted = wholeNumber(stats.GlobalBlacklistedIps);
    sample.globalWhitelisted = wholeNumber(stats.GlobalWhitelistedIps);
    sample.serversUsing = wholeNumber(stats.ServersUsingBrimwall);
    sample.topBlacklistSize = wholeNumber(stats.TopBlacklistSize);
    sample.topWhitelistSize = wholeNumber(stats.TopWhitelistSize);
    return sample;
}

} // namespace brimwall::history
