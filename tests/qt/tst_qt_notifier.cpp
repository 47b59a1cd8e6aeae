// Notifications over D-Bus: the real adapter on a private session bus, against a
// notification service of the test's own. What Notify carries (the body's outside texts
// as text, whether the service reads markup or not), whose clicks count, and what happens
// without a service or a bus: the app runs on and says so once an outage.
#include <QtTest>

#include "alerts/Alerts.h"
#include "qt/services/QtDbusNotifier.h"
#include "support/FakeNotificationService.h"
#include "support/PrivateBus.h"

#include <memory>

using namespace brimwall;
using namespace brimwall::qt;
using namespace brimwall::testing;

namespace {

// Collects what the notifier logs so that a test can compare it. Tests in which every alert gets
// through expect no line at all, outage tests an exact count. The using-declaration keeps the
// other write overloads of DebugLog visible, which the override would otherwise hide.
class Lines : public DebugLog {
public:
    using DebugLog::write;
    // A line without a value is stored as "Null" instead of being dropped, so it still counts
    // against a test that expects an empty log.
    void write(const OptText& line) override { lines << QString::fromStdU16String(line.value_or(u"Null")); }
    QStringList lines;
};

// A body of one part in the app's own wording, for tests in which the text does not matter.
NotificationBody own(const char16_t* wording) { return NotificationBody().own(wording); }

// "own:" or "out:" before each part's text.
NotificationBody bodyOf(const QStringList& parts)
{
    // Parts are added in list order, and the body is expected to join them with nothing in
    // between: any space has to be in a part itself.
    NotificationBody body;
    for (const QString& part : parts) {
        const Text text = part.mid(4).toStdU16String();
        // Whatever does not start with "own:" is added as outside text, so a mistyped prefix in a
        // row ends up on that side.
        part.startsWith(QLatin1String("own:")) ? body.own(text) : body.outside(text);
    }
    return body;
}

// Lacks "body-markup", which the list below has: with this one the tests expect the outside text
// unescaped, with the other escaped.
const QStringList plainService{QStringLiteral("actions"), QStringLiteral("body")};
// As the big desktops' services answer.
const QStringList markupService{QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup"),
    QStringLiteral("body-hyperlinks"), QStringLiteral("body-images")};

} // namespace

// One bus serves the whole run, while each test function and each data row gets a service object
// of its own. The tests create the log before the notifier, so it is destroyed after the notifier
// that writes to it.
class TestQtNotifier : public QObject {
    Q_OBJECT
    std::unique_ptr<PrivateBus> bus_;
    // Declared after the bus, so it is destroyed first and its connection never outlives the bus
    // it is on.
    std::unique_ptr<FakeNotificationService> service_;

    // Waits until every Notify sent has had its answer.
    static bool settled(const QtDbusNotifier& notifier)
    {
        // The wait runs the event loop, which is what lets the answers in. It returns at once when
        // nothing is pending and false after 15 seconds, so callers have to check the result.
        // Tests call it before they look at the log, because an error is known only once its
        // answer is there.
        return QTest::qWaitFor([&] { return notifier.pendingCalls() == 0; }, 15000);
    }

private slots:
    // Runs once, before all tests. When a check fails here, QtTest runs none of the test
    // functions, so they need not check the bus again.
    void initTestCase()
    {
        bus_ = std::make_unique<PrivateBus>();
        QVERIFY2(bus_->isRunning(), qPrintable(bus_->error()));
    }

    // Runs before every test function and every data row. The service is connected here but not
    // started: a test first sets its capabilities or refusal, or leaves it stopped to have no
    // service on the bus.
    void init()
    {
        service_ = std::make_unique<FakeNotificationService>(bus_->address());
        QVERIFY(service_->isConnected());
    }
    // QtTest calls this after a failed row too, so recorded calls and changed capabilities never
    // reach the next row.
    void cleanup() { service_.reset(); }

    void notifyCarriesTheAlert()
    {
        QVERIFY(service_->start());
        Lines log;
        QtDbusNotifier notifier(log, bus_->address());
        notifier.notify(u"Server offline",
            NotificationBody().outside(u"1.2.3.4:25565").own(u" went offline at 03:04:07 UTC."), "SERVERSTATUSPANEL");
        // The call is recorded when it reaches the service, which is before its answer is back at
        // the notifier. That is why the log is checked only after settled() further down.
        QTRY_COMPARE(service_->calls.size(), 1);
        const auto& call = service_->calls.first();
        QCOMPARE(call.appName, QStringLiteral("Brimwall"));
        QCOMPARE(call.appIcon, QStringLiteral("org.brimwall.Operator"));
        QCOMPARE(call.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("org.brimwall.Operator"));
        // Zero asks for a new notification, so one alert does not overwrite another that is still
        // on screen.
        QCOMPARE(call.replacesId, 0u);
        QCOMPARE(call.summary, QStringLiteral("Server offline"));
        QCOMPARE(call.body, QStringLiteral("1.2.3.4:25565 went offline at 03:04:07 UTC."));
        // Actions come as key, label pairs: "default" is the click on the notification itself.
        QCOMPARE(call.actions.size(), 2);
        QCOMPARE(call.actions.first(), QStringLiteral("default"));
        // Minus one leaves it to the service how long the notification stays.
        QCOMPARE(call.expireTimeout, -1);
        QVERIFY(settled(notifier));
        QVERIFY(log.lines.isEmpty());
    }

    // Every part of the body that came from outside shows as the text it is: escaped for a
    // service that reads markup, as it is for one that does not, and kept to printable
    // characters on one line either way. The summary is plain text to every service.
    void theBodyIsText_data()
    {
        // The summary and body columns hold what must arrive at the service, after any escaping
        // and replacing, not what is passed to notify().
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("parts"); // "own:" (the app's wording) or "out:" (outside text)
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("body");

        // The space after "own:" belongs to the text: it separates the address from the wording
        // once the parts are joined.
        const QString offline = QStringLiteral("own: went offline at 03:04:07 UTC.");
        // Ends in an entity that is already escaped. A service reading markup must get "&amp;amp;"
        // for it, or it would show a bare "&" instead of the five characters of the address.
        const QString link
            = QStringLiteral("<a href=\"https://203.0.113.9/x\">y</a><img src=\"file:///etc/passwd\"/>&amp;");
        const QString linkEscaped = QStringLiteral("&lt;a href=&quot;https://203.0.113.9/x&quot;&gt;y&lt;/a&gt;&lt;img "
                                                   "src=&quot;file:///etc/passwd&quot;/&gt;&amp;amp;");
        // The replacement character, expected once for each character that may not be shown.
        const QString fffd(QChar(0xFFFD));
        // Every case runs against both kinds of service, so a row whose body does not depend on
        // `markup` also states that the two must agree.
        for (const bool markup : {true, false}) {
            const QStringList caps = markup ? markupService : plainService;
            // Returns the new row for the columns to be streamed into, and adds the kind of
            // service to its tag so that the two runs of a case can be told apart.
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(QString::fromLatin1(name) + (markup ? " (markup)" : " (plain)")));
            };
            row("an IP:PORT") << caps << "Server offline" << QStringList{"out:1.2.3.4:25565", offline}
                              << "Server offline"
                              << "1.2.3.4:25565 went offline at 03:04:07 UTC.";
            row("an address of a link and an image")
                << caps << "Server offline" << QStringList{"out:" + link, offline} << "Server offline"
                << (markup ? linkEscaped : link) + " went offline at 03:04:07 UTC.";
            // What the verdict's markers leave of a reply with a second member.
            row("an address of quotes") << caps << "Server offline" << QStringList{"out:3.3.3.3:3','sp1':'a\"", offline}
                                        << "Server offline"
                                        << QString(markup ? "3.3.3.3:3&#39;,&#39;sp1&#39;:&#39;a&quot;"
                                                          : "3.3.3.3:3','sp1':'a\"")
                    + " went offline at 03:04:07 UTC.";
            // Six characters are replaced, one for one: the line break, the escape, and then the
            // reversal, the line separator, the tab and the carriage return in a row. The harmless
            // "[2J" after the escape stays as text.
            row("an address of a line break, a terminal escape and a reversal")
                << caps << "Server offline"
                << QStringList{QStringLiteral("out:1.2.3.4:1\nServer back online\x1b[2J\u202e\u2028\t\r"), offline}
                << "Server offline"
                << "1.2.3.4:1" + fffd + "Server back online" + fffd + "[2J" + fffd + fffd + fffd + fffd
                    + " went offline at 03:04:07 UTC.";
            // Half of a surrogate pair has no valid UTF-8 form, and D-Bus strings must be valid
            // UTF-8, so it has to be replaced before the call is made.
            row("an address of a lone surrogate")
                << caps << "Server offline" << QStringList{"out:1.2.3.4" + QString(QChar(0xD800)), offline}
                << "Server offline"
                << "1.2.3.4" + fffd + " went offline at 03:04:07 UTC.";
            // The app's wording sits between two outside parts, which shows that each part is
            // treated by its own origin. The line break is replaced here because it is in an
            // outside part; the next row keeps one in the app's part.
            row("an attack summary of markup and a break")
                << caps << "Attack started"
                << QStringList{"out:1.2.3.4:1",
                       "own: is under attack since 03:04:02 UTC: ", "out:<b>+420</b> & \"all\"\n<script>x</script>"}
                << "Attack started"
                << "1.2.3.4:1 is under attack since 03:04:02 UTC: "
                    + (markup
                            ? "&lt;b&gt;+420&lt;/b&gt; &amp; &quot;all&quot;" + fffd + "&lt;script&gt;x&lt;/script&gt;"
                            : "<b>+420</b> & \"all\"" + fffd + "<script>x</script>");
            row("the app's own line break stays, its other controls do not")
                << caps << "Server offline" << QStringList{QStringLiteral("own:first\nsecond\x07")} << "Server offline"
                << "first\nsecond" + fffd;
            // The tag "<b>" arrives unescaped in both runs, as entities in a summary would be
            // shown literally. The line break and the escape each become one replacement
            // character.
            row("a summary never reads markup, nor breaks")
                << caps << "A <b>\nsummary\x1b" << QStringList{"out:1.2.3.4:1"} << "A <b>" + fffd + "summary" + fffd
                << "1.2.3.4:1";
        }
    }
    void theBodyIsText()
    {
        QFETCH(QStringList, capabilities);
        QFETCH(QString, title);
        QFETCH(QStringList, parts);
        QFETCH(QString, summary);
        QFETCH(QString, body);
        // Set before the service starts and before the notifier exists, so whenever the notifier
        // asks, it gets this row's answer.
        service_->capabilities = capabilities;
        QVERIFY(service_->start());
        Lines log;
        QtDbusNotifier notifier(log, bus_->address());
        notifier.notify(title.toStdU16String(), bodyOf(parts), "SERVERSTATUSPANEL");
        QTRY_COMPARE(service_->calls.size(), 1);
        QCOMPARE(service_->calls[0].summary, summary);
        QCOMPARE(service_->calls[0].body, body);
        QVERIFY(settled(notifier));
        QVERIFY(log.lines.isEmpty());
    }

    // The outage alert as the logic makes it, about an address that a correct verdict
    // stored, through the real notifier: a service that reads markup gets neither a link
    // nor an image, one that does not gets the address as it is.
    void anOutageAlertAboutAHostileAddress_data()
    {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("body");
        QTest::newRow("markup") << markupService
                                << "&lt;a href=&quot;https://203.0.113.9/&quot;&gt;y&lt;/a&gt;&lt;img "
                                   "src=&quot;file:///x&quot;/&gt;&amp;amp; went offline at 03:04:07 UTC.";
        QTest::newRow("plain") << plainService
                               << "<a href=\"https://203.0.113.9/\">y</a><img src=\"file:///x\"/>&amp; went offline at "
                                  "03:04:07 UTC.";
    }
    void anOutageAlertAboutAHostileAddress()
    {
        QFETCH(QStringList, capabilities);
        QFETCH(QString, body);
        service_->capabilities = capabilities;
        QVERIFY(service_->start());
        Lines log;
        QtDbusNotifier notifier(log, bus_->address());
        MemorySettingsStore store;
        Alerts alerts(notifier, store);
        using namespace std::chrono;
        RefreshResult refresh;
        refresh.address = u"<a href=\"https://203.0.113.9/\">y</a><img src=\"file:///x\"/>&amp;";
        // The first refresh finds the server online, so that the second one is a change to offline
        // and makes the alert.
        refresh.online = true;
        refresh.completedAt = sys_days(year(2024) / 5 / 1) + hours(3) + minutes(4) + seconds(2);
        alerts.refreshCompleted(refresh);
        refresh.online = false;
        // 03:04:02 plus five seconds is the 03:04:07 that the expected body names.
        refresh.completedAt += seconds(5);
        alerts.refreshCompleted(refresh);
        QTRY_COMPARE(service_->calls.size(), 1);
        // The first call recorded is the outage, so the earlier online refresh sent no
        // notification of its own.
        QCOMPARE(service_->calls[0].summary, QStringLiteral("Server offline"));
        QCOMPARE(service_->calls[0].body, body);
        QVERIFY(settled(notifier));
        QVERIFY(log.lines.isEmpty());
    }

    // Asked once per connection to the service: not again for the next alerts, and afresh
    // when another program takes the service's name, whose answer then counts.
    void capabilitiesAreAskedOncePerConnection()
    {
        service_->capabilities = plainService;
        QVERIFY(service_->start());
        Lines log;
        QtDbusNotifier notifier(log, bus_->address());
        // The three are sent without a turn of the event loop in this test between them, so one
        // question has to serve alerts that are sent close together.
        for (int i = 0; i < 3; ++i)
            notifier.notify(u"Server offline", NotificationBody().outside(u"<i>"), "SERVERSTATUSPANEL");
        QTRY_COMPARE(service_->calls.size(), 3);
        QVERIFY(settled(notifier));
        // A fourth alert, sent once the first three are answered, covers the other case: an answer
        // already known is used again.
        notifier.notify(u"Server offline", NotificationBody().outside(u"<i>"), "SERVERSTATUSPANEL");
        QTRY_COMPARE(service_->calls.size(), 4);
        QCOMPARE(service_->capabilityCalls, 1);
        QCOMPARE(service_->calls[3].body, QStringLiteral("<i>"));
        QCOMPARE(notifier.serviceConnection(), service_->uniqueName());

        service_->stop();
        // Waits until the notifier has noticed that the service is gone; otherwise the next alert
        // could still count on the old connection.
        QTRY_COMPARE(notifier.serviceConnection(), QString());
        FakeNotificationService next(bus_->address());
        // Differs from the first service on purpose: if the old answer were still used, the body
        // would arrive as "<i>" and not as "&lt;i&gt;".
        next.capabilities = markupService;
        QVERIFY(next.start());
        notifier.notify(u"Server offline", NotificationBody().outside(u"<i>"), "SERVERSTATUSPANEL");
        QTRY_COMPARE(next.calls.size(), 1);
        QCOMPARE(next.capabilityCalls, 1);
        QCOMPARE(next.calls[0].body, QStringLiteral("&lt;i&gt;"));
        QCOMPARE(service_->calls.size(), 4);
        QVERIFY(settled(notifier));
        QVERIFY(log.lines.isEmpty());
    }

    // `what` selects a branch in clicks(), so both spellings must match: an unknown one would
    // click only the marker and let the rows that expect nothing pass. `opened` leaves out the
    // marker.
    void clicks_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("a click on the second") << "click second" << QStringList{"ATTACKLOGSPANEL"};
        // The second is clicked before the first, so the targets are expected in the order of the
        // clicks, not of the alerts.
        QTest::newRow("a click on each") << "click both" << QStringList{"ATTACKLOGSPANEL", "SERVERSTATUSPANEL"};
        QTest::newRow("clicked twice opens once") << "click second twice" << QStringList{"ATTACKLOGSPANEL"};
        QTest::newRow("another action") << "other action" << QStringList{};
        QTest::newRow("someone else's notification") << "unknown id" << QStringList{};
        QTest::newRow("closed before the click") << "close then click" << QStringList{};
        QTest::newRow("another program's click on our id, to everyone") << "impostor click" << QStringList{};
        QTest::newRow("another program's click on our id, to us alone") << "impostor click to us" << QStringList{};
        QTest::newRow("another program's close leaves ours clickable")
            << "impostor close then click" << QStringList{"ATTACKLOGSPANEL"};
    }
    void clicks()
    {
        QFETCH(QString, what);
        QFETCH(QStringList, opened);
        QVERIFY(service_->start());
        Lines log;
        QtDbusNotifier notifier(log, bus_->address());
        QStringList handled;
        notifier.setActivationHandler([&](const std::string& target) { handled << QString::fromStdString(target); });
        notifier.notify(u"Server offline", own(u"a"), "SERVERSTATUSPANEL");
        notifier.notify(u"Attack started", own(u"b"), "ATTACKLOGSPANEL");
        notifier.notify(u"Marker", own(u"c"), "MARKER");
        QTRY_COMPARE(service_->calls.size(), 3);
        // A notification's id comes back in the answer to Notify, so the notifier can match a
        // click to its target only after this.
        QVERIFY(settled(notifier));
        const uint first = service_->calls[0].id;
        const uint second = service_->calls[1].id;
        const uint marker = service_->calls[2].id;
        // The notifier's own name on the bus, needed to send it a signal that nobody else gets.
        const QString us = service_->calls[0].sender;
        FakeNotificationService impostor(bus_->address()); // on the bus, without the service's name

        if (what == "click second" || what == "click second twice") {
            service_->invokeAction(second, QStringLiteral("default"));
            if (what == "click second twice")
                service_->invokeAction(second, QStringLiteral("default"));
        } else if (what == "click both") {
            service_->invokeAction(second, QStringLiteral("default"));
            service_->invokeAction(first, QStringLiteral("default"));
        } else if (what == "other action") {
            service_->invokeAction(second, QStringLiteral("inline-reply"));
        } else if (what == "unknown id") {
            // Counted from the last id given, so the row does not rely on where the service starts
            // counting.
            service_->invokeAction(marker + 100, QStringLiteral("default"));
        } else if (what == "close then click") {
            service_->close(second, 2);
            service_->invokeAction(second, QStringLiteral("default"));
        } else if (what == "impostor click" || what == "impostor click to us") {
            impostor.invokeAction(second, QStringLiteral("default"), what == "impostor click" ? QString() : us);
            // D-Bus keeps the order of messages from one sender only. Without this wait the
            // marker's click, which comes from another connection, could overtake the impostor's
            // signal and the test would pass too early.
            QVERIFY(impostor.flushTo(us));
        } else if (what == "impostor close then click") {
            impostor.close(second, 2);
            QVERIFY(impostor.flushTo(us));
            service_->invokeAction(second, QStringLiteral("default"));
        }
        // Signals arrive in the order sent, and the impostor's are through before: once the
        // marker's click is handled, all are.
        service_->invokeAction(marker, QStringLiteral("default"));
        QTRY_VERIFY(!handled.isEmpty() && handled.last() == QStringLiteral("MARKER"));
        // Compares the whole list, so a target opened twice, out of order or wrongly fails as well
        // as a missing one.
        QCOMPARE(handled, opened + QStringList{"MARKER"});
        QVERIFY(log.lines.isEmpty());
    }

    // Without an activation handler a click goes to the target opener, as the logic sets it.
    void aClickReachesTheTargetOpener()
    {
        QVERIFY(service_->start());
        Lines log;
        QtDbusNotifier notifier(log, bus_->address());
        QStringList opened;
        // The target comes as a view, which need not end in a zero, so it is copied by its length.
        notifier.setTargetOpener(
            [&](std::string_view target) { opened << QString::fromUtf8(target.data(), qsizetype(target.size())); });
        notifier.notify(u"Attack started", own(u"b"), "ATTACKLOGSPANEL");
        QTRY_COMPARE(service_->calls.size(), 1);
        QVERIFY(settled(notifier));
        service_->invokeAction(service_->calls[0].id, QStringLiteral("default"));
        QTRY_COMPARE(opened, QStringList{"ATTACKLOGSPANEL"});
    }

    // A service that takes the name after ours counts its ids afresh: its click on an id
    // that ours gave us is about some other program's notification.
    void idsOfAServiceThatWentCountNoMore()
    {
        QVERIFY(service_->start());
        Lines log;
        QtDbusNotifier notifier(log, bus_->address());
        QStringList handled;
        notifier.setActivationHandler([&](const std::string& target) { handled << QString::fromStdString(target); });
        notifier.notify(u"Attack started", own(u"b"), "ATTACKLOGSPANEL");
        QTRY_COMPARE(service_->calls.size(), 1);
        QVERIFY(settled(notifier));
        const uint old = service_->calls[0].id;
        const QString us = service_->calls[0].sender;

        service_->stop();
        QTRY_COMPARE(notifier.serviceConnection(), QString());
        FakeNotificationService next(bus_->address());
        QVERIFY(next.start());
        // Sent once to everyone and once to the notifier alone, as either way could reach it. Both
        // leave before this service's marker click, so they also arrive before it.
        next.invokeAction(old, QStringLiteral("default"));
        next.invokeAction(old, QStringLiteral("default"), us);
        notifier.notify(u"Marker", own(u"c"), "MARKER");
        QTRY_COMPARE(next.calls.size(), 1);
        QVERIFY(settled(notifier));
        next.invokeAction(next.calls[0].id, QStringLiteral("default"));
        // Waiting for any entry is enough: a click wrongly counted on the old id would have come
        // first, and the comparison below would find ATTACKLOGSPANEL.
        QTRY_VERIFY(!handled.isEmpty());
        QCOMPARE(handled, QStringList{"MARKER"});
    }

    void noServiceOnTheBus()
    {
        Lines log;
        QtDbusNotifier notifier(log, bus_->address());
        // Three alerts fail but make one line: the outage is reported, not each lost alert.
        for (int i = 0; i < 3; ++i)
            notifier.notify(u"Server offline", own(u"a"), "SERVERSTATUSPANEL");
        QVERIFY(settled(notifier));
        QCOMPARE(log.lines.size(), 1);
        QVERIFY2(
            log.lines.first().startsWith(QStringLiteral("Alerts cannot be shown: ")), qPrintable(log.lines.first()));
        // The name of the bus's error has to be in the line, so that the log tells a missing
        // service from one that refuses.
        QVERIFY2(log.lines.first().contains(QStringLiteral("ServiceUnknown")), qPrintable(log.lines.first()));

        // A service that comes later is used; when it goes, that is one more line.
        QVERIFY(service_->start());
        // An alert that gets through ends the outage, so the next failure is logged again: one
        // line before and one after make the two expected below.
        notifier.notify(u"Server back online", own(u"b"), "SERVERSTATUSPANEL");
        QTRY_COMPARE(service_->calls.size(), 1);
        QVERIFY(settled(notifier));
        service_->stop();
        notifier.notify(u"Server offline", own(u"c"), "SERVERSTATUSPANEL");
        notifier.notify(u"Server offline", own(u"d"), "SERVERSTATUSPANEL");
        QVERIFY(settled(notifier));
        QCOMPARE(log.lines.size(), 2);
        // Still only the alert sent while the service was running; the two after stop() never
        // reached it.
        QCOMPARE(service_->calls.size(), 1);
    }

    void aServiceThatRefuses()
    {
        QVERIFY(service_->start());
        // The service has its name and answers, but with an error, so this failure comes from the
        // service and not from the bus.
        service_->refuse = true;
        Lines log;
        QtDbusNotifier notifier(log, bus_->address());
        notifier.notify(u"Server offline", own(u"a"), "SERVERSTATUSPANEL");
        notifier.notify(u"Server offline", own(u"b"), "SERVERSTATUSPANEL");
        QVERIFY(settled(notifier));
        QCOMPARE(log.lines.size(), 1);
        QVERIFY2(log.lines.first().contains(QStringLiteral("AccessDenied")), qPrintable(log.lines.first()));
        // Refused alerts are not among the recorded calls, so the log is the only trace of them.
        QVERIFY(service_->calls.isEmpty());
    }

    void noBusAtAll()
    {
        // A fresh, empty directory, so no socket can exist at the path below and connecting has to
        // fail.
        QTemporaryDir nowhere;
        Lines log;
        QtDbusNotifier notifier(log, QStringLiteral("unix:path=") + nowhere.filePath(QStringLiteral("no-bus")));
        notifier.notify(u"Server offline", own(u"a"), "SERVERSTATUSPANEL");
        notifier.notify(u"Server offline", own(u"b"), "SERVERSTATUSPANEL");
        // Checked at once, without running the event loop: with no bus, notify() must leave no
        // call waiting for an answer, and its line must already be in the log.
        QCOMPARE(notifier.pendingCalls(), 0);
        QCOMPARE(log.lines.size(), 1);
        QVERIFY2(log.lines.first().startsWith(QStringLiteral("Alerts cannot be shown: no session bus")),
            qPrintable(log.lines.first()));
    }
};

// Runs without a GUI application, so no display is needed, while D-Bus still gets the event loop
// it depends on.
QTEST_GUILESS_MAIN(TestQtNotifier)
#include "tst_qt_notifier.moc"
