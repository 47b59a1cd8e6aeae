#pragma once
// The replies the tests send back for the two services, on the test platform and on the
// real screens alike.
#include <QString>
#include <QStringList>

namespace brimwall::testing {

// A status reply of a server that is up: the service adds a "players" object then.
inline const QString onlineReply = QStringLiteral(
    R"({"online":true,"version":"1.20.4","onlinePlayers":12,"maxPlayers":500,"players":{"list":["alice"]}})");
// A server that is down: no players text anywhere.
inline const QString offlineReply = QStringLiteral(R"({"online":false,"ip":"1.2.3.4","port":25565})");
inline const QString statsReply
    = QStringLiteral(R"({"servBlacklistedIps":"17","servWhitelistedIps":4,"servLicenceCode":"LIC-0042",)"
                     R"("globalBlacklistedIps":90210,"globalWhitelistedIps":311,"serversUsingBrimwall":58,)"
                     R"("topBlacklistSize":1200,"topWhitelistSize":77})");
// What statsReply shows, in the order the dashboard writes its statistics.
inline const QStringList statsReplyValues{"17", "4", "LIC-0042", "90210", "311", "58", "1200", "77"};

inline const QString htmlErrorPage = QStringLiteral("<html><body><h1>404 Not Found</h1></body></html>");

} // namespace brimwall::testing
