#pragma once
// The records read from the two services' replies, and the table of the eight
// protection statistics.
#include "text/Text.h"
#include "json/JsonReader.h"

#include <array>
#include <string_view>

namespace brimwall {

// From the status service's reply.
struct ServerInfo {
    OptText Version;
    OptText OnlinePlayers;
    OptText MaxPlayers;

    // The service's member names match these ignoring case.
    friend std::array<json::Field, 3> jsonFields(ServerInfo& r)
    {
        return {{{"Version", &r.Version}, {"OnlinePlayers", &r.OnlinePlayers}, {"MaxPlayers", &r.MaxPlayers}}};
    }
};

// From the backend's statistics reply.
struct ProtectionStats {
    OptText ServBlacklistedIps;
    OptText ServWhitelistedIps;
    OptText ServLicenceCode;
    OptText GlobalBlacklistedIps;
    OptText GlobalWhitelistedIps;
    OptText ServersUsingBrimwall;
    OptText TopBlacklistSize;
    OptText TopWhitelistSize;

    friend std::array<json::Field, 8> jsonFields(ProtectionStats& r);
};

// One statistic: the reply's member (matched ignoring case), where the record keeps it,
// the dashboard label that shows it and what the operator calls it.
struct Statistic {
    std::string_view member;
    OptText ProtectionStats::*value;
    const char* label;
    const char* caption;
};

// In the order the dashboard writes them.
inline constexpr std::array<Statistic, 8> statistics{{
    {"ServBlacklistedIps", &ProtectionStats::ServBlacklistedIps, "servblacklistedips", "Blacklisted IPs"},
    {"ServWhitelistedIps", &ProtectionStats::ServWhitelistedIps, "servwhitelistedips", "Whitelisted IPs"},
    {"ServLicenceCode", &ProtectionStats::ServLicenceCode, "servlicencecode", "Licence"},
    {"GlobalBlacklistedIps", &ProtectionStats::GlobalBlacklistedIps, "globalblacklistedips", "Global blacklisted IPs"},
    {"GlobalWhitelistedIps", &ProtectionStats::GlobalWhitelistedIps, "globalwhitelistedips", "Global whitelisted IPs"},
    {"ServersUsingBrimwall", &ProtectionStats::ServersUsingBrimwall, "serversusingbrimwall", "Servers using Brimwall"},
    {"TopBlacklistSize", &ProtectionStats::TopBlacklistSize, "topblacklistsize", "Top blacklist size"},
    {"TopWhitelistSize", &ProtectionStats::TopWhitelistSize, "topwhitelistsize", "Top whitelist size"},
}};

inline std::array<json::Field, 8> jsonFields(ProtectionStats& r)
{
    std::array<json::Field, 8> fields;
    for (std::size_t i = 0; i < statistics.size(); ++i)
        fields[i] = {statistics[i].member, &(r.*statistics[i].value)};
    return fields;
}

} // namespace brimwall
