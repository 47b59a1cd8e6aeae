#pragma once
// A dashboard on the test platform, with its requests journalled among the widget writes.
#include "Replies.h"
#include "TestPlatform.h"

#include "dashboard/ServerStatus.h"

#include <memory>
#include <optional>
#include <set>
#include <string>

namespace brimwall {

// The records and the two requests are private to the dashboard; the tests look at them here.
struct ServerStatusTestAccess {
    static Task<Text> fetchServerInfo(ServerStatus& s) { return s.FetchServerInfo(); }
    static Task<Text> fetchProtectionStats(ServerStatus& s) { return s.FetchProtectionStats(); }
    static std::optional<ServerStatus::ServerInfo>& serverInfo(ServerStatus& s) { return s.serverInfo; }
    static std::optional<ServerStatus::ProtectionStats>& protectionStats(ServerStatus& s) { return s.protectionStats; }
    static const Text& downBarText(const ServerStatus& s) { return s.downBarText; }
};

} // namespace brimwall

namespace brimwall::testing {

// Journals each request as "GET <url>" or "POST <url>", then hands it to the fake client.
class JournalingHttp : public HttpClient {
public:
    JournalingHttp(FakeHttp& inner, Journal& journal) : inner_(inner), journal_(journal) {}
    Future<Text> get(std::string url) override
    {
        journal_.push_back("GET " + url);
        return inner_.get(std::move(url));
    }
    Future<Text> post(std::string url, RequestBody body) override
    {
        journal_.push_back("POST " + url);
        return inner_.post(std::move(url), std::move(body));
    }

private:
    FakeHttp& inner_;
    Journal& journal_;
};

// The layout outlives the component, so tests can check that nothing is written after it went.
struct Dashboard {
    explicit Dashboard(std::set<std::string> unbound = {})
    {
        layout.leaveUnbound = std::move(unbound);
        component = std::make_unique<ServerStatus>(services);
        component->describe(layout);
        component->created();
    }

    ServerStatus& status() { return *component; }
    void start() { component->started(); }
    FakeLabel& label(const std::string& name) { return layout.label(name); }
    FakeHttp& requests() { return platform.http; }
    void storeAddress(const QString& address) { platform.store.values["serverip"] = t(address); }

    TestPlatform platform;
    FakeLayout layout;
    JournalingHttp http{platform.http, layout.journal};
    Services services{platform.store, http, platform.scenes, platform.log, platform.clock, platform.time,
        platform.history, platform.notifier, platform.connectivity, platform.sleep};
    std::unique_ptr<ServerStatus> component;
};

// Journal entries from `from` on.
inline QStringList journalSince(const Journal& journal, std::size_t from)
{
    QStringList out;
    for (std::size_t i = from; i < journal.size(); ++i)
        out << QString::fromStdString(journal[i]);
    return out;
}

inline QString describeRecord(const std::optional<ServerStatus::ServerInfo>& r)
{
    if (!r)
        return QStringLiteral("none");
    return QStringList{q(r->Version), q(r->OnlinePlayers), q(r->MaxPlayers)}.join('|');
}

inline QString describeRecord(const std::optional<ServerStatus::ProtectionStats>& r)
{
    if (!r)
        return QStringLiteral("none");
    QStringList values;
    for (const Statistic& s : statistics)
        values << q((*r).*s.value);
    return values.join('|');
}

// The statistics labels in the order they are written.
inline const QStringList statisticsLabels = [] {
    QStringList out;
    for (const Statistic& s : statistics)
        out << s.label;
    return out;
}();

} // namespace brimwall::testing
