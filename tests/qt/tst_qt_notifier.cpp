// Notifications over D-Bus: the real adapter on a private session bus, against a
// notification service of the test's own. What Notify carries, where a click goes, and
// what happens without a service or a bus: the app runs on and says so once an outage.
#include <QtTest>

#include "qt/services/QtDbusNotifier.h"
#include "support/FakeNotificationService.h"
#include "support/PrivateBus.h"

#include <memory>

using namespace brimwall;
using namespace brimwall::qt;
using namespace brimwall::testing;

namespace {

class Lines : public DebugLog {
public:
    using DebugLog::write;
    void write(const OptText& line) override { lines << QString::fromStdU16String(line.value_or(u"Null")); }
    QStringList lines;
};

} // namespace

class TestQtNotifier : public QObject {
    Q_OBJECT
    std::unique_ptr<PrivateBus> bus_;
    std::unique_ptr<FakeNotificationService> service_;

    // Waits until every Notify sent has had its answer.
    static bool settled(const QtDbusNotifier& notifier)
    {
        return QTest::qWaitFor([&] { return notifier.pendingCalls() == 0; }, 15000);
    }

private slots:
    void initTestCase()
    {
        bus_ = std::make_unique<PrivateBus>();
        QVERIFY2(bus_->isRunning(), qPrintable(bus_->error()));
    }

    void init()
    {
        service_ = std::make_unique<FakeNotificationService>(bus_->address());
        QVERIFY(service_->isConnected());
    }
    void cleanup() { service_.reset(); }

    void notifyCarriesTheAlert()
    {
        QVERIFY(service_->start());
        Lines log;
        QtDbusNotifier notifier(log, bus_->address());
        notifier.notify(u"Server offline", u"1.2.3.4:25565 went offline at 03:04:07 UTC.", "SERVERSTATUSPANEL");
        QTRY_COMPARE(service_->calls.size(), 1);
        const auto& call = service_->calls.first();
        QCOMPARE(call.appName, QStringLiteral("Brimwall"));
        QCOMPARE(call.appIcon, QStringLiteral("org.brimwall.Operator"));
        QCOMPARE(call.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("org.brimwall.Operator"));
        QCOMPARE(call.replacesId, 0u);
        QCOMPARE(call.summary, QStringLiteral("Server offline"));
        QCOMPARE(call.body, QStringLiteral("1.2.3.4:25565 went offline at 03:04:07 UTC."));
        // Actions come as key, label pairs: "default" is the click on the notification itself.
        QCOMPARE(call.actions.size(), 2);
        QCOMPARE(call.actions.first(), QStringLiteral("default"));
        QCOMPARE(call.expireTimeout, -1);
        QVERIFY(settled(notifier));
        QVERIFY(log.lines.isEmpty());
    }

    void clicks_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("a click on the second") << "click second" << QStringList{"ATTACKLOGSPANEL"};
        QTest::newRow("a click on each") << "click both" << QStringList{"ATTACKLOGSPANEL", "SERVERSTATUSPANEL"};
        QTest::newRow("clicked twice opens once") << "click second twice" << QStringList{"ATTACKLOGSPANEL"};
        QTest::newRow("another action") << "other action" << QStringList{};
        QTest::newRow("someone else's notification") << "unknown id" << QStringList{};
        QTest::newRow("closed before the click") << "close then click" << QStringList{};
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
        notifier.notify(u"Server offline", u"a", "SERVERSTATUSPANEL");
        notifier.notify(u"Attack started", u"b", "ATTACKLOGSPANEL");
        notifier.notify(u"Marker", u"c", "MARKER");
        QTRY_COMPARE(service_->calls.size(), 3);
        QVERIFY(settled(notifier));
        const uint first = service_->calls[0].id;
        const uint second = service_->calls[1].id;
        const uint marker = service_->calls[2].id;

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
            service_->invokeAction(marker + 100, QStringLiteral("default"));
        } else if (what == "close then click") {
            service_->close(second, 2);
            service_->invokeAction(second, QStringLiteral("default"));
        }
        // Signals arrive in the order sent: once the marker's click is handled, all are.
        service_->invokeAction(marker, QStringLiteral("default"));
        QTRY_VERIFY(!handled.isEmpty() && handled.last() == QStringLiteral("MARKER"));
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
        notifier.setTargetOpener(
            [&](std::string_view target) { opened << QString::fromUtf8(target.data(), qsizetype(target.size())); });
        notifier.notify(u"Attack started", u"b", "ATTACKLOGSPANEL");
        QTRY_COMPARE(service_->calls.size(), 1);
        QVERIFY(settled(notifier));
        service_->invokeAction(service_->calls[0].id, QStringLiteral("default"));
        QTRY_COMPARE(opened, QStringList{"ATTACKLOGSPANEL"});
    }

    void noServiceOnTheBus()
    {
        Lines log;
        QtDbusNotifier notifier(log, bus_->address());
        for (int i = 0; i < 3; ++i)
            notifier.notify(u"Server offline", u"a", "SERVERSTATUSPANEL");
        QVERIFY(settled(notifier));
        QCOMPARE(log.lines.size(), 1);
        QVERIFY2(
            log.lines.first().startsWith(QStringLiteral("Alerts cannot be shown: ")), qPrintable(log.lines.first()));
        QVERIFY2(log.lines.first().contains(QStringLiteral("ServiceUnknown")), qPrintable(log.lines.first()));

        // A service that comes later is used; when it goes, that is one more line.
        QVERIFY(service_->start());
        notifier.notify(u"Server back online", u"b", "SERVERSTATUSPANEL");
        QTRY_COMPARE(service_->calls.size(), 1);
        QVERIFY(settled(notifier));
        service_->stop();
        notifier.notify(u"Server offline", u"c", "SERVERSTATUSPANEL");
        notifier.notify(u"Server offline", u"d", "SERVERSTATUSPANEL");
        QVERIFY(settled(notifier));
        QCOMPARE(log.lines.size(), 2);
        QCOMPARE(service_->calls.size(), 1);
    }

    void aServiceThatRefuses()
    {
        QVERIFY(service_->start());
        service_->refuse = true;
        Lines log;
        QtDbusNotifier notifier(log, bus_->address());
        notifier.notify(u"Server offline", u"a", "SERVERSTATUSPANEL");
        notifier.notify(u"Server offline", u"b", "SERVERSTATUSPANEL");
        QVERIFY(settled(notifier));
        QCOMPARE(log.lines.size(), 1);
        QVERIFY2(log.lines.first().contains(QStringLiteral("AccessDenied")), qPrintable(log.lines.first()));
        QVERIFY(service_->calls.isEmpty());
    }

    void noBusAtAll()
    {
        QTemporaryDir nowhere;
        Lines log;
        QtDbusNotifier notifier(log, QStringLiteral("unix:path=") + nowhere.filePath(QStringLiteral("no-bus")));
        notifier.notify(u"Server offline", u"a", "SERVERSTATUSPANEL");
        notifier.notify(u"Server offline", u"b", "SERVERSTATUSPANEL");
        QCOMPARE(notifier.pendingCalls(), 0);
        QCOMPARE(log.lines.size(), 1);
        QVERIFY2(log.lines.first().startsWith(QStringLiteral("Alerts cannot be shown: no session bus")),
            qPrintable(log.lines.first()));
    }
};

QTEST_GUILESS_MAIN(TestQtNotifier)
#include "tst_qt_notifier.moc"
