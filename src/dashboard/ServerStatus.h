#pragma once
// The dashboard screen: start-up, panel navigation, the 5-second refresh cycle and the
// two requests behind it (server status, protection statistics).
#include "platform/Component.h"
#include "platform/JsonReader.h"
#include "platform/Task.h"
#include "platform/Text.h"

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace brimwall {

// A request whose reply held no record, or a display step that found none.
class MissingRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The status-service URL for a stored address. The address is one path segment,
// percent-encoded: unreserved characters and ":" stay, every other UTF-8 byte becomes
// "%" and two upper-case hex digits, so nothing typed or sent back by the backend can
// add segments, a query or a fragment; an IP:PORT comes out unchanged. An address of
// "." or ".." alone cannot be a segment at all (URL parsers read it as a step up, even
// percent-encoded), so it raises UnusableAddressError and no request is made.
std::string statusUrl(TextView address);
std::string encodeStatusPathSegment(TextView address);

class UnusableAddressError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class ServerStatus : public Component {
public:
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

    struct ProtectionStats {
        OptText ServBlacklistedIps;
        OptText ServWhitelistedIps;
        OptText ServLicenceCode;
        OptText GlobalBlacklistedIps;
        OptText GlobalWhitelistedIps;
        OptText ServersUsingBrimwall;
        OptText TopBlacklistSize;
        OptText TopWhitelistSize;

        // The backend's member names match these ignoring case.
        friend std::array<json::Field, 8> jsonFields(ProtectionStats& r)
        {
            return {{
                {"ServBlacklistedIps", &r.ServBlacklistedIps},
                {"ServWhitelistedIps", &r.ServWhitelistedIps},
                {"ServLicenceCode", &r.ServLicenceCode},
                {"GlobalBlacklistedIps", &r.GlobalBlacklistedIps},
                {"GlobalWhitelistedIps", &r.GlobalWhitelistedIps},
                {"ServersUsingBrimwall", &r.ServersUsingBrimwall},
                {"TopBlacklistSize", &r.TopBlacklistSize},
                {"TopWhitelistSize", &r.TopWhitelistSize},
            }};
        }
    };

    explicit ServerStatus(Services& services);
    ~ServerStatus() override;

    void describe(Binder& binder) override;
    void started() override;

    Bound<TextLabel> ServerStatusText{"ServerStatusText"};
    Bound<TextLabel> BungeeVersionText{"BungeeVersionText"};
    Bound<TextLabel> OnlinePlayersText{"OnlinePlayersText"};
    Bound<Image> HomeButtonImage{"HomeButtonImage"};
    Bound<Image> ServerStatusButtonImage{"ServerStatusButtonImage"};
    Bound<Image> AntiBotStatusButtonImage{"AntiBotStatusButtonImage"};
    Bound<Image> AttackLogsButtonImage{"AttackLogsButtonImage"};
    Bound<Image> GlobalStatsButtonImage{"GlobalStatsButtonImage"};
    Bound<Image> RankingButtonImage{"RankingButtonImage"};
    Bound<TextLabel> ServerIPText{"ServerIPText"};
    Bound<TextLabel> Header{"Header"};
    Bound<Panel> HOMEPANEL{"HOMEPANEL"};
    Bound<Panel> SERVERSTATUSPANEL{"SERVERSTATUSPANEL"};
    Bound<Panel> ANTIBOTSTATUSPANEL{"ANTIBOTSTATUSPANEL"};
    Bound<Panel> ATTACKLOGSPANEL{"ATTACKLOGSPANEL"};
    Bound<Panel> GLOBALSTATSPANEL{"GLOBALSTATSPANEL"};
    Bound<Panel> RANKINGPANEL{"RANKINGPANEL"};
    Text ActualPanel;
    static inline bool BurgerOpened = false;
    Bound<TextLabel> ServerIPDownBar{"ServerIPDownBar"};
    Bound<TextLabel> servblacklistedips{"servblacklistedips"};
    Bound<TextLabel> servwhitelistedips{"servwhitelistedips"};
    Bound<TextLabel> servlicencecode{"servlicencecode"};
    Bound<TextLabel> globalblacklistedips{"globalblacklistedips"};
    Bound<TextLabel> globalwhitelistedips{"globalwhitelistedips"};
    Bound<TextLabel> serversusingbrimwall{"serversusingbrimwall"};
    Bound<TextLabel> topblacklistsize{"topblacklistsize"};
    Bound<TextLabel> topwhitelistsize{"topwhitelistsize"};

    static constexpr Rgba selectedTint{0x00, 0x4D, 0x00, 0xDA};
    static constexpr Rgba unselectedTint{0x00, 0x00, 0x00, 0xDA};

    void OnClickHomeButton();
    void OnClickServerStatusButton();
    void OnClickAntiBotStatusButton();
    void OnClickAttackLogsButton();
    void OnClickGlobalStatsButton();
    void OnClickRankingButton();
    void OnClickBurgerHideOrShowPanel();

    // Starts one refresh and returns at its first wait; its errors go to the log.
    void RefreshDashboard();
    // A new, not yet started 5-second loop bound to this dashboard.
    std::unique_ptr<StepSequence> RefreshLoop();

private:
    class Loop;
    // Lets the tests look at the records and run the two requests on their own.
    friend struct ServerStatusTestAccess;

    Task<void> refresh();
    Task<Text> FetchServerInfo();
    Task<Text> FetchProtectionStats();
    void showPanel(const char16_t* panelName, const Bound<Panel>& panel, const char16_t* title,
                   const Bound<Image>& button);
    Text storedAddress() const;

    Text downBarText;
    std::optional<ServerInfo> serverInfo;
    std::optional<ProtectionStats> protectionStats;
};

} // namespace brimwall
