#pragma once
// The dashboard's six panels, in menu order.
#include <array>
#include <string_view>

namespace brimwall {

struct PanelEntry {
    const char* panel;          // the panel's field; also ActualPanel after its button
    const char* buttonImage;    // the menu button's image, tinted when selected
    std::string_view handler;   // the menu button's click handler
    std::u16string_view header; // what the header says while it shows
};

inline constexpr std::array<PanelEntry, 6> panels{{
    {"HOMEPANEL", "HomeButtonImage", "OnClickHomeButton", u"HOME"},
    {"SERVERSTATUSPANEL", "ServerStatusButtonImage", "OnClickServerStatusButton", u"SERVER STATUS"},
    {"ANTIBOTSTATUSPANEL", "AntiBotStatusButtonImage", "OnClickAntiBotStatusButton", u"ANTIBOT STATUS"},
    {"ATTACKLOGSPANEL", "AttackLogsButtonImage", "OnClickAttackLogsButton", u"ATTACK LOGS"},
    {"GLOBALSTATSPANEL", "GlobalStatsButtonImage", "OnClickGlobalStatsButton", u"GLOBAL STATS"},
    {"RANKINGPANEL", "RankingButtonImage", "OnClickRankingButton", u"RANKING"},
}};

} // namespace brimwall
