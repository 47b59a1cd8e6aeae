#include "replies.hpp"

#include <boost/json.hpp>

#include <chrono>
#include <cstdio>

namespace brimwall::standin {

namespace json = boost::json;

std::string checkCorrectReply(std::string_view storedAddress)
{
    // Built as an ordered object: boost::json keeps insertion order.
    json::object o;
    o["result"] = "correct";
    o["ip"] = storedAddress;
    o["spoofProtection"] = true;
    return json::serialize(o);
}

std::string checkIncorrectReply() { return R"({"result":"incorrect"})"; }

std::string backendErrorReply(std::string_view message)
{
    json::object o;
    o["result"] = "error";
    o["message"] = message;
    return json::serialize(o);
}

std::string allDataReply(const DataSnapshot& snapshot)
{
    json::object o;
    if (snapshot.server) {
        o["servBlacklistedIps"] = snapshot.server->blacklisted;
        o["servWhitelistedIps"] = snapshot.server->whitelisted;
        o["servLicenceCode"] = snapshot.server->licence;
    }
    o["globalBlacklistedIps"] = snapshot.globals.blacklisted;
    o["globalWhitelistedIps"] = snapshot.globals.whitelisted;
    o["serversUsingBrimwall"] = snapshot.globals.servers;
    o["topBlacklistSize"] = snapshot.globals.topBlacklisted;
    o["topWhitelistSize"] = snapshot.globals.topWhitelisted;
    return json::serialize(o);
}

std::string onlineStatusReply(
    std::string_view host, std::uint16_t port, const slp::ServerStatus& status, Clock::time_point retrievedAt)
{
    json::object o;
    o["online"] = true;
    o["host"] = host;
    o["port"] = port;
    o["version"] = status.version;
    o["onlinePlayers"] = status.onlinePlayers;
    o["maxPlayers"] = status.maxPlayers;
    o["players"] = {{"online", status.onlinePlayers}, {"max", status.maxPlayers}};
    o["motd"] = status.motd;
    o["retrievedAt"] = isoUtc(retrievedAt);
    return json::serialize(o);
}

std::string offlineStatusReply(std::string_view host, std::uint16_t port, Clock::time_point retrievedAt)
{
    json::object o;
    o["online"] = false;
    o["host"] = host;
    o["port"] = port;
    o["retrievedAt"] = isoUtc(retrievedAt);
    return json::serialize(o);
}

std::string plainErrorReply(std::string_view message)
{
    json::object o;
    o["error"] = message;
    return json::serialize(o);
}

std::string isoUtc(Clock::time_point t)
{
    using namespace std::chrono;
    const auto secs = floor<seconds>(t);
    const auto day = floor<days>(secs);
    const year_month_day ymd{day};
    const hh_mm_ss hms{secs - day};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
        static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), static_cast<int>(hms.hours().count()),
        static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
    return buf;
}

} // namespace brimwall::standin
