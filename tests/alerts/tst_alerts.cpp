// Alerts from a scripted run of the real dashboard: one notification per event (offline,
// back online, attack started), none for failed refreshes or the first refresh, none of
// a kind switched off; a click opens the alert's panel.
#include "../dashboard/PhoneScript.h"
#include "../dashboard/Scripted.h"

#include "alerts/ServerAlerts.h"

#include <QtTest>

using namespace brimwall;
using namespace brimwall::testing;

namespace {

// The expected texts below spell this address out, so changing it means changing those rows too.
const QString address = QStringLiteral("1.2.3.4:25565");

// A detector's stand-in: the test says when an attack starts.
class ScriptedAttacks : public AttackEvents {
public:
    // Observers are held as plain pointers and are not removed again, so an observer must outlive
    // the last start() or end().
    void addAttackObserver(AttackObserver& observer) override { observers.push_back(&observer); }
    void start(const AttackEvent& event)
    {
        for (AttackObserver* o : observers)
            o->attackStarted(event);
    }
    void end(const AttackEvent& event)
    {
        for (AttackObserver* o : observers)
            o->attackEnded(event);
    }
    std::vector<AttackObserver*> observers;
};

// A store that keeps nothing: the disk is full, say.
class FullStore : public FakeStore {
public:
    // Only writing fails. Reads still come from FakeStore, so a switch can show its value before a
    // toggle hits the error.
    void set(std::string_view, TextView) override { throw std::runtime_error("the settings cannot be written"); }
};

// The order is that of the expected lists in settingsSheet: offline, online, attack.
const char* const switchFields[] = {"OfflineAlertsState", "OnlineAlertsState", "AttackAlertsState"};

// The dashboard's scene as the catalogue makes it, the alerts after the dashboard.
struct Watched {
    // `stored`: "key=value" entries in the store before the scene comes.
    explicit Watched(const QStringList& stored = {})
    {
        // Only the first "=" splits an entry, so a value may contain further ones. The values go
        // in before the alerts exist because created() shows the switches as stored.
        for (const QString& entry : stored)
            dashboard.platform.store.values[entry.section('=', 0, 0).toStdString()] = t(entry.section('=', 1));
        dashboard.storeAddress(address);
        alerts = std::make_unique<ServerAlerts>(dashboard.services, dashboard.status());
        alerts->watchAttacks(attacks);
        // describe() binds the layout's fields and clicks, and created() then uses them, so the
        // two cannot change places.
        alerts->describe(dashboard.layout);
        alerts->created();
    }
    // Members are destroyed in reverse order, which would end the alerts first. Resetting the
    // component here makes the dashboard go before its alerts, the same order as in
    // aNewDashboardTakesTheClicks.
    ~Watched() { dashboard.component.reset(); }

    QStringList shown() const
    {
        QStringList out;
        // Title, body and target are joined into one string, so a wrong panel fails a row just as
        // a wrong text does.
        for (const auto& n : dashboard.platform.notifier.shown)
            out << q(n.title) + "|" + q(n.body) + "|" + QString::fromStdString(n.target);
        return out;
    }

    // A step of a script: a refresh (see playRefresh), "attack" / "attackEnd" (at the time
    // of the step), or "address=<text>" (stored before the next refresh).
    void play(const QStringList& steps)
    {
        for (const QString& step : steps) {
            if (step == "attack" || step == "attackEnd") {
                // An attack step does not move the clock, so its event bears the time of the
                // refresh before it: after one refresh that is 03:04:02. attackEnd sends the same
                // event through the other call.
                AttackEvent event{t(address), dashboard.platform.clock.now, u"+420 blacklisted IPs", {}};
                step == "attack" ? attacks.start(event) : attacks.end(event);
            } else if (step.startsWith("address=")) {
                // Eight is the length of "address=". Nothing after it stores an empty address,
                // which outsideTextsInAnAlert uses.
                dashboard.storeAddress(step.mid(8));
            } else {
                // The running index places the refresh in time: by the rows below, number 0 falls
                // at 03:04:02 and each later one five seconds on. It must carry on across calls,
                // or a second play() would start the times over.
                playRefresh(dashboard, refreshes++, step);
            }
        }
    }

    Dashboard dashboard;
    ScriptedAttacks attacks;
    // Held by pointer so that a test can end the alerts while the notifier and layout live on.
    std::unique_ptr<ServerAlerts> alerts;
    int refreshes = 0; // played so far, over every play()
};

} // namespace

class AlertsTest : public QObject {
    Q_OBJECT
private slots:
    void events_data()
    {
        QTest::addColumn<QStringList>("off"); // kinds switched off
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("notifications");

        const QString wentOffline = "Server offline|1.2.3.4:25565 went offline at %1 UTC.|SERVERSTATUSPANEL";
        const QString backOnline = "Server back online|1.2.3.4:25565 came back online at %1 UTC.|SERVERSTATUSPANEL";
        const QString attacked
            = "Attack started|1.2.3.4:25565 is under attack since %1 UTC: +420 blacklisted IPs|ATTACKLOGSPANEL";
        const QStringList none;

        // The refreshes fall at :02, :07, :12, :17 and :22. The change to offline is seen at :07,
        // the two repeats are silent, and the change back is seen at :22.
        QTest::newRow("offline, then back online, one each")
            << none << QStringList{"online", "offline", "offline", "offline", "online", "online"}
            << QStringList{wentOffline.arg("03:04:07"), backOnline.arg("03:04:22")};
        QTest::newRow("the first refresh raises nothing, online") << none << QStringList{"online", "online"} << none;
        QTest::newRow("the first refresh raises nothing, offline") << none << QStringList{"offline", "offline"} << none;
        // The first answer is silent but still recorded, so the online at :07 counts as a change
        // from it.
        QTest::newRow("a first offline, then online")
            << none << QStringList{"offline", "online"} << QStringList{backOnline.arg("03:04:07")};
        // These are failures to learn the state, not answers that the server is down. The last
        // online is kept through all five, so the final online is no change either.
        QTest::newRow("failed refreshes are not offline")
            << none
            << QStringList{"online", "noReply", "unreadable", "errorPage", "statsNoReply", "statsErrorPage", "online"}
            << none;
        // The failure at :07 leaves online as the last known state, so offline is told at :12. The
        // failure at :17 does not forget that, so the offline at :22 is a repeat.
        QTest::newRow("offline across a failed refresh")
            << none << QStringList{"online", "noReply", "offline", "noReply", "offline"}
            << QStringList{wentOffline.arg("03:04:12")};
        QTest::newRow("online across a failed refresh")
            << none << QStringList{"offline", "noReply", "online"} << QStringList{backOnline.arg("03:04:12")};
        // The end of an attack raises no alert of its own, so one entry is expected for the pair
        // of events.
        QTest::newRow("attack started") << none << QStringList{"online", "attack", "online", "attackEnd", "online"}
                                        << QStringList{attacked.arg("03:04:02")};
        QTest::newRow("every kind in one run")
            << none << QStringList{"online", "attack", "offline", "online"}
            << QStringList{attacked.arg("03:04:02"), wentOffline.arg("03:04:07"), backOnline.arg("03:04:12")};
        // Switching a kind off silences the alert but not the tracking: the unannounced offline at
        // :07 is what makes the online at :12 a change. The attack follows with no refresh
        // between, hence the same time.
        QTest::newRow("offline switched off")
            << QStringList{"alerts.offline"} << QStringList{"online", "offline", "online", "attack"}
            << QStringList{backOnline.arg("03:04:12"), attacked.arg("03:04:12")};
        QTest::newRow("online switched off")
            << QStringList{"alerts.online"} << QStringList{"online", "offline", "online"}
            << QStringList{wentOffline.arg("03:04:07")};
        QTest::newRow("attack switched off")
            << QStringList{"alerts.attack"} << QStringList{"online", "attack", "offline"}
            << QStringList{wentOffline.arg("03:04:07")};
        QTest::newRow("all switched off") << QStringList{"alerts.offline", "alerts.online", "alerts.attack"}
                                          << QStringList{"online", "offline", "online", "attack"} << none;
        // A new address drops the known state. Otherwise the offline at :07 would be compared with
        // the first server's online and told as an outage of the second.
        QTest::newRow("another server starts afresh")
            << none << QStringList{"online", "address=5.6.7.8:1", "offline", "online"}
            << QStringList{"Server back online|5.6.7.8:1 came back online at 03:04:12 UTC.|SERVERSTATUSPANEL"};
    }
    void events()
    {
        QFETCH(QStringList, off);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, notifications);

        Watched w;
        // The values are written after created() has run, so a row passes only if the switch is
        // looked up when an event comes, not remembered from creation.
        for (const QString& key : off)
            w.dashboard.platform.store.values[key.toStdString()] = u"off";
        w.play(steps);
        // Comparing the complete list catches a surplus, a missing or a misplaced alert, not just
        // a wrong text.
        QCOMPARE(w.shown(), notifications);
    }

    // The alert tells the texts that came from outside (the stored address, a detector's
    // summary) from its own wording, keeps them to one printable line and shortens a long
    // one in the middle; the dashboard still shows the address whole.
    void outsideTextsInAnAlert_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QStringList>("offline"); // the offline alert's parts, "own:" or "out:" and the text
        QTest::addColumn<QStringList>("attack");

        // The space after "own:" belongs to the text: it parts the address from the wording once
        // the pieces are joined.
        const QString wentOffline = "own: went offline at 03:04:07 UTC.";
        const QString since = "own: is under attack since 03:04:07 UTC";
        const QString fffd(QChar(0xFFFD));
        const QString ellipsis(QChar(0x2026));
        QTest::newRow("an IP:PORT") << "1.2.3.4:25565"
                                    << "+420 blacklisted IPs" << QStringList{"out:1.2.3.4:25565", wentOffline}
                                    << QStringList{"out:1.2.3.4:25565", since, "own:: ", "out:+420 blacklisted IPs"};
        // An empty address is replaced by the app's words, so no outside part is made for it. An
        // empty summary ends the sentence with a full stop instead of a colon with nothing after
        // it.
        QTest::newRow("no address, no summary: the app's own words")
            << ""
            << "" << QStringList{"own:The server", wentOffline} << QStringList{"own:The server", since, "own:."};
        // Markup goes through character for character, neither stripped nor escaped. The outside
        // flag is what tells it from the app's wording.
        const QString markup = "<a href=\"https://x.test/\">y</a><img src=\"file:///etc/x\"/>&amp;";
        QTest::newRow("markup is outside text")
            << markup << "<b>+420</b> & more" << QStringList{"out:" + markup, wentOffline}
            << QStringList{"out:" + markup, since, "own:: ", "out:<b>+420</b> & more"};
        QTest::newRow("the verdict's quotes are outside text")
            << "3.3.3.3:3','sp1':'a"
            << "+1" << QStringList{"out:3.3.3.3:3','sp1':'a", wentOffline}
            << QStringList{"out:3.3.3.3:3','sp1':'a", since, "own:: ", "out:+1"};
        // Replacement is one for one: the line feed and the escape each give one U+FFFD, and CR LF
        // gives two. "[2J" stays, being printable once the escape is gone. The last character is
        // the right-to-left override, which could reorder the text around it.
        QTest::newRow("line breaks and escapes never reach an alert")
            << "1.2.3.4:1\nServer back online\x1b[2J"
            << "+420\r\nAttack ended\u202e"
            << QStringList{"out:1.2.3.4:1" + fffd + "Server back online" + fffd + "[2J", wentOffline}
            << QStringList{"out:1.2.3.4:1" + fffd + "Server back online" + fffd + "[2J", since,
                   "own:: ", "out:+420" + fffd + fffd + "Attack ended" + fffd};
        const QString longAddress = QString(300, u'a') + ":25565";
        const QString longSummary = "+420 " + QString(200, u'x') + " end";
        // The address shrinks from 306 characters to 47 + 1 + 16 = 64, and its tail keeps the port
        // readable. The summary shrinks from 209 to 59 + 1 + 20 = 80. The ellipsis counts towards
        // both limits.
        QTest::newRow("long texts are shortened in the middle")
            << longAddress << longSummary
            << QStringList{"out:" + QString(47, u'a') + ellipsis + QString(10, u'a') + ":25565", wentOffline}
            << QStringList{"out:" + QString(47, u'a') + ellipsis + QString(10, u'a') + ":25565", since,
                   "own:: ", "out:+420 " + QString(54, u'x') + ellipsis + QString(16, u'x') + " end"};
    }
    void outsideTextsInAnAlert()
    {
        QFETCH(QString, stored);
        QFETCH(QString, summary);
        QFETCH(QStringList, offline);
        QFETCH(QStringList, attack);

        Watched w;
        w.play({"address=" + stored, "online", "offline"});
        // Started directly because play() has a fixed summary. The clock still stands at the
        // second refresh, so both alerts say 03:04:07.
        w.attacks.start({t(stored), w.dashboard.platform.clock.now, t(summary), {}});
        const auto& shown = w.dashboard.platform.notifier.shown;
        QCOMPARE(shown.size(), std::size_t(2));
        const auto parts = [](const FakeNotifier::Shown& n) {
            QStringList out;
            for (const NotificationBody::Part& part : n.parts)
                out << (part.outside ? "out:" : "own:") + q(part.text);
            return out;
        };
        QCOMPARE(parts(shown[0]), offline);
        QCOMPARE(parts(shown[1]), attack);
        // The plain body must equal the parts joined without their tags. The pattern fits both
        // "own:" and "out:" and is anchored, so colons inside a text stay. It edits the list in
        // place, so it has to come after the comparison above.
        QCOMPARE(q(shown[0].body), offline.replaceInStrings(QRegularExpression("^o..:"), QString()).join(QString()));
        QVERIFY(q(w.dashboard.layout.label("ServerIPDownBar").text).startsWith(stored));
    }

    // The phone's own network and sleep against the server's answers and the switches: no
    // outage alert while the phone is cut off, nor for the failure of a refresh after it
    // came back; an outage that began before keeps its one alert and its end is told as
    // ever; after a return or a wake, only what the first refresh finds is told.
    void phoneLife_data()
    {
        QTest::addColumn<QStringList>("off");   // kinds switched off
        QTest::addColumn<QStringList>("steps"); // after the start-up (PhoneScript.h)
        QTest::addColumn<QStringList>("notifications");

        const QString wentOffline = "Server offline|1.2.3.4:25565 went offline at %1 UTC.|SERVERSTATUSPANEL";
        const QString backOnline = "Server back online|1.2.3.4:25565 came back online at %1 UTC.|SERVERSTATUSPANEL";
        const QStringList none;
        const QStringList allOff{"alerts.offline", "alerts.online", "alerts.attack"};

        // The failure after the return is no more an outage than those during the cut, and the
        // online that follows matches the state known before it.
        QTest::newRow("no network: nothing, nor after the return")
            << none << QStringList{"!online", "net=none", "noReply", "noReply", "net=online", "!noReply", "online"}
            << none;
        QTest::newRow("behind a sign-in page: nothing")
            << none << QStringList{"!online", "net=signIn", "noReply", "errorPage", "net=online", "!online"} << none;
        // The answer after the return is compared with the online from before the cut. The alert
        // bears the time the outage was found, 03:04:08, as its true start is unknown.
        QTest::newRow("down while the phone was away: the first refresh back tells it")
            << none << QStringList{"!online", "net=none", "noReply", "net=online", "!offline"}
            << QStringList{wentOffline.arg("03:04:08")};
        QTest::newRow("down while the phone was away, switched off")
            << QStringList{"alerts.offline"} << QStringList{"!online", "net=none", "noReply", "net=online", "!offline"}
            << none;
        // Offline is told at :07 and stays the known state through the cut, so finding it again
        // after the return is silent. The online at :17 is then a real change.
        QTest::newRow("an outage from before keeps its one alert, and its end is told")
            << none << QStringList{"!online", "offline", "net=none", "noReply", "net=online", "!offline", "online"}
            << QStringList{wentOffline.arg("03:04:07"), backOnline.arg("03:04:17")};
        QTest::newRow("back online after the return")
            << none << QStringList{"!offline", "net=none", "net=online", "!online"}
            << QStringList{backOnline.arg("03:04:06")};
        QTest::newRow("back online after the return, switched off")
            << QStringList{"alerts.online"} << QStringList{"!offline", "net=none", "net=online", "!online"} << none;
        // Sleeping moves the clock on by an hour: the offline that would be told at 03:04:07 is
        // told at 04:04:07.
        QTest::newRow("asleep: what the first refresh after waking finds")
            << none << QStringList{"!online", "sleep=3600", "offline"} << QStringList{wentOffline.arg("04:04:07")};
        // Only answers count. Online before and online after leave no change, whatever happened in
        // between.
        QTest::newRow("asleep through an outage and its end: nothing to tell")
            << none << QStringList{"!online", "sys-sleep", "sleep=600", "sys-wake", "!online"} << none;
        QTest::newRow("asleep, a refresh waiting through it fails: nothing")
            << none << QStringList{"!online", "tick", "sleep=600", "!noReply", "!online"} << none;
        // A real answer outweighs what the phone says about its network: the reply came, so the
        // server's state is known and told.
        QTest::newRow("a refresh that completes while the phone says no network tells as ever")
            << none << QStringList{"!online", "net=none", "offline"} << QStringList{wentOffline.arg("03:04:07")};
        QTest::newRow("every switch off")
            << allOff << QStringList{"!online", "offline", "net=none", "net=online", "!online"} << none;
    }
    void phoneLife()
    {
        QFETCH(QStringList, off);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, notifications);

        PhoneDashboard p(address);
        for (const QString& key : off)
            p.d.platform.store.values[key.toStdString()] = u"off";
        // No attack source is handed over here, so the alerts have to work without watchAttacks().
        ServerAlerts alerts(p.d.services, p.d.status());
        alerts.describe(p.d.layout);
        alerts.created();
        // The alerts are bound and created before the run starts, so they hear its first refresh
        // and have a state to compare later ones with.
        p.start();
        for (const QString& step : steps)
            p.play(step);
        QStringList shown;
        for (const auto& n : p.d.platform.notifier.shown)
            shown << q(n.title) + "|" + q(n.body) + "|" + QString::fromStdString(n.target);
        QCOMPARE(shown, notifications);
    }

    // Switched off while the server is down: switching it on later raises nothing stale.
    void switchedOnLaterRaisesNothingStale()
    {
        Watched w;
        AlertSettings& settings = w.alerts->settings();
        // Switched through the alerts' own settings object, so the change applies to the running
        // alerts without making them anew.
        settings.setOn(AlertKind::online, false);
        w.play({"online", "offline", "online"});
        settings.setOn(AlertKind::online, true);
        // The refresh at :17 finds online again. The change at :12 was dropped, not kept waiting
        // for the switch, so only the outage from :07 is listed.
        w.play({"online"});
        QCOMPARE(
            w.shown(), QStringList{"Server offline|1.2.3.4:25565 went offline at 03:04:07 UTC.|SERVERSTATUSPANEL"});
    }

    void settingsAreKeptInTheStore_data()
    {
        QTest::addColumn<QString>("stored"); // "<missing>": no key
        QTest::addColumn<bool>("on");
        QTest::newRow("missing is on") << "<missing>" << true;
        QTest::newRow("on") << "on" << true;
        QTest::newRow("off") << "off" << false;
        // Only the exact text "off" switches a kind off. Anything else counts as on, so a spoilt
        // setting cannot silence an alert unnoticed.
        QTest::newRow("damaged value is on") << "0ff" << true;
        QTest::newRow("case counts") << "OFF" << true;
    }
    void settingsAreKeptInTheStore()
    {
        QFETCH(QString, stored);
        QFETCH(bool, on);
        FakeStore store;
        AlertSettings settings(store);
        for (AlertKind kind : alertKinds) {
            const std::string key(settingsKey(kind));
            if (stored != "<missing>")
                store.values[key] = t(stored);
            // The value was put into the store after the settings object was made, so isOn() has
            // to read the store at the time of the call.
            QCOMPARE(settings.isOn(kind), on);
        }
        // The change writes a plain "on" or "off" whatever was there before, even where the key
        // was missing or damaged. The last check shows the other kinds keep their values.
        settings.setOn(AlertKind::attack, !on);
        QCOMPARE(store.values["alerts.attack"], Text(on ? u"off" : u"on"));
        QCOMPARE(settings.isOn(AlertKind::attack), !on);
        QCOMPARE(settings.isOn(AlertKind::offline), on); // each kind by itself
    }

    // The settings sheet: hidden at first, each switch as stored; a toggle flips the stored
    // value, then shows it; nothing is written but by a toggle.
    void settingsSheet_data()
    {
        QTest::addColumn<QStringList>("stored"); // "key=value" before the scene comes
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QStringList>("shown");  // the switches at the start, then after the clicks
        QTest::addColumn<QStringList>("values"); // alerts.offline, .online, .attack at the end
        QTest::addColumn<bool>("sheetShown");

        const QStringList allOn{"on", "on", "on"};
        const QStringList none{"<missing>", "<missing>", "<missing>"};
        QTest::newRow("nothing stored: all on, nothing written")
            << QStringList{} << QStringList{} << (allOn + allOn) << none << false;
        QTest::newRow("opened") << QStringList{} << QStringList{"OnClickOpenAlertSettings"} << (allOn + allOn) << none
                                << true;
        QTest::newRow("opened and closed")
            << QStringList{} << QStringList{"OnClickOpenAlertSettings", "OnClickCloseAlertSettings"} << (allOn + allOn)
            << none << false;
        QTest::newRow("offline switched off")
            << QStringList{} << QStringList{"OnClickOpenAlertSettings", "OnClickToggleOfflineAlerts"}
            << (allOn + QStringList{"off", "on", "on"}) << QStringList{"off", "<missing>", "<missing>"} << true;
        // Switching back on stores "on" rather than removing the key, so the store does not return
        // to its first state. The toggles work with the sheet closed and do not open it.
        QTest::newRow("off and on again")
            << QStringList{} << QStringList{"OnClickToggleOfflineAlerts", "OnClickToggleOfflineAlerts"}
            << (allOn + allOn) << QStringList{"on", "<missing>", "<missing>"} << false;
        QTest::newRow("each switch by itself")
            << QStringList{} << QStringList{"OnClickToggleOnlineAlerts", "OnClickToggleAttackAlerts"}
            << (allOn + QStringList{"on", "off", "off"}) << QStringList{"<missing>", "off", "off"} << false;
        // Six entries: on, on, off as found at the start, then on, on, on after the click.
        QTest::newRow("stored off shows off, and switches on")
            << QStringList{"alerts.attack=off"} << QStringList{"OnClickToggleAttackAlerts"}
            << QStringList{"on", "on", "off", "on", "on", "on"} << QStringList{"<missing>", "<missing>", "on"} << false;
        // A toggle flips what the value means, not its text: "0ff" counts as on, so one click
        // stores "off" and the damaged text is gone.
        QTest::newRow("a damaged value shows on, and switches off")
            << QStringList{"alerts.online=0ff"} << QStringList{"OnClickToggleOnlineAlerts"}
            << (allOn + QStringList{"on", "off", "on"}) << QStringList{"<missing>", "off", "<missing>"} << false;
    }
    void settingsSheet()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, clicks);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, values);
        QFETCH(bool, sheetShown);

        Watched w(stored);
        auto& layout = w.dashboard.layout;
        QStringList atStart;
        for (const char* field : switchFields)
            atStart << QString::fromStdString(layout.stateView(field).state);
        // Compared with an engaged false, so a panel whose visibility was left unset would fail as
        // well.
        QCOMPARE(layout.panel("AlertSettingsPanel").shown, std::optional<bool>(false));

        for (const QString& click : clicks)
            layout.click(click.toStdString());

        QStringList atEnd;
        for (const char* field : switchFields)
            atEnd << QString::fromStdString(layout.stateView(field).state);
        QCOMPARE(atStart + atEnd, shown);
        QStringList kept;
        for (AlertKind kind : alertKinds) {
            const auto& v = w.dashboard.platform.store.values;
            // find() keeps a missing key apart from an empty value and adds nothing, so the rows
            // can check that untouched switches were not written.
            const auto it = v.find(std::string(settingsKey(kind)));
            kept << (it == v.end() ? QString("<missing>") : q(it->second));
        }
        QCOMPARE(kept, values);
        QCOMPARE(layout.panel("AlertSettingsPanel").shown, std::optional<bool>(sheetShown));
    }

    // What the sheet switches off is what the alerts leave out, from that refresh on.
    void aSwitchOnTheSheetSilencesItsAlert()
    {
        Watched w;
        auto& layout = w.dashboard.layout;
        w.play({"online"});
        layout.click("OnClickOpenAlertSettings");
        layout.click("OnClickToggleOfflineAlerts");
        layout.click("OnClickCloseAlertSettings");
        // These refreshes fall at :07 and :12. The outage passes in silence but is still noted, so
        // the return is told.
        w.play({"offline", "online"});
        QCOMPARE(w.shown(),
            QStringList{"Server back online|1.2.3.4:25565 came back online at 03:04:12 UTC.|SERVERSTATUSPANEL"});
    }

    void aStoreThatCannotKeepTheValueLeavesTheSwitch()
    {
        TestPlatform platform;
        FullStore store;
        // Put together by hand so that the full store takes the place of the platform's own, while
        // the other services stay the platform's.
        Services services{store, platform.http, platform.scenes, platform.log, platform.clock, platform.time,
            platform.history, platform.notifier};
        FakeLayout layout;
        ServerStatus dashboard(services);
        ServerAlerts alerts(services, dashboard);
        dashboard.describe(layout);
        alerts.describe(layout);
        alerts.created();
        layout.click("OnClickOpenAlertSettings");
        // The store's error comes out of the click instead of being swallowed.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, layout.click("OnClickToggleOfflineAlerts"));
        // The history holds the "on" from creation and nothing more. Had the toggle shown the new
        // value before writing it, "off" would stand here although it was not kept.
        QCOMPARE(layout.stateView("OfflineAlertsState").history, std::vector<std::string>{"on"});
        QCOMPARE(layout.panel("AlertSettingsPanel").shown, std::optional<bool>(true));
    }

    // A layout without the sheet still has alerts that open their panel.
    void withoutTheSheetAClickStillOpensItsPanel()
    {
        TestPlatform platform;
        FakeLayout layout;
        layout.leaveUnbound = {"AlertSettingsPanel", "OfflineAlertsState", "OnlineAlertsState", "AttackAlertsState"};
        ServerStatus dashboard(platform.services);
        ServerAlerts alerts(platform.services, dashboard);
        dashboard.describe(layout);
        alerts.describe(layout);
        // Creation stops at the unbound sheet, yet the click below must work. Whatever routes
        // clicks to panels therefore has to be in place before that failure.
        QVERIFY_THROWS_EXCEPTION(UnboundFieldError, alerts.created());
        platform.notifier.notify(u"Attack started", NotificationBody().own(u"b"), "ATTACKLOGSPANEL");
        QVERIFY(platform.notifier.click(0));
        QCOMPARE(layout.panel("ATTACKLOGSPANEL").shown, std::optional<bool>(true));
    }

    void aClickOpensTheAlertsPanel()
    {
        Watched w;
        w.play({"online", "attack", "offline"});
        auto& notifier = w.dashboard.platform.notifier;
        // Clicks go by position in this list: 0 is the attack and 1 the outage, in the order they
        // were raised.
        QCOMPARE(notifier.shown.size(), std::size_t(2));
        auto& layout = w.dashboard.layout;

        QVERIFY(notifier.click(0));
        QCOMPARE(layout.panel("ATTACKLOGSPANEL").shown, std::optional<bool>(true));
        // Opening a panel hides the others, and the header and ActualPanel follow, so the click
        // goes through the dashboard's own panel change rather than merely showing one panel.
        QCOMPARE(layout.panel("HOMEPANEL").shown, std::optional<bool>(false));
        QCOMPARE(q(layout.label("Header").text), QString("ATTACK LOGS"));
        QCOMPARE(q(w.dashboard.status().ActualPanel), QString("ATTACKLOGSPANEL"));

        QVERIFY(notifier.click(1));
        QCOMPARE(layout.panel("SERVERSTATUSPANEL").shown, std::optional<bool>(true));
        QCOMPARE(layout.panel("ATTACKLOGSPANEL").shown, std::optional<bool>(false));

        // Once the dashboard's scene has gone, a click opens nothing.
        w.alerts.reset();
        // The notifier outlives the alerts, so they must withdraw their click handling when
        // destroyed, or this click would call into a dead object.
        QVERIFY(!notifier.click(0));
    }

    // The scene host makes the new scene's components before the old scene goes, then
    // runs their creation hooks: clicks go to the new dashboard.
    void aNewDashboardTakesTheClicks()
    {
        TestPlatform platform;
        FakeLayout oldLayout, newLayout;
        auto oldDashboard = std::make_unique<ServerStatus>(platform.services);
        auto oldAlerts = std::make_unique<ServerAlerts>(platform.services, *oldDashboard);
        oldDashboard->describe(oldLayout);
        oldAlerts->describe(oldLayout);
        oldAlerts->created();

        auto newDashboard = std::make_unique<ServerStatus>(platform.services);
        // Two sets of alerts exist from here until the old ones are reset, both on the same
        // notifier.
        auto newAlerts = std::make_unique<ServerAlerts>(platform.services, *newDashboard);
        oldDashboard.reset();
        // The old alerts end after their dashboard, so their destructor must not use it. They also
        // end after the new ones were made, so they must not leave the notifier without a handler
        // once created() below has run.
        oldAlerts.reset();
        newDashboard->describe(newLayout);
        newAlerts->describe(newLayout);
        newAlerts->created();

        platform.notifier.notify(u"Attack started", NotificationBody().own(u"b"), "ATTACKLOGSPANEL");
        QVERIFY(platform.notifier.click(0));
        QCOMPARE(newLayout.panel("ATTACKLOGSPANEL").shown, std::optional<bool>(true));
    }
};

// No application object is created, so there is no event loop: refreshes, events and clicks must
// finish within the calls that start them.
QTEST_APPLESS_MAIN(AlertsTest)
#include "tst_alerts.moc"
