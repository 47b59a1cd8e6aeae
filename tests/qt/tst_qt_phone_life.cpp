// The phone's network and sleep as Qt hears them: QNetworkInformation's NetworkManager
// backend and logind's PrepareForSleep, from the stand-ins of both (brimwall-phone-services)
// on a bus of the test's own given as the system bus. First the adapters alone, before the
// stand-ins come and then in each state NetworkManager can be in; then the same signals sent by a program that owns
// neither name; then the real dashboard against an in-process HTTPS stand-in of both services, its network taken away,
// behind a sign-in page, given back, and a sleep and wake, each state saved under the build directory's screenshots/.
// Nothing of the machine's own buses is touched.
#include <QQuickItem>
#include <QQuickStyle>
#include <QtTest>

#include "Replies.h"
#include "TestPlatform.h"
#include "dashboard/ServerStatus.h"
#include "qt/services/QtConnectivity.h"
#include "qt/services/QtHttpClient.h"
#include "qt/services/QtSleepWatch.h"
#include "support/AppStage.h"
#include "support/PhoneServicesProcess.h"
#include "support/PrivateBus.h"
#include "support/QuickInput.h"
#include "support/TestHttpsServer.h"

#include <brimwall/BuildSettings.h>

#include <map>
#include <memory>

using namespace brimwall;
using namespace brimwall::qt;
using namespace brimwall::testing;

namespace {

const QString storedAddress = QStringLiteral("127.0.0.1:25565");

QUrl buildUrl(std::string_view url) { return QUrl(QString::fromUtf8(url.data(), qsizetype(url.size()))); }

struct NetworkTold : ConnectivityListener {
    void networkChanged(const NetworkStatus& status) override { told.push_back(status); }
    std::vector<NetworkStatus> told;
};

struct SleepTold : SleepListener {
    void goingToSleep() override { told << QStringLiteral("sleep"); }
    void wokeUp() override { told << QStringLiteral("wake"); }
    QStringList told;
};

QString describe(const NetworkStatus& s)
{
    return QStringLiteral("%1 %2%3").arg(QLatin1String(stateName(s.state).data()),
        QLatin1String(mediumName(s.medium).data()), s.metered ? QStringLiteral(" metered") : QString());
}

} // namespace

class TestQtPhoneLife : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateBus> bus_;
    std::unique_ptr<PhoneServicesProcess> phone_;
    // Each case's own adapter, watching from its start; the services' process is shared
    // (NetworkManager is loaded once a process) and put back to its first state for each.
    std::unique_ptr<QtConnectivity> connectivity_;
    std::unique_ptr<NetworkTold> network_;
    RecordingLog adapterLog_;
    std::unique_ptr<TestCa> ca_;
    std::map<quint16, std::unique_ptr<TestHttpsServer>> servers_;
    // What the status service does: "online", "closed" (no reply: the phone has no way
    // there), "silent" (the request waits, as on a network that just came back).
    QString status_ = QStringLiteral("online");
    int statusRequests_ = 0;

    HttpReply serve(const HttpRequest& r)
    {
        const QByteArray backend = buildUrl(build::backendBaseUrl).path().toUtf8();
        const QByteArray status = buildUrl(build::statusServiceBaseUrl).path().toUtf8();
        if (r.method == "POST" && r.target == backend + "getalldata.php")
            return HttpReply::text(statsReply.toUtf8(), "application/json");
        if (r.method == "GET" && r.target.startsWith(status) && r.target.endsWith("/full/json")) {
            ++statusRequests_;
            HttpReply none;
            if (status_ == "closed") {
                none.mode = HttpReply::Mode::CloseAtOnce;
                return none;
            }
            if (status_ == "silent") {
                none.mode = HttpReply::Mode::Silent;
                return none;
            }
            return HttpReply::text(R"({"online":true,"version":"Brimwall Proxy 1.20","onlinePlayers":12,)"
                                   R"("maxPlayers":100,"players":{"online":12,"max":100}})",
                "application/json; charset=utf-8");
        }
        return HttpReply::text("not here", "text/plain", 404);
    }

    void send(const QString& command) { QVERIFY2(phone_->send(command), qPrintable(phone_->error())); }

    // The services on the bus as they start: online on Wi-Fi, not metered, awake.
    void startPhone()
    {
        if (!phone_) {
            phone_ = std::make_unique<PhoneServicesProcess>(bus_->address());
            QVERIFY2(phone_->isRunning(), qPrintable(phone_->error()));
            return;
        }
        for (const char* command : {"network online", "metered no", "medium wifi"}) {
            send(QLatin1String(command));
            if (QTest::currentTestFailed())
                return;
        }
    }

    // An adapter of the case's own, as the app makes one, once the services are there.
    void watchNetwork()
    {
        connectivity_ = std::make_unique<QtConnectivity>(adapterLog_);
        network_ = std::make_unique<NetworkTold>();
        connectivity_->addListener(*network_);
    }

    static QString stateOf(AppStage& app, const char* name)
    {
        QObject* o = app.find(name);
        return o ? o->property("state").toString() : QStringLiteral("<no %1>").arg(QLatin1String(name));
    }
    static QQuickItem* item(AppStage& app, const char* name) { return qobject_cast<QQuickItem*>(app.find(name)); }
    static void shoot(AppStage& app, const QString& name)
    {
        QTest::qWait(400); // the picture, once what changed has been drawn
        const QString path = saveScreenshot(app.window, name);
        QVERIFY2(!path.isEmpty(), qPrintable(name));
        qInfo().noquote() << "screenshot:" << path;
    }

private slots:
    void initTestCase()
    {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        bus_ = std::make_unique<PrivateBus>();
        QVERIFY2(bus_->isRunning(), qPrintable(bus_->error()));
        // Before anything asks for the system bus: Qt connects to it once per process.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus_->address().toUtf8());
    }

    void init()
    {
        adapterLog_.lines.clear();
        if (QTest::currentTestFunction() == QByteArrayLiteral("aNetworkManagerThatComesLater"))
            return; // it watches before the services come
        startPhone();
        if (QTest::currentTestFailed())
            return;
        watchNetwork();
        QTRY_COMPARE(describe(connectivity_->status()), QStringLiteral("online wifi"));
        // A change heard both ways: what the services were told before it has come in too,
        // so the case starts from their state and not from a reading of the last one.
        send(QStringLiteral("metered yes"));
        QTRY_COMPARE(describe(connectivity_->status()), QStringLiteral("online wifi metered"));
        send(QStringLiteral("metered no"));
        QTRY_COMPARE(describe(connectivity_->status()), QStringLiteral("online wifi"));
    }

    void cleanup()
    {
        if (connectivity_)
            connectivity_->removeListener(*network_);
        connectivity_.reset();
        network_.reset();
    }

    // Watched before NetworkManager is on the bus: unknown, said once, then what it says
    // as soon as it comes.
    void aNetworkManagerThatComesLater()
    {
        if (phone_)
            QSKIP("NetworkManager was already watched in this process: run this case first or alone");
        watchNetwork();
        QCOMPARE(describe(connectivity_->status()), QStringLiteral("unknown unknown"));
        QCOMPARE(adapterLog_.qlines(),
            QStringList{"Phone network: no network service to ask; the network counts as unknown"});
        adapterLog_.lines.clear();
        startPhone();
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE(describe(connectivity_->status()), QStringLiteral("online wifi"));
    }

    // NetworkManager's states as the dashboard takes them: local only is no network, a
    // portal wants a sign-in, a site without a portal may reach the services, connecting
    // and asleep cannot tell. The medium is the primary connection's device's.
    void theAdapterFollowsNetworkManager_data()
    {
        // From the first state, the changes that lead to the row's.
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("status");
        const QStringList mobile{"medium cellular", "metered yes"};
        const QStringList ethernet{"metered yes", "network asleep", "medium ethernet"};
        QTest::newRow("at the start") << QStringList() << "online wifi";
        QTest::newRow("mobile data") << QStringList{"medium cellular"} << "online cellular";
        QTest::newRow("metered") << mobile << "online cellular metered";
        QTest::newRow("no network") << mobile + QStringList{"network none"} << "none cellular metered";
        QTest::newRow("the phone's own link only") << mobile + QStringList{"network local"} << "none cellular metered";
        QTest::newRow("a captive portal") << mobile + QStringList{"network portal"} << "signIn cellular metered";
        QTest::newRow("a site without the internet, no portal")
            << mobile + QStringList{"network portal", "network limited"} << "online cellular metered";
        QTest::newRow("connecting") << mobile + QStringList{"network none", "network connecting"}
                                    << "unknown cellular metered";
        QTest::newRow("NetworkManager asleep") << mobile + QStringList{"network asleep"} << "unknown cellular metered";
        QTest::newRow("ethernet") << ethernet << "unknown ethernet metered";
        QTest::newRow("not metered") << ethernet + QStringList{"metered no"} << "unknown ethernet";
        QTest::newRow("online again") << ethernet + QStringList{"metered no", "network online"} << "online ethernet";
    }
    void theAdapterFollowsNetworkManager()
    {
        QFETCH(QStringList, commands);
        QFETCH(QString, status);
        for (const QString& command : commands) {
            send(command);
            if (QTest::currentTestFailed())
                return;
        }
        QTRY_COMPARE(describe(connectivity_->status()), status);
        // Each change told as it came, the last one being what it says now.
        QVERIFY(!network_->told.empty());
        QCOMPARE(describe(network_->told.back()), status);
        QVERIFY(adapterLog_.lines.empty());
    }

    // Any program on the bus can send NetworkManager's and logind's signals; only those of
    // the names' owners count.
    void signalsFromAnotherProgramAreIgnored()
    {
        send(QStringLiteral("medium ethernet"));
        QTRY_COMPARE(describe(connectivity_->status()), QStringLiteral("online ethernet"));
        network_->told.clear(); // what the adapter heard before: not the other program's
        send(QStringLiteral("hostile network none"));
        // A change of the owner's after it: once it is in, the other one was seen before.
        send(QStringLiteral("metered yes"));
        QTRY_COMPARE(describe(connectivity_->status()), QStringLiteral("online ethernet metered"));
        for (const NetworkStatus& s : network_->told)
            QVERIFY2(s.state != NetworkState::none || s.medium != NetworkMedium::ethernet, qPrintable(describe(s)));

        QtSleepWatch sleep(adapterLog_);
        SleepTold told;
        sleep.addListener(told);
        send(QStringLiteral("sleep"));
        QTRY_COMPARE(told.told, QStringList{"sleep"});
        send(QStringLiteral("hostile wake"));
        send(QStringLiteral("hostile sleep"));
        send(QStringLiteral("wake"));
        QTRY_COMPARE(told.told, (QStringList{"sleep", "wake"}));
        sleep.removeListener(told);
        send(QStringLiteral("metered no"));
        QTRY_COMPARE(describe(connectivity_->status()), QStringLiteral("online ethernet"));
    }

    // The real dashboard: no network says so and nothing of the server, a sign-in page
    // too; the network back brings a refresh at once (no tick of the loop comes: its steps
    // are on virtual time); a wake shows the figures' age until the first refresh answers.
    void theDashboardFollowsThePhone()
    {
        ca_ = std::make_unique<TestCa>();
        QVERIFY2(ca_->ok(), qPrintable(ca_->error()));
        if (const QString why
            = serveBuildTimeServices(*ca_, servers_, [this](const HttpRequest& r) { return serve(r); });
            !why.isEmpty())
            QSKIP(qPrintable(why));

        RecordingLog timeLog;
        VirtualTime time(timeLog);
        QtConnectivity network(adapterLog_);
        QtSleepWatch sleep(adapterLog_);
        auto app = std::make_unique<AppStage>(std::make_unique<QtHttpClient>(ca_->caPem()));
        app->runners = &time;
        app->connectivity = &network;
        app->sleep = &sleep;
        app->store.set("serverip", storedAddress.toStdU16String());
        QVERIFY(app->start("MainMenu") && app->waitForScene("MainMenu"));
        QTRY_COMPARE(stateOf(*app, "FreshnessState"), QStringLiteral("fresh"));
        QTRY_VERIFY(app->text("FreshnessLine").startsWith(QStringLiteral("Figures from ")));
        // Watched once the first frame is on show.
        QTRY_COMPARE(network.status().state, NetworkState::online);

        // No network: the services cannot be reached, and the screen blames no one else.
        status_ = QStringLiteral("closed");
        send(QStringLiteral("network none"));
        QTRY_COMPARE(stateOf(*app, "FreshnessState"), QStringLiteral("noNetwork"));
        QCOMPARE(app->text("FreshnessPill"), QStringLiteral("No network"));
        QVERIFY2(app->text("FreshnessLine").startsWith(QStringLiteral("No network since ")),
            qPrintable(app->text("FreshnessLine")));
        const QRegularExpression known(QStringLiteral("^Online at \\d\\d:\\d\\d:\\d\\d$"));
        QVERIFY2(known.match(app->text("FreshnessKnown")).hasMatch(), qPrintable(app->text("FreshnessKnown")));
        QVERIFY(item(*app, "FreshnessKnown")->isVisible()); // on the Home card, in place of "Server online"
        QCOMPARE(item(*app, "FreshnessPill")->property("color").value<QColor>(), QColor("#97AC9E"));
        // A tick's refresh fails on the phone: no "No answer".
        const int before = statusRequests_;
        time.advance(5);
        QTRY_VERIFY(statusRequests_ > before);
        QTRY_VERIFY(app->logLines.count(QStringLiteral("Text is ")) > 0);
        QCOMPARE(stateOf(*app, "FreshnessState"), QStringLiteral("noNetwork"));
        QCOMPARE(app->text("ServerStatusText"), QStringLiteral("Online")); // the label keeps what it showed
        shoot(*app, QStringLiteral("dashboard-no-network"));
        // The Server Status panel says the same: its label kept, muted, the last known state beside it.
        ServerStatus* dashboard = app->component<ServerStatus>();
        QVERIFY(dashboard && dashboard->openPanel("SERVERSTATUSPANEL"));
        QTRY_VERIFY(item(*app, "ServerStatusText") && item(*app, "ServerStatusText")->isVisible());
        QCOMPARE(item(*app, "ServerStatusText")->property("color").value<QColor>(), QColor("#97AC9E"));
        shoot(*app, QStringLiteral("server-status-no-network"));
        QVERIFY(dashboard->openPanel("HOMEPANEL"));

        send(QStringLiteral("network portal"));
        QTRY_COMPARE(stateOf(*app, "FreshnessState"), QStringLiteral("signIn"));
        QCOMPARE(app->text("FreshnessPill"), QStringLiteral("Network needs sign-in"));
        QVERIFY2(app->text("FreshnessLine").startsWith(QStringLiteral("Sign-in needed since ")),
            qPrintable(app->text("FreshnessLine")));
        shoot(*app, QStringLiteral("dashboard-sign-in"));

        // Back by NetworkManager's way, connecting and then up: a refresh at once at each,
        // with no tick of the loop; the second is the one after the network's arrival.
        send(QStringLiteral("network none"));
        QTRY_COMPARE(stateOf(*app, "FreshnessState"), QStringLiteral("noNetwork"));
        status_ = QStringLiteral("online");
        const int beforeReturn = statusRequests_;
        send(QStringLiteral("network connecting"));
        QTRY_COMPARE(statusRequests_, beforeReturn + 1);
        QTRY_COMPARE(stateOf(*app, "FreshnessState"), QStringLiteral("fresh"));
        send(QStringLiteral("network online"));
        QTRY_COMPARE(statusRequests_, beforeReturn + 2);
        QTRY_COMPARE(stateOf(*app, "FreshnessState"), QStringLiteral("fresh"));
        QTRY_VERIFY(app->text("FreshnessLine").startsWith(QStringLiteral("Figures from ")));
        QVERIFY(!item(*app, "FreshnessKnown")->isVisible());

        // Asleep and awake: checking, with the figures' age, until a refresh answers.
        status_ = QStringLiteral("silent");
        send(QStringLiteral("sleep"));
        send(QStringLiteral("wake"));
        // The network's return can still be checking when the wake comes: wait for the wake's own line.
        QTRY_VERIFY2(
            app->text("FreshnessLine").startsWith(QStringLiteral("Woke at ")), qPrintable(app->text("FreshnessLine")));
        QCOMPARE(stateOf(*app, "FreshnessState"), QStringLiteral("checking"));
        QCOMPARE(app->text("FreshnessPill"), QStringLiteral("Checking"));
        QVERIFY2(app->text("FreshnessLine").endsWith(QStringLiteral(" old")), qPrintable(app->text("FreshnessLine")));
        QVERIFY2(known.match(app->text("FreshnessKnown")).hasMatch(), qPrintable(app->text("FreshnessKnown")));
        QTRY_COMPARE(statusRequests_, beforeReturn + 3); // the refresh at once after the wake
        shoot(*app, QStringLiteral("dashboard-after-wake"));
        QCOMPARE(app->logLines.filter(QStringLiteral("Phone: asleep from ")).size(), 1);
        app.reset();
    }
};

QTEST_MAIN(TestQtPhoneLife)
#include "tst_qt_phone_life.moc"
