#pragma once
// The history recorder on the test platform with the real SQLite store in a temporary
// folder, fed refresh results as ServerStatus hands them over, and the attack events it
// tells. A recorder can be stopped and another started on the same file: a restart.
#include "TestPlatform.h"

#include "history/HistoryRecorder.h"
#include "storage/SqliteHistoryStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace brimwall::testing {

inline const Text recordedAddress = u"198.51.100.20:25565";

inline HistoryTime utcTime(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0)
{
    using namespace std::chrono;
    return sys_days(year(y) / month(mo) / day(d)) + hours(h) + minutes(mi) + seconds(s);
}

class AttackEvents : public AttackObserver {
public:
    explicit AttackEvents(HistoryTime origin) : origin_(origin) {}
    void attackStarted(const AttackEvent& event) override
    {
        lines << QStringLiteral("started %1 at %2").arg(q(event.address)).arg(seconds(event.attack.start));
    }
    void attackEnded(const AttackEvent& event) override
    {
        lines << QStringLiteral("ended %1 at %2-%3")
                     .arg(q(event.address))
                     .arg(seconds(event.attack.start))
                     .arg(seconds(*event.attack.end));
    }
    qint64 seconds(HistoryTime t) const
    {
        return std::chrono::duration_cast<std::chrono::seconds>(t - origin_).count();
    }
    QStringList lines;

private:
    HistoryTime origin_;
};

struct RecorderRig {
    explicit RecorderRig(HistoryTime origin = utcTime(2026, 9, 1, 12)) : origin(origin), events(origin)
    {
        platform.store.values["serverip"] = recordedAddress;
        openStore();
    }

    std::string path() const { return QFile::encodeName(dir.filePath(QStringLiteral("history.sqlite"))).toStdString(); }

    // A new store object on the same file, as after a restart of the app.
    void openStore()
    {
        recorder.reset();
        services.reset();
        store = std::make_unique<storage::SqliteHistoryStore>(path(), platform.log, platform.clock);
        services = std::make_unique<Services>(Services{
            platform.store, platform.http, platform.scenes, platform.log, platform.clock, platform.time, *store});
    }

    // The recorder as its scene starts it, at `at` seconds after the origin.
    void start(qint64 at)
    {
        platform.clock.now = origin + std::chrono::seconds(at);
        recorder = std::make_unique<history::HistoryRecorder>(*services);
        recorder->addAttackObserver(events);
        recorder->created();
        recorder->started();
    }

    // A completed refresh at `at` seconds after the origin; -1 for a figure gives none.
    void refresh(qint64 at, qint64 blacklisted, qint64 players = 40)
    {
        RefreshResult r;
        r.completedAt = r.startedAt = origin + std::chrono::seconds(at);
        r.address = recordedAddress;
        r.online = true;
        r.serverInfo.OnlinePlayers = players < 0 ? OptText() : OptText(fromUtf8(std::to_string(players)));
        r.serverInfo.MaxPlayers = u"500";
        r.stats.ServBlacklistedIps
            = blacklisted < 0 ? OptText(u"1.50") : OptText(fromUtf8(std::to_string(blacklisted)));
        platform.clock.now = r.completedAt;
        recorder->refreshCompleted(r);
    }

    // The phone had no network from `from` to `to` seconds after the origin, as the
    // dashboard tells it.
    void phoneGap(qint64 from, qint64 to)
    {
        PhoneChange change;
        change.network.state = NetworkState::none;
        change.cutOff = true;
        change.at = origin + std::chrono::seconds(from);
        platform.clock.now = change.at;
        recorder->phoneChanged(change);
        change.network.state = NetworkState::online;
        change.cutOff = false;
        change.at = origin + std::chrono::seconds(to);
        platform.clock.now = change.at;
        recorder->phoneChanged(change);
    }

    // "start-end +blocked peak/min before>lowest", oldest first; "open" for an open end.
    QStringList attacks()
    {
        QStringList out;
        const auto list = store->attacks(recordedAddress, 1000);
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            out << describe(*it);
        return out;
    }
    QString describe(const AttackRecord& a) const
    {
        const auto count = [](const Count& c) { return c ? QString::number(*c) : QStringLiteral("-"); };
        return QStringLiteral("%1-%2 +%3 %4/min %5>%6")
            .arg(events.seconds(a.start))
            .arg(a.end ? QString::number(events.seconds(*a.end)) : QStringLiteral("open"))
            .arg(a.blocked)
            .arg(a.peakRate)
            .arg(count(a.playersBefore), count(a.playersLowest));
    }

    HistoryTime origin;
    QTemporaryDir dir;
    TestPlatform platform;
    AttackEvents events;
    std::unique_ptr<storage::SqliteHistoryStore> store;
    std::unique_ptr<Services> services;
    std::unique_ptr<history::HistoryRecorder> recorder;
};

} // namespace brimwall::testing
