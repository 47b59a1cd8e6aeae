#pragma once
// The records read from the two services' replies.
#include "text/Text.h"
#include "json/JsonReader.h"

#include <array>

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

// From the backend's statistics reply: a field a row of dashboard/Statistics.table, filled
// from the reply's member of the same name (matched ignoring case).
struct ProtectionStats {
#define BRIMWALL_PROTECTION_STAT(field) OptText field;
#include "protocol/ProtectionStatsFields.inc"
#undef BRIMWALL_PROTECTION_STAT

    friend auto jsonFields(ProtectionStats& r)
    {
        return std::array{
#define BRIMWALL_PROTECTION_STAT(field) json::Field{#field, &r.field},
#include "protocol/ProtectionStatsFields.inc"
#undef BRIMWALL_PROTECTION_STAT
        };
    }
};

} // namespace brimwall
