#pragma once
// A dashboard with its PhoneWatch, played from a script of refreshes and of what the phone
// goes through, on the test platform's clocks: the 5-second ticks come by the monotonic
// clock (a sleep moves only the UTC clock), each refresh's status answers at its start and
// its statistics 2 s later, and a phone event comes 1 s after whatever came before.
#include "DashboardFixture.h"

#include "dashboard/Freshness.h"
#include "dashboard/PhoneWatch.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

namespace brimwall::testing {

// What the dashboard told its observers, one line an event: "completed online",
// "completed offline", "failed", "failedOnPhone", "phone network <state> cut|reaches",
// "phone slept <seconds>".
struct TellRecorder : RefreshObserver {
    void refreshCompleted(const RefreshResult& r) override
    {
        told << (r.online ? QStringLiteral("completed online") : QStringLiteral("completed offline"));
    }
    void refreshFailed(HistoryTime, const Text&, const Failure&) override { told << QStringLiteral("failed"); }
    void refreshFailedOnPhone(HistoryTime, const Text&, const Failure&) override
    {
        told << QStringLiteral("failedOnPhone");
    }
    void phoneChanged(const PhoneChange& c) override
    {
        if (c.kind == PhoneChange::Kind::slept)
            told << QStringLiteral("phone slept %1")
                        .arg(std::chrono::duration_cast<std::chrono::seconds>(c.at - c.since).count());
        else
            told << QStringLiteral("phone network %1 %2")
                        .arg(QString::fromLatin1(stateName(c.network.state).data()),
                            c.cutOff ? QStringLiteral("cut") : QStringLiteral("reaches"));
    }
    QStringList told;
};

inline NetworkState networkNamed(const QString& name)
{
    for (NetworkState s : {NetworkState::unknown, NetworkState::online, NetworkState::none, NetworkState::signIn})
        if (name == QLatin1String(stateName(s).data()))
            return s;
    QTest::qFail(qPrintable("no network state " + name), __FILE__, __LINE__);
    return NetworkState::unknown;
}

struct PhoneDashboard {
    explicit PhoneDashboard(const QString& address = QStringLiteral("1.2.3.4:25565"))
    {
        d.storeAddress(address);
        phone = std::make_unique<PhoneWatch>(d.services, d.status());
        d.status().addRefreshObserver(tells);
        phone->describe(d.layout);
        phone->created();
    }
    // The components go before the platform they use.
    ~PhoneDashboard()
    {
        phone.reset();
        d.component.reset();
    }

    FakeClock& clock() { return d.platform.clock; }

    // The start-up, its refresh waiting, then the scene's first frame.
    void start()
    {
        clock().setUtc(2024, 5, 1, 3, 4, 0);
        tickAt = clock().monotonicNow();
        d.start();
        phone->started();
        phone->shown();
    }

    // Answers the newest request still waiting as `what` says (the list of playRefresh);
    // a refresh that goes on to its statistics gets them 2 s later.
    void answer(const QString& what)
    {
        RecordedRequest* status = newestWaiting("GET");
        QVERIFY2(status, "no status request waits");
        if (what == "noReply")
            return status->fail();
        if (what == "unreadable")
            return status->respond(u"{\"version\":\"1.2");
        if (what == "errorPage")
            return status->respond(t(htmlErrorPage));
        status->respond(t(what == "offline" ? offlineReply : onlineReply));
        clock().now += std::chrono::seconds(2);
        RecordedRequest* stats = newestWaiting("POST");
        QVERIFY2(stats, "no statistics request waits");
        if (what == "statsNoReply")
            stats->fail();
        else
            stats->respond(t(statsReply));
    }

    RecordedRequest* newestWaiting(const std::string& method)
    {
        for (auto it = d.requests().requests.rbegin(); it != d.requests().requests.rend(); ++it)
            if (it->method == method && !it->reply.isCompleted() && !it->reply.isAbandoned())
                return &*it;
        return nullptr;
    }

    // The next tick of the loop: 5 s after the last one by the monotonic clock and the
    // steps' own, at once if that time has passed (a step due long ago).
    void tick()
    {
        const auto due = tickAt + std::chrono::seconds(5);
        if (clock().monotonicNow() < due)
            clock().now += due - clock().monotonicNow();
        tickAt = clock().monotonicNow();
        VirtualTime& steps = d.platform.time;
        steps.advance(std::max(0.0, tickSteps + 5 - steps.now()));
        tickSteps = steps.now();
    }

    // One step of a script:
    //   online, offline, noReply, ...   a tick, its refresh answered so (answer())
    //   tick                            a tick whose refresh is left waiting
    //   !online, !noReply, ...          the newest waiting refresh answered, no tick
    //   net=<state>                     the phone's network (stateName of NetworkState)
    //   sleep=<s>                       the phone sleeps that long, its system silent
    //   late=<s>                        that long passes with no step run (the app frozen), by
    //                                   the clocks and by the steps' time
    //   sys-sleep, sys-wake             the system says it suspends, it has resumed
    void play(const QString& step)
    {
        if (step.startsWith("net=")) {
            clock().now += std::chrono::seconds(1);
            d.platform.connectivity.set(networkNamed(step.mid(4)));
        } else if (step.startsWith("sleep=")) {
            clock().sleep(std::chrono::seconds(step.mid(6).toInt()));
        } else if (step.startsWith("late=")) {
            clock().now += std::chrono::seconds(step.mid(5).toInt());
            d.platform.time.stall(step.mid(5).toInt());
        } else if (step == "sys-sleep") {
            clock().now += std::chrono::seconds(1);
            d.platform.sleep.sleep();
        } else if (step == "sys-wake") {
            d.platform.sleep.wake();
        } else if (step == "tick") {
            tick();
        } else if (step.startsWith("!")) {
            answer(step.mid(1));
        } else {
            tick();
            answer(step);
        }
    }

    QString view()
    {
        const FreshnessView& v = d.status().freshness().view();
        return QString::fromLatin1(stateName(v.state).data()) + "|" + q(v.pill) + "|" + q(v.line) + "|" + q(v.known);
    }

    Dashboard d;
    std::unique_ptr<PhoneWatch> phone;
    TellRecorder tells;
    std::chrono::steady_clock::time_point tickAt;
    double tickSteps = 0; // the last tick by the steps' own time
};

} // namespace brimwall::testing
