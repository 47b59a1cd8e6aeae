#pragma once
// The dashboard's history components on the test platform, over a history file of their
// own: the dashboard tells the recorder of each refresh, then the charts, as the scene
// wires them. The charts' reads are answered when the fixture settles them, after each
// step it takes.
#include "TestPlatform.h"

#include "charts/HistoryCharts.h"
#include "dashboard/ServerStatus.h"
#include "history/HistoryRecorder.h"
#include "protocol/StoredKeys.h"

#include <QTemporaryDir>

#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace brimwall::testing {

using namespace std::chrono;
using charts::HistoryCharts;

inline const Text serverAddress = u"1.2.3.4:25565";

inline HistorySample sampleAt(HistoryTime time, Count players, Count blacklisted)
{
    HistorySample s;
    s.time = time;
    s.online = players.has_value();
    s.playersOnline = players;
    s.playersMax = players ? Count(500) : std::nullopt;
    s.blacklisted = blacklisted;
    return s;
}

inline AttackRecord attackAt(HistoryTime start, std::optional<HistoryTime> end, std::int64_t blocked, std::int64_t rate)
{
    AttackRecord a;
    a.start = start;
    a.end = end;
    a.lastGrowth = end.value_or(start);
    a.lastSample = end.value_or(start);
    a.blocked = blocked;
    a.peakRate = rate;
    return a;
}

// A status reply of a server that is up with `players` online, and a statistics reply
// with `blacklisted` IPs for it.
inline Text statusReply(int players)
{
    return fromUtf8(R"({"online":true,"version":"1.20.4","onlinePlayers":)" + std::to_string(players)
        + R"(,"maxPlayers":500,"players":{"list":[]}})");
}
inline Text statisticsReply(long long blacklisted)
{
    return fromUtf8(R"({"servBlacklistedIps":)" + std::to_string(blacklisted)
        + R"(,"servWhitelistedIps":4,"servLicenceCode":"LIC","globalBlacklistedIps":1,"globalWhitelistedIps":1,)"
          R"("serversUsingBrimwall":1,"topBlacklistSize":1,"topWhitelistSize":1})");
}

// The store's reads as the charts make them, counted by kind.
class CountedReads : public HistoryStore {
public:
    explicit CountedReads(HistoryStore& real) : real_(real) {}
    std::map<std::string, int> reads;

    bool recordSample(TextView a, const HistorySample& s) override { return real_.recordSample(a, s); }
    bool saveAttack(TextView a, AttackRecord& r) override { return real_.saveAttack(a, r); }
    bool recordPhoneGap(TextView a, const PhoneGap& g) override { return real_.recordPhoneGap(a, g); }
    std::vector<PhoneGap> phoneGaps(TextView a, HistoryTime f, HistoryTime t) override
    {
        return real_.phoneGaps(a, f, t);
    }
    std::vector<HistorySample> samples(TextView a, HistoryTime f, HistoryTime t) override
    {
        ++reads["samples"];
        return real_.samples(a, f, t);
    }
    std::optional<AttackRecord> openAttack(TextView a) override
    {
        ++reads["openAttack"];
        return real_.openAttack(a);
    }
    Future<HistoryAnswer> read(TextView a, HistoryQuery query) override
    {
        for (Metric m : query.series)
            ++reads[m == Metric::playersOnline ? "players" : m == Metric::blacklisted ? "blacklist" : "series"];
        if (query.attacks > 0)
            ++reads["attacks"];
        if (query.openAttack)
            ++reads["openAttack"];
        return real_.read(a, std::move(query));
    }

private:
    HistoryStore& real_;
};

struct ChartsScreen {
    // `dashboard`: with the refreshing ServerStatus and the recorder, as on the real screen;
    // else the charts alone over what the test stored.
    // `waiting`: the charts and lists whose part is not made yet (FakeLayout::waiting).
    explicit ChartsScreen(const QString& historyFile, bool dashboard = false, std::set<std::string> waiting = {})
        : history(QFile::encodeName(historyFile).toStdString(), platform.log, platform.clock)
    {
        layout.waiting = std::move(waiting);
        platform.store.values[keys::serverIp] = serverAddress;
        if (dashboard) {
            status = std::make_unique<ServerStatus>(services);
            recorder = std::make_unique<history::HistoryRecorder>(services);
        }
        charts = std::make_unique<HistoryCharts>(services);
        if (status) {
            status->addRefreshObserver(*recorder);
            status->addRefreshObserver(*charts);
            status->describe(layout);
            recorder->describe(layout);
        }
        charts->describe(layout);
    }
    // The dashboard goes first: its pending refreshes would tell the others.
    ~ChartsScreen()
    {
        status.reset();
        recorder.reset();
        charts.reset();
    }

    // As the real screen runs its hooks, up to its first frame on show (start) or short of
    // it, each followed by the charts' reads.
    void start()
    {
        startBeforeFirstFrame();
        firstFrame();
    }
    void startBeforeFirstFrame()
    {
        for (Component* c : components())
            c->created();
        for (Component* c : components())
            c->started();
        settle();
    }
    void firstFrame()
    {
        for (Component* c : components())
            c->shown();
        settle();
    }
    // The charts' reads answered, and the drawings they complete done.
    int settle() { return history.runReads(); }
    // A button of the layout, then the reads it asked for.
    void click(const std::string& handler)
    {
        layout.click(handler);
        settle();
    }
    std::vector<Component*> components()
    {
        std::vector<Component*> out;
        if (status)
            out = {status.get(), recorder.get()};
        out.push_back(charts.get());
        return out;
    }

    // Completes the refresh under way with these figures, at the clock's time, and the
    // charts' reads after it.
    void completeRefresh(int players, long long blacklisted)
    {
        pending("GET").respond(statusReply(players));
        pending("POST").respond(statisticsReply(blacklisted));
        settle();
    }
    // The next turn of the 5-second loop: the clock and the virtual time move together.
    void nextRefresh()
    {
        platform.clock.now += seconds(5);
        platform.time.advance(5);
    }
    RecordedRequest& pending(const char* method)
    {
        for (RecordedRequest& r : platform.http.requests)
            if (r.method == method && !r.reply.isCompleted())
                return r;
        throw std::logic_error(std::string("no pending ") + method);
    }

    FakeChart& players() { return layout.chart("PlayersChart"); }
    FakeChart& sparkline() { return layout.chart("PlayersSparkline"); }
    FakeChart& blacklist() { return layout.chart("BlacklistChart"); }
    FakeAttackList& attacks() { return layout.attackList("AttackList"); }

    TestPlatform platform;
    storage::SqliteHistoryStore history;
    CountedReads counted{history};
    Services services{
        platform.store, platform.http, platform.scenes, platform.log, platform.clock, platform.time, counted};
    FakeLayout layout;
    std::unique_ptr<ServerStatus> status;
    std::unique_ptr<history::HistoryRecorder> recorder;
    std::unique_ptr<HistoryCharts> charts;
};

} // namespace brimwall::testing
