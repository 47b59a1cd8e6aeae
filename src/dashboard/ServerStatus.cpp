#include "dashboard/ServerStatus.h"

#include "dashboard/Freshness.h"
#include "dashboard/TimeOfDay.h"
#include "protocol/Backend.h"
#include "protocol/RequestCode.h"
#include "protocol/StoredKeys.h"
#include "tasks/PendingMemory.h"

#include <brimwall/BuildSettings.h>

#include <chrono>
#include <memory_resource>
#include <string>

namespace brimwall {

namespace {

// 5 s; only a benchmark build for the soak runs shortens it.
constexpr double tickSeconds = build::refreshMs / 1000.0;

// Thrown, where something insists on a throw, as the errors they stand for.
Failure missingRecord(const char* message) { return Failure::as<MissingRecordError>(FailureKind::noRecord, message); }
Failure badReply(std::string message)
{
    return Failure::as<json::JsonError>(FailureKind::badReply, std::move(message));
}

} // namespace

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

    void reset() override { throw std::logic_error("NotSupported: the refresh loop cannot be restarted"); }

private:
    enum class State { notStarted, running, suspended };
    ServerStatus& dashboard_;
    State state_ = State::notStarted;
    double wait_ = 0;
};

// ---- the component ---------------------------------------------------------------------

class ServerStatus::FreshnessFields : public FreshnessListener {
public:
    explicit FreshnessFields(ServerStatus& dashboard) : dashboard_(dashboard) {}
    void freshnessChanged(const FreshnessView& view) override { dashboard_.showFreshness(view); }

private:
    ServerStatus& dashboard_;
};

ServerStatus::ServerStatus(Services& services)
    : Component(services),
      freshness_(std::make_unique<Freshness>()),
      freshnessFields_(std::make_unique<FreshnessFields>(*this))
{
    addRefreshObserver(*freshness_);
    freshness_->addListener(*freshnessFields_);
}

// Pending refreshes and the loop go while the fields they refer to still exist.
ServerStatus::~ServerStatus() { shutdown(); }

void ServerStatus::describe(Binder& binder)
{
    binder.field(ServerStatusText);
    binder.field(ServerState);
    binder.field(BungeeVersionText);
    binder.field(OnlinePlayersText);
    for (Bound<Image>* image : buttonImages())
        binder.field(*image);
    binder.field(ServerIPText);
    binder.field(Header);
    for (Bound<Panel>* panel : panelFields())
        binder.field(*panel);
    binder.field(ServerIPDownBar);
    for (Bound<TextLabel>* label : statisticLabels())
        binder.field(*label);
    binder.field(FreshnessPill);
    binder.field(FreshnessLine);
    binder.field(FreshnessKnown);
    binder.field(FreshnessState);

    for (std::size_t i = 0; i < panels.size(); ++i)
        binder.handler(panels[i].handler, [this, i] { showPanel(i); });
    binder.handler("OnClickBurgerHideOrShowPanel", [this] { OnClickBurgerHideOrShowPanel(); });
}

std::array<Bound<Panel>*, panels.size()> ServerStatus::panelFields()
{
    return {
#define BRIMWALL_PANEL(panel, buttonImage, handler, header) &panel,
#include "dashboard/Panels.inc"
#undef BRIMWALL_PANEL
    };
}

std::array<Bound<Image>*, panels.size()> ServerStatus::buttonImages()
{
    return {
#define BRIMWALL_PANEL(panel, buttonImage, handler, header) &buttonImage,
#include "dashboard/Panels.inc"
#undef BRIMWALL_PANEL
    };
}

std::array<Bound<TextLabel>*, statistics.size()> ServerStatus::statisticLabels()
{
    return {
#define BRIMWALL_STATISTIC(field, label, caption) &label,
#include "dashboard/Statistics.inc"
#undef BRIMWALL_STATISTIC
    };
}

Text ServerStatus::storedAddress() const { return services_.store.get(keys::serverIp); }

void ServerStatus::started()
{
    // Nobody awaits the start-up: what escapes it goes to the log, and the steps after the
    // failing one (the loop among them) do not run.
    try {
        showServerState("unknown");
        BurgerOpened = false;
        ActualPanel = u"HOME";
        RefreshDashboard();

        const auto panelList = panelFields();
        for (Bound<Panel>* panel : panelList)
            (*panel)->setShown(panel == panelList[0]);
        const auto images = buttonImages();
        for (Bound<Image>* image : images)
            (*image)->setTint(image == images[0] ? selectedTint : unselectedTint);

        ServerIPText->setText(storedAddress());

        sequences().start(RefreshLoop());
    } catch (...) {
        reportError(services_.log, std::current_exception());
    }
}

void ServerStatus::showPanel(std::size_t index)
{
    const PanelEntry& entry = panels[index];
    ActualPanel = fromUtf8(entry.panel);
    const auto panelList = panelFields();
    for (Bound<Panel>* panel : panelList)
        (*panel)->setShown(panel == panelList[index]);
    Header->setText(Text(entry.header));
    const auto images = buttonImages();
    for (Bound<Image>* image : images)
        (*image)->setTint(image == images[index] ? selectedTint : unselectedTint);
}

bool ServerStatus::openPanel(std::string_view panelName)
{
    for (std::size_t i = 0; i < panels.size(); ++i)
        if (panelName == panels[i].panel) {
            showPanel(i);
            return true;
        }
    return false;
}

// The burger button's visible effect belongs to the side-menu component.
void ServerStatus::OnClickBurgerHideOrShowPanel() {}

void ServerStatus::showServerState(std::string_view state)
{
    ServerState.ifBound([state](StateView& view) { view.setState(state); });
}

void ServerStatus::showFreshness(const FreshnessView& view)
{
    FreshnessPill.ifBound([&view](TextLabel& label) { label.setText(view.pill); });
    FreshnessLine.ifBound([&view](TextLabel& label) { label.setText(view.line); });
    FreshnessKnown.ifBound([&view](TextLabel& label) { label.setText(view.known); });
    FreshnessState.ifBound([&view](StateView& state) { state.setState(stateName(view.state)); });
}

// ---- refresh ---------------------------------------------------------------------------

void ServerStatus::RefreshDashboard() { detach(observedRefresh()); }

void ServerStatus::RefreshDashboard(std::function<void()> ended) { detach(observedRefresh(std::move(ended))); }

void ServerStatus::addRefreshObserver(RefreshObserver& observer) { observers_.push_back(&observer); }

void ServerStatus::phoneChanged(PhoneChange change)
{
    const bool wasCutOff = cutOff_;
    network_ = change.network;
    cutOff_ = isCutOff(network_.state);
    if (change.kind == PhoneChange::Kind::slept) {
        ++phoneBreaks_;
        backAt_ = change.at;
    } else if (cutOff_ != wasCutOff) {
        ++phoneBreaks_;
        if (cutOff_)
            backAt_.reset();
        else
            backAt_ = change.at;
    } else if (change.arrived) {
        ++phoneBreaks_;
        backAt_ = change.at;
    }
    change.cutOff = cutOff_;
    tellPhone(change);
}

void ServerStatus::tellPhone(const PhoneChange& change)
{
    for (RefreshObserver* observer : observers_) {
        try {
            observer->phoneChanged(change);
        } catch (...) {
            reportError(services_.log, std::current_exception());
        }
    }
}

Task<void> ServerStatus::observedRefresh(std::function<void()> ended)
{
    RefreshResult result;
    result.startedAt = services_.clock.nowUtc();
    for (RefreshObserver* observer : observers_) {
        try {
            observer->refreshStarting(result.startedAt);
        } catch (...) {
            reportError(services_.log, std::current_exception());
        }
    }
    const std::uint64_t breaksAtStart = phoneBreaks_;
    // Beside the frame while it waits (tasks/PendingMemory.h): hundreds of refreshes that
    // hang would leave their copies scattered over the main heap.
    const std::pmr::u16string address(storedAddress(), &pendingMemory());
    // A server that is down fails every refresh: that failure is a value (tasks/Failure.h).
    std::optional<Failure> failure;
    {
        const Task<void> run = refresh(result, address);
        co_await run.settled();
        failure = run.failure();
    }
    result.address = address;
    for (RefreshObserver* observer : observers_) {
        try {
            observer->refreshEnding(result.startedAt);
        } catch (...) {
            reportError(services_.log, std::current_exception());
        }
    }
    const bool startedSinceBack = backAt_ && result.startedAt >= *backAt_;
    bool onPhone = false;
    if (failure) {
        onPhone = cutOff_ || phoneBreaks_ != breaksAtStart || startedSinceBack;
        if (startedSinceBack)
            backAt_.reset();
    } else {
        if (startedSinceBack)
            backAt_.reset();
        // It reached the services while the phone was said to be cut off all along: the
        // phone's word is wrong (a network its system does not manage, say).
        if (cutOff_ && phoneBreaks_ == breaksAtStart) {
            cutOff_ = false;
            tellPhone({PhoneChange::Kind::network, network_, false, result.completedAt, {}});
        }
    }
    for (RefreshObserver* observer : observers_) {
        try {
            if (!failure)
                observer->refreshCompleted(result);
            else if (onPhone)
                observer->refreshFailedOnPhone(result.startedAt, result.address, *failure);
            else
                observer->refreshFailed(result.startedAt, result.address, *failure);
        } catch (...) {
            reportError(services_.log, std::current_exception());
        }
    }
    if (ended) {
        try {
            ended();
        } catch (...) {
            reportError(services_.log, std::current_exception());
        }
    }
    // The refresh's own failure is reported as before, by whoever runs it.
    if (failure)
        co_await fail(std::move(*failure));
}

std::unique_ptr<StepSequence> ServerStatus::RefreshLoop() { return std::make_unique<Loop>(*this); }

Text ServerStatus::barText(TextView address) const
{
    const Text when = figuresAt_ ? u"updated " + utcTimeOfDay(*figuresAt_) + u" UTC" : Text(u"waiting for figures");
    return address.empty() ? when : Text(address) + u" \u00B7 " + when;
}

Task<void> ServerStatus::refresh(RefreshResult& result, TextView address)
{
    // The bar tells the operator which server the figures are for and when they arrived:
    // an attempt that then fails must not look like new figures. The address was read
    // from the store right before this call.
    downBarText = barText(address);
    ServerIPDownBar->setText(downBarText);

    const Text statusReply = co_await FetchServerInfo();

    // Records are read afresh at each write: overlapping refreshes share them.
    const bool online = statusReply.find(u"players") != Text::npos;
    if (online) {
        ServerStatusText->setText(Text(u"Online"));
        showServerState("online");
        freshness_->statusAnswered(true, result.startedAt, services_.clock.nowUtc());
        if (!serverInfo)
            co_await fail(missingRecord("NullReference: no server status record to show"));
        BungeeVersionText->setText(serverInfo->Version);
        OnlinePlayersText->setText(
            serverInfo->OnlinePlayers.value_or(Text()) + u" / " + serverInfo->MaxPlayers.value_or(Text()));
        result.online = true;
        result.serverInfo = *serverInfo;
    } else {
        ServerStatusText->setText(Text(u"Offline"));
        showServerState("offline");
        freshness_->statusAnswered(false, result.startedAt, services_.clock.nowUtc());
        BungeeVersionText->setText(Text(u"Server is Offline!"));
        OnlinePlayersText->setText(Text(u"Server is Offline!"));
    }

    co_await FetchProtectionStats();

    if (!protectionStats)
        co_await fail(missingRecord("NullReference: no protection statistics record to show"));
    const ProtectionStats stats = *protectionStats;
    const auto labels = statisticLabels();
    for (std::size_t i = 0; i < statistics.size(); ++i)
        (*labels[i])->setText(stats.*statistics[i].value);
    result.stats = stats;
    result.completedAt = services_.clock.nowUtc();

    figuresAt_ = result.completedAt;
    downBarText = barText(address);
    ServerIPDownBar->setText(downBarText);
}

Task<Text> ServerStatus::FetchServerInfo()
{
    // What is only needed to send goes before the wait: a server that never answers
    // leaves hundreds of these frames waiting.
    Future<Text> reply = services_.http.get(statusUrl(storedAddress()));
    Text body = co_await reply;

    services_.log.write(u"Text is " + body);
    // A read that fails leaves the previous record; one that finds no record clears it.
    json::Read<ServerInfo> read = json::tryRead<ServerInfo>(body);
    if (read.malformed())
        co_await fail(badReply(std::move(read.error)));
    serverInfo = std::move(read.record);
    if (!serverInfo)
        co_await fail(missingRecord("NullReference: the status reply held no record"));
    services_.log.write(serverInfo->MaxPlayers);
    co_return body;
}

// Not a coroutine: the form and the address are gone by the time its caller waits.
Future<Text> ServerStatus::postStatisticsForm()
{
    const Text address = storedAddress();
    const RequestForm form = backend::statisticsForm(address, RequestCode(services_.clock));
    return services_.http.post(backend::url(backend::statisticsEndpoint), form.body());
}

Task<Text> ServerStatus::FetchProtectionStats()
{
    Future<Text> reply = postStatisticsForm();
    Text body = co_await reply;

    // Read before logging: a body that is not JSON never reaches the log.
    json::Read<ProtectionStats> read = json::tryRead<ProtectionStats>(body);
    if (read.malformed())
        co_await fail(badReply(std::move(read.error)));
    protectionStats = std::move(read.record);
    services_.log.write(body);
    co_return body;
}

} // namespace brimwall
