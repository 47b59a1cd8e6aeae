// The phone's own life beside the dashboard: its network and its sleep against the
// server's answers, on virtual time. What the header says after each step, what the
// dashboard tells its observers (a failure of the phone is no news of the server), and
// which refreshes were asked for at once.
#include "PhoneScript.h"

#include <QtTest>

using namespace brimwall;
using namespace brimwall::testing;

namespace {

const QString dot = QString::fromUtf8(" \u00B7 ");

QString fresh(const char* figures) { return QString("fresh|Online|Figures from %1 UTC|").arg(figures); }
QString noNetwork(const char* since, const char* figures, const char* known)
{
    return QString("noNetwork|No network|No network since %1%2figures from %3 UTC|%4").arg(since, dot, figures, known);
}
QString checking(const QString& line, const char* known) { return "checking|Checking|" + line + "|" + known; }
QString noAnswer(const char* since, const char* figures, const char* known)
{
    return QString("noAnswer|No answer|No answer since %1%2figures from %3 UTC|%4").arg(since, dot, figures, known);
}

} // namespace

class PhoneTest : public QObject {
    Q_OBJECT
private slots:
    void phoneAndServer_data()
    {
        QTest::addColumn<QStringList>("steps"); // after the start-up (PhoneScript.h)
        QTest::addColumn<QStringList>("views"); // the header's view after each step
        QTest::addColumn<QStringList>("told");  // what the observers were told, in order
        QTest::addColumn<int>("statusRequests");

        const char* online0 = "Online at 03:04:00";
        const QString onlineSeen = "completed online";

        QTest::newRow("no network: nothing is said of the server")
            << QStringList{"!online", "net=none", "noReply", "noReply"}
            << QStringList{fresh("03:04:02"), noNetwork("03:04:03", "03:04:02", online0),
                   noNetwork("03:04:03", "03:04:02", online0), noNetwork("03:04:03", "03:04:02", online0)}
            << QStringList{onlineSeen, "phone network none cut", "failedOnPhone", "failedOnPhone"} << 3;
        QTest::newRow("behind a sign-in page")
            << QStringList{"!online", "net=signIn", "noReply"}
            << QStringList{fresh("03:04:02"),
                   QString("signIn|Network needs sign-in|Sign-in needed since 03:04:03%1figures from 03:04:02 UTC|%2")
                       .arg(dot, online0),
                   QString("signIn|Network needs sign-in|Sign-in needed since 03:04:03%1figures from 03:04:02 UTC|%2")
                       .arg(dot, online0)}
            << QStringList{onlineSeen, "phone network signIn cut", "failedOnPhone"} << 2;
        QTest::newRow("the network back: one refresh at once, checking until it answers")
            << QStringList{"!online", "net=none", "noReply", "net=online", "!online"}
            << QStringList{fresh("03:04:02"), noNetwork("03:04:03", "03:04:02", online0),
                   noNetwork("03:04:03", "03:04:02", online0),
                   checking("Network back at 03:04:06" + dot + "figures from 03:04:02 UTC", online0), fresh("03:04:08")}
            << QStringList{onlineSeen, "phone network none cut", "failedOnPhone", "phone network online reaches",
                   onlineSeen}
            << 3;
        QTest::newRow("the first failure after the return is the phone's, the next one no answer")
            << QStringList{"!online", "net=none", "net=online", "!noReply", "noReply"}
            << QStringList{fresh("03:04:02"), noNetwork("03:04:03", "03:04:02", online0),
                   checking("Network back at 03:04:04" + dot + "figures from 03:04:02 UTC", online0),
                   checking("Network back at 03:04:04" + dot + "figures from 03:04:02 UTC", online0),
                   noAnswer("03:04:05", "03:04:02", online0)}
            << QStringList{onlineSeen, "phone network none cut", "phone network online reaches", "failedOnPhone",
                   "failed"}
            << 3;
        // NetworkManager's way back: connecting (unknown), then up; the return is its arrival.
        QTest::newRow("back by way of connecting: a refresh at once when it is up")
            << QStringList{"!online", "net=none", "net=unknown", "!noReply", "net=online", "!online"}
            << QStringList{fresh("03:04:02"), noNetwork("03:04:03", "03:04:02", online0),
                   checking("Network back at 03:04:04" + dot + "figures from 03:04:02 UTC", online0),
                   checking("Network back at 03:04:04" + dot + "figures from 03:04:02 UTC", online0),
                   checking("Network back at 03:04:05" + dot + "figures from 03:04:02 UTC", online0), fresh("03:04:07")}
            << QStringList{onlineSeen, "phone network none cut", "phone network unknown reaches", "failedOnPhone",
                   "phone network online reaches", onlineSeen}
            << 3;
        QTest::newRow("back by way of connecting: the first failure after it is up is the phone's")
            << QStringList{"!online", "net=none", "net=unknown", "!noReply", "net=online", "!noReply", "noReply"}
            << QStringList{fresh("03:04:02"), noNetwork("03:04:03", "03:04:02", online0),
                   checking("Network back at 03:04:04" + dot + "figures from 03:04:02 UTC", online0),
                   checking("Network back at 03:04:04" + dot + "figures from 03:04:02 UTC", online0),
                   checking("Network back at 03:04:05" + dot + "figures from 03:04:02 UTC", online0),
                   checking("Network back at 03:04:05" + dot + "figures from 03:04:02 UTC", online0),
                   noAnswer("03:04:05", "03:04:02", online0)}
            << QStringList{onlineSeen, "phone network none cut", "phone network unknown reaches", "failedOnPhone",
                   "phone network online reaches", "failedOnPhone", "failed"}
            << 4;
        QTest::newRow("unknown, then online, with no cut-off before: as ever")
            << QStringList{"!online", "net=online", "net=unknown", "net=online", "noReply"}
            << QStringList{fresh("03:04:02"), fresh("03:04:02"), fresh("03:04:02"), fresh("03:04:02"),
                   noAnswer("03:04:05", "03:04:02", online0)}
            << QStringList{onlineSeen, "phone network online reaches", "phone network unknown reaches",
                   "phone network online reaches", "failed"}
            << 2;
        QTest::newRow("a refresh that completes while the phone says no network: the phone's word is wrong")
            << QStringList{"!online", "net=none", "online", "noReply"}
            << QStringList{fresh("03:04:02"), noNetwork("03:04:03", "03:04:02", online0), fresh("03:04:07"),
                   noAnswer("03:04:10", "03:04:07", "Online at 03:04:05")}
            << QStringList{onlineSeen, "phone network none cut", "phone network none reaches", onlineSeen, "failed"}
            << 3;
        QTest::newRow("a refresh waiting as the network goes fails on the phone")
            << QStringList{"!online", "tick", "net=none", "!noReply"}
            << QStringList{fresh("03:04:02"), fresh("03:04:02"), noNetwork("03:04:06", "03:04:02", online0),
                   noNetwork("03:04:06", "03:04:02", online0)}
            << QStringList{onlineSeen, "phone network none cut", "failedOnPhone"} << 2;
        QTest::newRow("a network that was not lost behaves as ever")
            << QStringList{"!online", "net=online", "noReply", "offline"}
            << QStringList{fresh("03:04:02"), fresh("03:04:02"), noAnswer("03:04:05", "03:04:02", online0),
                   QString("offline|Offline|Offline since 03:04:10%1figures from 03:04:12 UTC|").arg(dot)}
            << QStringList{onlineSeen, "phone network online reaches", "failed", "completed offline"} << 3;
        QTest::newRow("asleep, the system silent: the clocks tell it at the next tick")
            << QStringList{"!online", "sleep=3600", "tick", "!online"}
            << QStringList{fresh("03:04:02"), fresh("03:04:02"),
                   checking("Woke at 04:04:05" + dot + "figures from 03:04:02 UTC, 1 h old", online0),
                   fresh("04:04:07")}
            << QStringList{onlineSeen, "phone slept 3603", onlineSeen} << 2;
        QTest::newRow("asleep, the system says so: a refresh at once, and the tick goes on")
            << QStringList{"!online", "sys-sleep", "sleep=600", "sys-wake", "!online", "tick"}
            << QStringList{fresh("03:04:02"), fresh("03:04:02"), fresh("03:04:02"),
                   checking("Woke at 03:14:03" + dot + "figures from 03:04:02 UTC, 10 min old", online0),
                   fresh("03:14:05"), fresh("03:14:05")}
            << QStringList{onlineSeen, "phone slept 600", onlineSeen} << 3;
        QTest::newRow("a step due long ago counts as a sleep")
            << QStringList{"!online", "late=60", "tick"}
            << QStringList{fresh("03:04:02"), fresh("03:04:02"),
                   checking("Woke at 03:05:02" + dot + "figures from 03:04:02 UTC, 1 min old", online0)}
            << QStringList{onlineSeen, "phone slept 60"} << 2;
        QTest::newRow("a refresh waiting through a sleep fails on the phone and asks for one at once")
            << QStringList{"!online", "tick", "sleep=600", "!noReply", "!online"}
            << QStringList{fresh("03:04:02"), fresh("03:04:02"), fresh("03:04:02"),
                   checking("Woke at 03:14:05" + dot + "figures from 03:04:02 UTC, 10 min old", online0),
                   fresh("03:14:07")}
            << QStringList{onlineSeen, "phone slept 600", "failedOnPhone", onlineSeen} << 3;
        // On a wake the system's word and a refresh's end race: one sleep, however told.
        QTest::newRow("the clocks find it first as a waiting refresh ends, the system's word after it")
            << QStringList{"!online", "tick", "sys-sleep", "sleep=600", "!noReply", "sys-wake", "!online"}
            << QStringList{fresh("03:04:02"), fresh("03:04:02"), fresh("03:04:02"), fresh("03:04:02"),
                   checking("Woke at 03:14:06" + dot + "figures from 03:04:02 UTC, 10 min old", online0),
                   checking("Woke at 03:14:06" + dot + "figures from 03:04:02 UTC, 10 min old", online0),
                   fresh("03:14:08")}
            << QStringList{onlineSeen, "phone slept 600", "failedOnPhone", onlineSeen} << 3;
        QTest::newRow("the going to sleep read only on the wake: the sleep from the last moment seen awake")
            << QStringList{"!online", "sleep=600", "sys-sleep", "sys-wake", "!online"}
            << QStringList{fresh("03:04:02"), fresh("03:04:02"), fresh("03:04:02"),
                   checking("Woke at 03:14:03" + dot + "figures from 03:04:02 UTC, 10 min old", online0),
                   fresh("03:14:05")}
            << QStringList{onlineSeen, "phone slept 601", onlineSeen} << 2;
        QTest::newRow("the clocks find it at a tick, the going to sleep and the wake read after it")
            << QStringList{"!online", "sleep=600", "tick", "sys-sleep", "sys-wake", "!online"}
            << QStringList{fresh("03:04:02"), fresh("03:04:02"),
                   checking("Woke at 03:14:05" + dot + "figures from 03:04:02 UTC, 10 min old", online0),
                   checking("Woke at 03:14:05" + dot + "figures from 03:04:02 UTC, 10 min old", online0),
                   checking("Woke at 03:14:05" + dot + "figures from 03:04:02 UTC, 10 min old", online0),
                   fresh("03:14:08")}
            << QStringList{onlineSeen, "phone slept 603", onlineSeen} << 2;
        QTest::newRow("awake without a network: no network it is")
            << QStringList{"!online", "sys-sleep", "sleep=600", "net=none", "sys-wake", "!noReply"}
            << QStringList{fresh("03:04:02"), fresh("03:04:02"), fresh("03:04:02"),
                   noNetwork("03:14:04", "03:04:02", online0), noNetwork("03:14:04", "03:04:02", online0),
                   noNetwork("03:14:04", "03:04:02", online0)}
            << QStringList{onlineSeen, "phone network none cut", "phone slept 601", "failedOnPhone"} << 2;
        QTest::newRow("a flapping network asks for one refresh at a time")
            << QStringList{"!online", "net=none", "net=online", "net=none", "net=online"}
            << QStringList{fresh("03:04:02"), noNetwork("03:04:03", "03:04:02", online0),
                   checking("Network back at 03:04:04" + dot + "figures from 03:04:02 UTC", online0),
                   noNetwork("03:04:05", "03:04:02", online0),
                   checking("Network back at 03:04:06" + dot + "figures from 03:04:02 UTC", online0)}
            << QStringList{onlineSeen, "phone network none cut", "phone network online reaches",
                   "phone network none cut", "phone network online reaches"}
            << 2;
        QTest::newRow("a return while the refresh at once runs asks for one more after it")
            << QStringList{"!online", "net=none", "net=online", "net=none", "net=online", "!online"}
            << QStringList{fresh("03:04:02"), noNetwork("03:04:03", "03:04:02", online0),
                   checking("Network back at 03:04:04" + dot + "figures from 03:04:02 UTC", online0),
                   noNetwork("03:04:05", "03:04:02", online0),
                   checking("Network back at 03:04:06" + dot + "figures from 03:04:02 UTC", online0),
                   checking("Network back at 03:04:06" + dot + "figures from 03:04:08 UTC", "Online at 03:04:06")}
            << QStringList{onlineSeen, "phone network none cut", "phone network online reaches",
                   "phone network none cut", "phone network online reaches", onlineSeen}
            << 3;
        QTest::newRow("no network before any figures")
            << QStringList{"net=none", "!noReply", "net=online", "!offline"}
            << QStringList{QString("noNetwork|No network|No network since 03:04:01 UTC%1no figures yet|").arg(dot),
                   QString("noNetwork|No network|No network since 03:04:01 UTC%1no figures yet|").arg(dot),
                   QString("checking|Checking|Network back at 03:04:02 UTC%1no figures yet|").arg(dot),
                   QString("offline|Offline|Offline since 03:04:02%1figures from 03:04:04 UTC|").arg(dot)}
            << QStringList{"phone network none cut", "failedOnPhone", "phone network online reaches",
                   "completed offline"}
            << 2;
    }
    void phoneAndServer()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, views);
        QFETCH(QStringList, told);
        QFETCH(int, statusRequests);

        PhoneDashboard p;
        p.start();
        QStringList seen;
        for (const QString& step : steps) {
            p.play(step);
            seen << p.view();
        }
        QCOMPARE(seen, views);
        QCOMPARE(p.tells.told, told);
        int gets = 0;
        for (const RecordedRequest& r : p.d.requests().requests)
            gets += r.method == "GET";
        QCOMPARE(gets, statusRequests);
        // Every failed refresh is still reported to the log, the phone's among them.
        QCOMPARE(p.d.platform.log.qlines().filter("Unhandled error: ").size(),
            told.filter(QRegularExpression("^failed")).size());
    }

    // Nothing is asked of the system before the scene's first frame.
    void watchesFromTheFirstFrameOn()
    {
        PhoneDashboard p;
        p.clock().setUtc(2024, 5, 1, 3, 4, 0);
        p.d.start();
        p.phone->started();
        QVERIFY(!p.d.platform.connectivity.watched);
        QVERIFY(!p.d.platform.sleep.watched);
        // Known before the frame: told at once when the watch begins.
        p.d.platform.connectivity.current = {NetworkState::none, NetworkMedium::unknown, false};
        p.phone->shown();
        QVERIFY(p.d.platform.connectivity.watched);
        QVERIFY(p.d.platform.sleep.watched);
        QCOMPARE(p.tells.told, QStringList{"phone network none cut"});
        QVERIFY(p.d.status().phoneCutOff());
    }

    // One line a change of the network, with its medium; one a sleep, with how it was found.
    void logLines()
    {
        PhoneDashboard p;
        p.start();
        p.play("!online");
        p.d.platform.connectivity.set(NetworkState::online, NetworkMedium::cellular, true);
        p.d.platform.connectivity.set(NetworkState::none, NetworkMedium::unknown, false);
        p.d.platform.connectivity.set(NetworkState::signIn, NetworkMedium::wifi, false);
        p.play("sleep=100");
        p.play("tick");
        const QStringList lines = p.d.platform.log.qlines().filter("Phone");
        QCOMPARE(lines,
            (QStringList{"Phone network: online (cellular, metered)", "Phone network: none",
                "Phone network: signIn (wifi)", "Phone: asleep from 03:04:02 to 03:05:45 UTC (by the clocks)"}));
    }

    // Gone with its scene: the device's later word reaches nothing.
    void leavesTheDeviceWhenItGoes()
    {
        PhoneDashboard p;
        p.start();
        p.phone.reset();
        p.d.platform.connectivity.set(NetworkState::none);
        p.d.platform.sleep.wake();
        QCOMPARE(p.tells.told, QStringList());
    }
};

QTEST_APPLESS_MAIN(PhoneTest)
#include "tst_phone.moc"
