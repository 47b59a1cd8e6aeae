#include "dashboard/ServerStatus.h"

#include "common/Endpoints.h"
#include "common/RequestCode.h"
#include "common/RequestForm.h"

#include <chrono>
#include <cstdio>

namespace brimwall {

namespace {

constexpr const char* serverIpKey = "serverip";
constexpr double tickSeconds = 5.0;

bool isUnreservedOrColon(unsigned char b)
{
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-'
        || b == '.' || b == '_' || b == '~' || b == ':';
}

void appendEscaped(std::string& out, unsigned char b)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    out.push_back('%');
    out.push_back(hex[b >> 4]);
    out.push_back(hex[b & 0x0F]);
}

// "HH:MM:SS" of the UTC time of day; UTC keeps the bar independent of the device's zone.
Text utcTimeOfDay(std::chrono::system_clock::time_point now)
{
    using namespace std::chrono;
    const auto sinceMidnight = floor<seconds>(now) - floor<days>(now);
    const hh_mm_ss<seconds> hms(sinceMidnight);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", static_cast<int>(hms.hours().count()),
                  static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
    return fromUtf8(buffer);
}

} // namespace

std::string encodeStatusPathSegment(TextView address)
{
    const std::string bytes = toUtf8(address);
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char b : bytes) {
        if (isUnreservedOrColon(b))
            out.push_back(static_cast<char>(b));
        else
            appendEscaped(out, b);
    }
    return out;
}

std::string statusUrl(TextView address)
{
    if (address == u"." || address == u"..")
        throw UnusableAddressError("the stored server address '" + toUtf8(address)
                                   + "' cannot be put into the status URL");
    return std::string(statusServiceBaseUrl) + encodeStatusPathSegment(address) + "/full/json";
}

// ---- the refresh loop ------------------------------------------------------------------

class ServerStatus::Loop : public StepSequence {
public:
    explicit Loop(ServerStatus& dashboard) : dashboard_(dashboard) {}

    bool moveNext() override
    {
        if (state_ != State::notStarted) {
            state_ = State::running;
            dashboard_.RefreshDashboard();
            dashboard_.ServerIPText->setText(dashboard_.storedAddress());
        }
        wait_ = tickSeconds;
        state_ = State::suspended;
        return true;
    }

    double currentWait() const override { return wait_; }

    void reset() override
    {
        throw std::logic_error("NotSupported: the refresh loop cannot be restarted");
    }

private:
    enum class State { notStarted, running, suspended };
    ServerStatus& dashboard_;
    State state_ = State::notStarted;
    double wait_ = 0;
};

// ---- the component ---------------------------------------------------------------------

ServerStatus::ServerStatus(Services& services) : Component(services) {}

// Pending refreshes and the loop go while the fields they refer to still exist.
ServerStatus::~ServerStatus() { shutdown(); }

void ServerStatus::describe(Binder& binder)
{
    binder.field(ServerStatusText);
    binder.field(BungeeVersionText);
    binder.field(OnlinePlayersText);
    binder.field(HomeButtonImage);
    binder.field(ServerStatusButtonImage);
    binder.field(AntiBotStatusButtonImage);
    binder.field(AttackLogsButtonImage);
    binder.field(GlobalStatsButtonImage);
    binder.field(RankingButtonImage);
    binder.field(ServerIPText);
    binder.field(Header);
    binder.field(HOMEPANEL);
    binder.field(SERVERSTATUSPANEL);
    binder.field(ANTIBOTSTATUSPANEL);
    binder.field(ATTACKLOGSPANEL);
    binder.field(GLOBALSTATSPANEL);
    binder.field(RANKINGPANEL);
    binder.field(ServerIPDownBar);
    binder.field(servblacklistedips);
    binder.field(servwhitelistedips);
    binder.field(servlicencecode);
    binder.field(globalblacklistedips);
    binder.field(globalwhitelistedips);
    binder.field(serversusingbrimwall);
    binder.field(topblacklistsize);
    binder.field(topwhitelistsize);

    binder.handler("OnClickHomeButton", [this] { OnClickHomeButton(); });
    binder.handler("OnClickServerStatusButton", [this] { OnClickServerStatusButton(); });
    binder.handler("OnClickAntiBotStatusButton", [this] { OnClickAntiBotStatusButton(); });
    binder.handler("OnClickAttackLogsButton", [this] { OnClickAttackLogsButton(); });
    binder.handler("OnClickGlobalStatsButton", [this] { OnClickGlobalStatsButton(); });
    binder.handler("OnClickRankingButton", [this] { OnClickRankingButton(); });
    binder.handler("OnClickBurgerHideOrShowPanel", [this] { OnClickBurgerHideOrShowPanel(); });
}

Text ServerStatus::storedAddress() const { return services_.store.get(serverIpKey); }

void ServerStatus::started()
{
    // Nobody awaits the start-up: what escapes it goes to the log, and the steps after the
    // failing one (the loop among them) do not run.
    try {
        BurgerOpened = false;
        ActualPanel = u"HOME";
        RefreshDashboard();

        HOMEPANEL->setShown(true);
        SERVERSTATUSPANEL->setShown(false);
        ANTIBOTSTATUSPANEL->setShown(false);
        ATTACKLOGSPANEL->setShown(false);
        GLOBALSTATSPANEL->setShown(false);
        RANKINGPANEL->setShown(false);

        HomeButtonImage->setTint(selectedTint);
        ServerStatusButtonImage->setTint(unselectedTint);
        AntiBotStatusButtonImage->setTint(unselectedTint);
        AttackLogsButtonImage->setTint(unselectedTint);
        GlobalStatsButtonImage->setTint(unselectedTint);
        RankingButtonImage->setTint(unselectedTint);

        ServerIPText->setText(storedAddress());

        sequences().start(RefreshLoop());
    } catch (...) {
        reportError(services_.log, std::current_exception());
    }
}

void ServerStatus::showPanel(const char16_t* panelName, const Bound<Panel>& panel, const char16_t* title,
                             const Bound<Image>& button)
{
    ActualPanel = panelName;
    for (const Bound<Panel>* p : {&HOMEPANEL, &SERVERSTATUSPANEL, &ANTIBOTSTATUSPANEL, &ATTACKLOGSPANEL,
                                  &GLOBALSTATSPANEL, &RANKINGPANEL})
        (*p)->setShown(p == &panel);
    Header->setText(Text(title));
    for (const Bound<Image>* i : {&HomeButtonImage, &ServerStatusButtonImage, &AntiBotStatusButtonImage,
                                  &AttackLogsButtonImage, &GlobalStatsButtonImage, &RankingButtonImage})
        (*i)->setTint(i == &button ? selectedTint : unselectedTint);
}

void ServerStatus::OnClickHomeButton() { showPanel(u"HOMEPANEL", HOMEPANEL, u"HOME", HomeButtonImage); }

void ServerStatus::OnClickServerStatusButton()
{
    showPanel(u"SERVERSTATUSPANEL", SERVERSTATUSPANEL, u"SERVER STATUS", ServerStatusButtonImage);
}

void ServerStatus::OnClickAntiBotStatusButton()
{
    showPanel(u"ANTIBOTSTATUSPANEL", ANTIBOTSTATUSPANEL, u"ANTIBOT STATUS", AntiBotStatusButtonImage);
}

void ServerStatus::OnClickAttackLogsButton()
{
    showPanel(u"ATTACKLOGSPANEL", ATTACKLOGSPANEL, u"ATTACK LOGS", AttackLogsButtonImage);
}

void ServerStatus::OnClickGlobalStatsButton()
{
    showPanel(u"GLOBALSTATSPANEL", GLOBALSTATSPANEL, u"GLOBAL STATS", GlobalStatsButtonImage);
}

void ServerStatus::OnClickRankingButton()
{
    showPanel(u"RANKINGPANEL", RANKINGPANEL, u"RANKING", RankingButtonImage);
}

// The burger button's visible effect belongs to the side-menu component.
void ServerStatus::OnClickBurgerHideOrShowPanel() {}

// ---- refresh ---------------------------------------------------------------------------

void ServerStatus::RefreshDashboard() { detach(refresh()); }

std::unique_ptr<StepSequence> ServerStatus::RefreshLoop() { return std::make_unique<Loop>(*this); }

Task<void> ServerStatus::refresh()
{
    // The bar tells the operator which server the figures are for and when they were asked.
    const Text address = storedAddress();
    const Text updated = u"updated " + utcTimeOfDay(services_.clock.nowUtc()) + u" UTC";
    downBarText = address.empty() ? updated : address + u" \u00B7 " + updated;
    ServerIPDownBar->setText(downBarText);

    const Text statusReply = co_await FetchServerInfo();

    // Records are read afresh at each write: overlapping refreshes share them.
    if (statusReply.find(u"players") != Text::npos) {
        ServerStatusText->setText(Text(u"Online"));
        if (!serverInfo)
            throw MissingRecordError("NullReference: no server status record to show");
        BungeeVersionText->setText(serverInfo->Version);
        OnlinePlayersText->setText(serverInfo->OnlinePlayers.value_or(Text()) + u" / "
                                   + serverInfo->MaxPlayers.value_or(Text()));
    } else {
        ServerStatusText->setText(Text(u"Offline"));
        BungeeVersionText->setText(Text(u"Server is Offline!"));
        OnlinePlayersText->setText(Text(u"Server is Offline!"));
    }

    co_await FetchProtectionStats();

    if (!protectionStats)
        throw MissingRecordError("NullReference: no protection statistics record to show");
    const ProtectionStats stats = *protectionStats;
    servblacklistedips->setText(stats.ServBlacklistedIps);
    servwhitelistedips->setText(stats.ServWhitelistedIps);
    servlicencecode->setText(stats.ServLicenceCode);
    globalblacklistedips->setText(stats.GlobalBlacklistedIps);
    globalwhitelistedips->setText(stats.GlobalWhitelistedIps);
    serversusingbrimwall->setText(stats.ServersUsingBrimwall);
    topblacklistsize->setText(stats.TopBlacklistSize);
    topwhitelistsize->setText(stats.TopWhitelistSize);
}

Task<Text> ServerStatus::FetchServerInfo()
{
    const std::string url = statusUrl(storedAddress());
    Text body = co_await services_.http.get(url);

    services_.log.write(u"Text is " + body);
    // A read that throws leaves the previous record; one that finds no record clears it.
    serverInfo = json::read<ServerInfo>(body);
    if (!serverInfo)
        throw MissingRecordError("NullReference: the status reply held no record");
    services_.log.write(serverInfo->MaxPlayers);
    co_return body;
}

Task<Text> ServerStatus::FetchProtectionStats()
{
    RequestForm form;
    form.addField(u"serverip", storedAddress());
    form.addField(u"code", RequestCode(services_.clock));
    Text body = co_await services_.http.post(std::string(backendBaseUrl) + "getalldata.php", form.body());

    // Read before logging: a body that is not JSON never reaches the log.
    protectionStats = json::read<ProtectionStats>(body);
    services_.log.write(body);
    co_return body;
}

} // namespace brimwall
