// End to end: the real stand-in (HTTPS at the app's build-time address, the build's dev
// certificates) and a real game server as processes, a database made with the stand-in's
// own commands, and the real app, in-process (AppShell, offscreen, real input) or as the
// autopilot process.
#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "Processes.h"
#include "app/AppShell.h"
#include "qt/scene/QmlDeferredPart.h"
#include "qt/services/AppLocations.h"
#include "support/FakeNotificationService.h"
#include "support/PhoneServicesProcess.h"
#include "support/PrivateBus.h"
#include "support/QuickInput.h"

#include <brimwall/BuildSettings.h>

#include <memory>
#include <utility>
#include <vector>

using namespace brimwall;
using namespace brimwall::e2e;
using namespace brimwall::testing;

namespace {

// The app's own log (Qt info messages), kept for the checks and off the test output.
QStringList appLog;
QtMessageHandler previousHandler = nullptr;
void keepAppLog(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtInfoMsg)
        appLog << message;
    else if (previousHandler)
        previousHandler(type, context, message);
}

const QString listen = QStringLiteral("127.0.0.1:8443");
const QString certDir = QStringLiteral(BRIMWALL_DEV_CERTS);
const QString otherServer = QStringLiteral("127.0.0.1:2"); // registered, never pinged
const QString incorrect = QStringLiteral("The introduced data is incorrect!");

// What the database holds (see init()) and the figures the backend computes from it.
const std::vector<std::pair<const char*, QString>> expectedStats{
    {"servblacklistedips", "1234"},
    {"servwhitelistedips", "56"},
    {"servlicencecode", "BW-E2E-A1"},
    {"globalblacklistedips", "5555"},
    {"globalwhitelistedips", "63"},
    {"serversusingbrimwall", "2"},
    {"topblacklistsize", "4321"},
    {"topwhitelistsize", "56"},
};

QString urlOf(std::string_view url) { return QString::fromUtf8(url.data(), qsizetype(url.size())); }

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateBus> bus_; // the session bus of the app and its children
    std::unique_ptr<FakeNotificationService> notifications_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Child> game_;
    std::unique_ptr<Child> standin_;
    std::unique_ptr<AppShell> app_;
    QString address_;  // the game server's, registered with password_
    QString password_; // with characters the form must encode, and one without a key

    QString path(const QString& name) const { return dir_->filePath(name); }
    QString config() const { return path(QStringLiteral("config")); }
    // Where the app keeps its settings under XDG_CONFIG_HOME.
    QString settingsFile() const { return qt::AppLocations::settingsFileUnder(config()); }
    QString storedAddress() const
    {
        return QFile::exists(settingsFile()) && qt::QtSettingsStore(settingsFile()).hasKey("serverip")
            ? QString::fromStdU16String(qt::QtSettingsStore(settingsFile()).get("serverip"))
            : QStringLiteral("<none>");
    }

    QProcessEnvironment childEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config());
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    // False if it could not start; *taken: because another program held the address.
    bool startStandinHere(int busyWaitMs, bool* taken)
    {
        QString error;
        standin_ = startStandin(path(QStringLiteral("standin.db")), listen, certDir, busyWaitMs, &error, taken);
        if (!standin_ && !*taken)
            qWarning("%s", qPrintable(error));
        return bool(standin_);
    }

    void setCounts(const QString& address, int blacklisted, int whitelisted)
    {
        QString error;
        QVERIFY2(
            runStandin({QStringLiteral("set-counts"), QStringLiteral("--db"), path(QStringLiteral("standin.db")),
                           QStringLiteral("--address"), address, QStringLiteral("--blacklisted"),
                           QString::number(blacklisted), QStringLiteral("--whitelisted"), QString::number(whitelisted)},
                {}, &error),
            qPrintable(error));
    }

    void addServer(const QString& address, const QString& password, const QString& licence)
    {
        QString error;
        QVERIFY2(runStandin({QStringLiteral("add-server"), QStringLiteral("--db"), path(QStringLiteral("standin.db")),
                                QStringLiteral("--address"), address, QStringLiteral("--licence"), licence},
                     password.toUtf8() + '\n', &error),
            qPrintable(error));
    }

    // The app as a person starts it; with an address stored it opens the dashboard.
    bool startApp(bool withStoredAddress)
    {
        if (withStoredAddress)
            qt::QtSettingsStore(settingsFile()).set("serverip", address_.toStdU16String());
        app_ = std::make_unique<AppShell>();
        return app_->start("Connect") && QTest::qWaitForWindowExposed(app_->window());
    }

    bool showing(const char* scene) const
    {
        return app_->scenes().currentScene() == QLatin1String(scene) && !app_->scenes().isLoading();
    }

    // An item of a deferred part not made yet (a hidden panel) is looked up once that part
    // is made, hidden as it is: what is read is what it shows.
    QQuickItem* item(const char* name) const
    {
        QQuickItem* root = app_->scenes().currentItem();
        if (!root)
            return nullptr;
        if (auto* found = root->findChild<QQuickItem*>(QLatin1String(name)))
            return found;
        for (qt::QmlDeferredPart* part : root->findChildren<qt::QmlDeferredPart*>())
            if (!part->item() && part->names().contains(QLatin1String(name)))
                part->make();
        return root->findChild<QQuickItem*>(QLatin1String(name));
    }

    QString text(const char* name) const
    {
        const QQuickItem* i = item(name);
        return i ? i->property("text").toString() : QStringLiteral("<no %1>").arg(QLatin1String(name));
    }

    void type(const char* field, const QString& value)
    {
        QQuickItem* input = item(field);
        QVERIFY(input);
        clickItem(app_->window(), input);
        QTRY_VERIFY(input->hasActiveFocus());
        typeText(app_->window(), value);
        QVERIFY2(input->property("text").toString() == value, field); // never shown: it may be the password
    }

    void pressConnect()
    {
        QQuickItem* button = nullptr;
        QTRY_VERIFY((button = buttonFor(app_->scenes().currentItem(), {QStringLiteral("OnClickRedeem")})));
        QVERIFY(waitUntilSettled(app_->window(), button));
        clickItem(app_->window(), button);
    }

    void connectWith(const QString& address, const QString& password)
    {
        QTRY_VERIFY_WITH_TIMEOUT(showing("Connect"), 15000);
        type("ipinput", address);
        type("input", password);
        pressConnect();
    }

    // The game server back at its address, after stop().
    void restartGameServer()
    {
        QString address, error;
        game_ = startGameServer(&address, &error, address_);
        QVERIFY2(game_, qPrintable(error));
        QCOMPARE(address, address_);
    }

    // Until the bar names a newer refresh's figures than it does now.
    void waitForNextFigures()
    {
        const QString bar = text("ServerIPDownBar");
        QTRY_VERIFY_WITH_TIMEOUT(text("ServerIPDownBar") != bar, 15000);
    }

    // The state the app set on the freshness pill: "unknown", "fresh", "offline", "noAnswer".
    QString freshness() const
    {
        QQuickItem* root = app_->scenes().currentItem();
        QObject* view = root ? root->findChild<QObject*>(QStringLiteral("FreshnessState")) : nullptr;
        return view ? view->property("state").toString() : QStringLiteral("<no FreshnessState>");
    }

    QStringList alertsNotShown() const { return appLog.filter(QStringLiteral("Alerts cannot be shown")); }

    void waitForFigures()
    {
        QTRY_VERIFY_WITH_TIMEOUT(showing("MainMenu"), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(text("ServerStatusText"), QStringLiteral("Online"), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(text("servblacklistedips"), QStringLiteral("1234"), 15000);
    }

    // The typed password reached none of the logs: the app's, the stand-in's, the autopilot's.
    void checkNotLogged(const QString& typed, const QStringList& more = {})
    {
        const QStringList all = QStringList(appLog) << standin_->out() << standin_->err() << more;
        for (const QString& text : all)
            QVERIFY2(!text.contains(typed), "the password is in a log");
    }

    // The password goes on its stdin, as a line.
    std::unique_ptr<Child> autopilot(const QStringList& arguments, const QString& password = {})
    {
        auto pilot = std::make_unique<Child>(QStringLiteral(BRIMWALL_AUTOPILOT));
        if (!pilot->start(arguments, childEnvironment(), password.isEmpty() ? QByteArray() : password.toUtf8() + '\n'))
            return nullptr;
        return pilot;
    }

private slots:
    void initTestCase()
    {
        if (build::extraCaPem.empty())
            QSKIP("built without BRIMWALL_EXTRA_CA_FILE, so the app trusts no local stand-in: configure with "
                  "-DBRIMWALL_EXTRA_CA_FILE=<build>/dev-certs/ca.pem after scripts/make-dev-certs <build>/dev-certs "
                  "(scripts/test does both)");
        QFile ca(certDir + QStringLiteral("/ca.pem"));
        if (!ca.open(QIODevice::ReadOnly) || !QFile::exists(certDir + QStringLiteral("/server.key")))
            QSKIP(qPrintable(
                QStringLiteral("no dev certificates in %1 (scripts/make-dev-certs makes them)").arg(certDir)));
        if (ca.readAll() != QByteArray(build::extraCaPem.data(), qsizetype(build::extraCaPem.size())))
            QSKIP(qPrintable(
                QStringLiteral("the build embeds another CA than %1/ca.pem; reconfigure with it").arg(certDir)));
        for (std::string_view base : {build::backendBaseUrl, build::statusServiceBaseUrl})
            if (!urlOf(base).startsWith(QStringLiteral("https://") + listen + QLatin1Char('/')))
                QSKIP(qPrintable(QStringLiteral("the build's service address %1 is not %2").arg(urlOf(base), listen)));

        QQuickStyle::setStyle(QStringLiteral("Basic"));
        previousHandler = qInstallMessageHandler(keepAppLog);

        // Alerts go to a bus of the test's own, never to the desktop of whoever runs it, and
        // the phone's network and sleep are asked of the same bus, never of the machine's
        // NetworkManager: without the stand-ins on it, nothing can tell them.
        bus_ = std::make_unique<PrivateBus>();
        QVERIFY2(bus_->isRunning(), qPrintable(bus_->error()));
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus_->address().toUtf8());
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus_->address().toUtf8());
    }

    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }

    // Each case gets its own database, game server, stand-in and settings folder.
    void init()
    {
        appLog.clear();
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        QVERIFY(QDir().mkpath(config()));
        QVERIFY(QDir().mkpath(path(QStringLiteral("runtime"))));
        QFile::setPermissions(
            path(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Read each time the settings file is looked up, so it is in force for the app here.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(path(QStringLiteral("data"))));

        QString error;
        game_ = startGameServer(&address_, &error);
        QVERIFY2(game_, qPrintable(error));
        password_
            = QStringLiteral("pa ss&w=rd%1é").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        addServer(address_, password_, QStringLiteral("BW-E2E-A1"));
        setCounts(address_, 1234, 56);
        addServer(otherServer, QStringLiteral("another password"), QStringLiteral("BW-E2E-B2"));
        setCounts(otherServer, 4321, 7);
        // Another tree's test run may hold the port for a while.
        bool taken = false;
        if (!startStandinHere(90000, &taken)) {
            if (taken)
                QSKIP(qPrintable(QStringLiteral("%1 stayed taken by another program").arg(listen)));
            QFAIL("the stand-in did not start");
        }
    }

    void cleanup()
    {
        app_.reset(); // before the services it talks to
        notifications_.reset();
        standin_.reset();
        game_.reset();
        dir_.reset();
    }

    void correctPasswordShowsTheServersFigures()
    {
        QVERIFY(startApp(false));
        connectWith(address_, password_);
        waitForFigures();
        QCOMPARE(text("BungeeVersionText"), QStringLiteral("Brimwall Proxy 1.21.4"));
        QCOMPARE(text("OnlinePlayersText"), QStringLiteral("7 / 50"));
        for (const auto& [label, value] : expectedStats)
            QCOMPARE(text(label), value);
        QCOMPARE(text("ServerIPText"), address_);
        QCOMPARE(storedAddress(), address_);
        checkNotLogged(password_);
    }

    void aRefusedPairStaysOnTheConnectionScreen_data()
    {
        QTest::addColumn<bool>("registeredAddress");
        QTest::addColumn<QString>("passwordPrefix");
        QTest::newRow("wrong password") << true << "x";
        QTest::newRow("unregistered address") << false << "";
    }
    void aRefusedPairStaysOnTheConnectionScreen()
    {
        QFETCH(bool, registeredAddress);
        QFETCH(QString, passwordPrefix);
        QVERIFY(startApp(false));
        const QString typed = passwordPrefix + password_;
        connectWith(registeredAddress ? address_ : QStringLiteral("127.0.0.1:3"), typed);
        QTRY_COMPARE_WITH_TIMEOUT(text("StatusText"), incorrect, 15000);
        QVERIFY(showing("Connect"));
        QCOMPARE(storedAddress(), QStringLiteral("<none>"));
        checkNotLogged(typed);
    }

    void aStoppedGameServerShowsOffline()
    {
        QVERIFY(startApp(true));
        waitForFigures();
        game_->stop();
        // The status service keeps a result for 5 s and the app asks every 5 s.
        QTRY_COMPARE_WITH_TIMEOUT(text("ServerStatusText"), QStringLiteral("Offline"), 16000);
        QCOMPARE(text("BungeeVersionText"), QStringLiteral("Server is Offline!"));
        QCOMPARE(text("OnlinePlayersText"), QStringLiteral("Server is Offline!"));
        QCOMPARE(text("servblacklistedips"), QStringLiteral("1234")); // the backend still answers
        // The services answered: the figures are current, and the server is down (the state
        // comes as the refresh ends, after the statistics).
        QTRY_COMPARE(freshness(), QStringLiteral("offline"));
        QCOMPARE(text("FreshnessPill"), QStringLiteral("Offline"));
    }

    // One alert when the game server stops, one when it is back, none for the refreshes
    // between or after; a click on an alert opens its panel.
    void anAlertForEachChangeOfTheServer()
    {
        notifications_ = std::make_unique<FakeNotificationService>(bus_->address());
        // As the big desktops' services answer: the body is read as markup.
        notifications_->capabilities << QStringLiteral("body-markup") << QStringLiteral("body-hyperlinks");
        QVERIFY(notifications_->start());
        QVERIFY(startApp(true));
        waitForFigures();
        waitForNextFigures();
        QCOMPARE(notifications_->calls.size(), 0); // the first refreshes raise nothing

        game_->stop();
        QTRY_COMPARE_WITH_TIMEOUT(notifications_->calls.size(), 1, 25000);
        const auto offline = notifications_->calls[0];
        QCOMPARE(offline.appName, QStringLiteral("Brimwall"));
        QCOMPARE(offline.summary, QStringLiteral("Server offline"));
        QVERIFY2(offline.body.startsWith(address_ + QStringLiteral(" went offline at ")), qPrintable(offline.body));
        QCOMPARE(text("ServerStatusText"), QStringLiteral("Offline"));
        waitForNextFigures();
        QCOMPARE(notifications_->calls.size(), 1);

        restartGameServer();
        QTRY_COMPARE_WITH_TIMEOUT(notifications_->calls.size(), 2, 25000);
        const auto online = notifications_->calls[1];
        QCOMPARE(online.summary, QStringLiteral("Server back online"));
        QVERIFY2(online.body.startsWith(address_ + QStringLiteral(" came back online at ")), qPrintable(online.body));
        waitForNextFigures();
        waitForNextFigures();
        QCOMPARE(notifications_->calls.size(), 2);

        QQuickItem* panel = item("SERVERSTATUSPANEL");
        QVERIFY(panel);
        QVERIFY(!panel->isVisible());
        notifications_->invokeAction(offline.id, QStringLiteral("default"));
        QTRY_VERIFY(panel->isVisible());
        QCOMPARE(text("Header"), QStringLiteral("SERVER STATUS"));
        QVERIFY(!item("HOMEPANEL")->isVisible());
        QVERIFY2(alertsNotShown().isEmpty(), qPrintable(alertsNotShown().join('\n')));
    }

    void withoutANotificationServiceTheAppRunsOnAndSaysSoOnce()
    {
        QVERIFY(startApp(true));
        waitForFigures();
        game_->stop();
        QTRY_COMPARE_WITH_TIMEOUT(text("ServerStatusText"), QStringLiteral("Offline"), 25000);
        QTRY_COMPARE_WITH_TIMEOUT(alertsNotShown().size(), 1, 15000);

        restartGameServer();
        QTRY_COMPARE_WITH_TIMEOUT(text("ServerStatusText"), QStringLiteral("Online"), 25000);
        waitForNextFigures(); // the refresh that raised "back online" has ended
        QTRY_COMPARE(app_->notifier().pendingCalls(), 0);
        QCOMPARE(alertsNotShown().size(), 1);
        QVERIFY2(
            alertsNotShown().first().contains(QStringLiteral("ServiceUnknown")), qPrintable(alertsNotShown().first()));
        QVERIFY(showing("MainMenu"));
        QVERIFY(app_->window()->isVisible());
        QCOMPARE(text("servblacklistedips"), QStringLiteral("1234"));
    }

    // The pill says "No answer" from the first refresh that gets none, with the last
    // figures and the bar's time of the last good refresh still on show; once the stand-in
    // is back, the next refresh makes it fresh again.
    void aStoppedStandinLeavesTheLastFiguresUntilItIsBack()
    {
        QVERIFY(startApp(true));
        waitForFigures();
        QCOMPARE(freshness(), QStringLiteral("fresh"));
        QCOMPARE(text("FreshnessPill"), QStringLiteral("Online"));
        const QList<const char*> labels{"ServerStatusText", "BungeeVersionText", "OnlinePlayersText", "ServerIPText",
            "servblacklistedips", "servwhitelistedips", "servlicencecode", "globalblacklistedips",
            "globalwhitelistedips", "serversusingbrimwall", "topblacklistsize", "topwhitelistsize"};
        QStringList before;
        for (const char* label : labels)
            before << text(label);
        const QString bar = text("ServerIPDownBar");

        standin_->stop();
        appLog.clear();
        // A refresh without an answer logs the empty status reply, then gives up.
        QTRY_VERIFY_WITH_TIMEOUT(appLog.contains(QStringLiteral("Text is ")), 12000);
        // That refresh has ended: the screen says so already.
        QCOMPARE(freshness(), QStringLiteral("noAnswer"));
        QCOMPARE(text("FreshnessPill"), QStringLiteral("No answer"));
        QVERIFY2(
            text("FreshnessLine").startsWith(QStringLiteral("No answer since ")), qPrintable(text("FreshnessLine")));
        // A refresh that got no answer brings no new time.
        QCOMPARE(text("ServerIPDownBar"), bar);
        QTest::qWait(200);
        for (qsizetype i = 0; i < labels.size(); ++i)
            QCOMPARE(text(labels[i]), before[i]);
        QVERIFY(showing("MainMenu"));
        QVERIFY(app_->window()->isVisible());

        // New figures while it is away; the next refresh after its return shows them.
        setCounts(address_, 2000, 56);
        bool taken = false;
        if (!startStandinHere(60000, &taken)) {
            if (taken)
                QSKIP(qPrintable(
                    QStringLiteral("the figures stayed while the stand-in was away, but another program took "
                                   "%1 meanwhile, so its return could not be checked")
                        .arg(listen)));
            QFAIL("the stand-in did not start again");
        }
        QTRY_COMPARE_WITH_TIMEOUT(text("servblacklistedips"), QStringLiteral("2000"), 15000);
        QCOMPARE(text("globalblacklistedips"), QStringLiteral("6321"));
        QCOMPARE(text("ServerStatusText"), QStringLiteral("Online"));
        QCOMPARE(freshness(), QStringLiteral("fresh"));
        QCOMPARE(text("FreshnessPill"), QStringLiteral("Online"));
        QVERIFY(text("ServerIPDownBar") != bar);
    }

    // A flood of blocked IPs between two refreshes is an attack: the real app records it in
    // its history, lists it on the Attack Logs panel, and lists it again after a restart.
    void anAttackIsRecordedAndListedAfterARestart()
    {
        const auto listed = [this] {
            const QQuickItem* list = item("AttackList");
            return list ? list->property("count").toInt() : -1;
        };
        QVERIFY(startApp(true));
        QTRY_VERIFY_WITH_TIMEOUT(showing("MainMenu"), 15000);
        waitForFigures();
        QCOMPARE(listed(), 0);
        setCounts(address_, 1234 + 600, 56);
        QTRY_COMPARE_WITH_TIMEOUT(text("servblacklistedips"), QStringLiteral("1834"), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(listed(), 1, 15000);

        app_.reset();
        QVERIFY(startApp(false)); // the address is still stored
        QTRY_VERIFY_WITH_TIMEOUT(showing("MainMenu"), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(listed(), 1, 15000);
    }

    void anAppKilledAfterTheVerdictOpensTheDashboardNextTime()
    {
        auto first = autopilot({QStringLiteral("--address"), address_, QStringLiteral("--connect-only"),
                                   QStringLiteral("--timeout"), QStringLiteral("30")},
            password_);
        QVERIFY(first);
        QVERIFY2(first->waitForLine(QStringLiteral("verdict stored"), 40000), qPrintable(first->describe()));
        first->killHard();
        QCOMPARE(first->exitStatus(), QProcess::CrashExit);
        QCOMPARE(storedAddress(), address_);

        auto second = autopilot({QStringLiteral("--expect-dashboard"), QStringLiteral("--address"), address_,
            QStringLiteral("--timeout"), QStringLiteral("30")});
        QVERIFY(second);
        QVERIFY2(second->waitForExit(40000), qPrintable(second->describe()));
        QVERIFY2(
            second->exitStatus() == QProcess::NormalExit && second->exitCode() == 0, qPrintable(second->describe()));
        checkNotLogged(password_, {first->out(), first->err(), second->out(), second->err()});
    }

    void theAutopilotReportsWhatTheDashboardShowed_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("passwordPrefix");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        QTest::addColumn<int>("screenshots");
        QTest::newRow("correct password") << ""
                                          << "" << 0 << "" << 8;
        QTest::newRow("wrong password") << ""
                                        << "x" << 1 << incorrect << 1;
        QTest::newRow("nothing stored, dashboard expected") << "--expect-dashboard"
                                                            << "" << 1 << "no server address is stored" << 0;
    }
    void theAutopilotReportsWhatTheDashboardShowed()
    {
        QFETCH(QString, mode);
        QFETCH(QString, passwordPrefix);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        QFETCH(int, screenshots);
        const QString shots = path(QStringLiteral("shots"));
        const QString log = path(QStringLiteral("app.log"));
        QStringList arguments{QStringLiteral("--address"), address_, QStringLiteral("--screenshots"), shots,
            QStringLiteral("--app-log"), log, QStringLiteral("--timeout"), QStringLiteral("40")};
        if (!mode.isEmpty())
            arguments << mode;
        const QString typed = passwordPrefix + password_;
        auto pilot = autopilot(arguments, mode.isEmpty() ? typed : QString());
        QVERIFY(pilot);
        QVERIFY2(pilot->waitForExit(60000), qPrintable(pilot->describe()));
        QVERIFY2(pilot->exitStatus() == QProcess::NormalExit && pilot->exitCode() == exitCode,
            qPrintable(pilot->describe()));
        if (!says.isEmpty())
            QVERIFY2(pilot->err().contains(says), qPrintable(pilot->describe()));

        const QStringList pngs = QDir(shots).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
        QCOMPARE(pngs.size(), screenshots);
        for (const QString& png : pngs) {
            const QImage image(QDir(shots).filePath(png));
            QVERIFY2(!image.isNull() && image.width() > 300 && image.height() > 500, qPrintable(png));
        }
        if (exitCode == 0) {
            // The summary gives every figure as the dashboard showed it.
            const std::vector<std::pair<QString, QString>> lines{{"Server status", "Online"},
                {"Proxy version", "Brimwall Proxy 1.21.4"}, {"Players", "7 / 50"}, {"Blacklisted IPs", "1234"},
                {"Whitelisted IPs", "56"}, {"Licence", "BW-E2E-A1"}, {"Global blacklisted IPs", "5555"},
                {"Global whitelisted IPs", "63"}, {"Servers using Brimwall", "2"}, {"Top blacklist size", "4321"},
                {"Top whitelist size", "56"}};
            const QString out = pilot->out();
            for (const auto& [caption, value] : lines) {
                const QRegularExpression line(
                    QStringLiteral("^  %1 +%2$")
                        .arg(QRegularExpression::escape(caption), QRegularExpression::escape(value)),
                    QRegularExpression::MultilineOption);
                QVERIFY2(out.contains(line),
                    qPrintable(caption + QStringLiteral(": ") + value + QStringLiteral(" is not in:\n") + out));
            }
        }
        QFile logFile(log);
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        checkNotLogged(typed, {pilot->out(), pilot->err(), QString::fromUtf8(logFile.readAll())});
    }

    // A screenshot the disk will not take (as a full one) ends the run at once with the
    // reason, and the autopilot leaves as cleanly as from any other failure (the sanitizer
    // build would abort it on a leak).
    void aScreenshotTheDiskRefusesEndsTheRun()
    {
        const QString shots = path(QStringLiteral("shots"));
        const QString first = QDir(shots).filePath(QStringLiteral("01-connect.png"));
        QVERIFY(QDir().mkpath(shots));
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), first));
        auto pilot = autopilot(
            {QStringLiteral("--address"), address_, QStringLiteral("--screenshots"), shots, QStringLiteral("--app-log"),
                path(QStringLiteral("app.log")), QStringLiteral("--timeout"), QStringLiteral("40")},
            password_);
        QVERIFY(pilot);
        QVERIFY2(pilot->waitForExit(60000), qPrintable(pilot->describe()));
        QVERIFY2(pilot->exitStatus() == QProcess::NormalExit && pilot->exitCode() == 1, qPrintable(pilot->describe()));
        QVERIFY2(
            pilot->err().contains(QStringLiteral("brimwall-autopilot: cannot save the screenshot %1: ").arg(first)),
            qPrintable(pilot->describe()));
        QVERIFY(!QFileInfo::exists(first));
        checkNotLogged(password_, {pilot->out(), pilot->err()});
    }

    // The headless demo's states: the autopilot asks for the game server and then the
    // stand-in to go and come back, and saves what the dashboard shows meanwhile.
    void theAutopilotShootsTheStates()
    {
        const QString shots = path(QStringLiteral("shots"));
        auto pilot
            = autopilot({QStringLiteral("--address"), address_, QStringLiteral("--screenshots"), shots,
                            QStringLiteral("--app-log"), path(QStringLiteral("app.log")), QStringLiteral("--timeout"),
                            QStringLiteral("150"), QStringLiteral("--shoot-states")},
                password_);
        QVERIFY(pilot);
        QVERIFY2(pilot->waitForLine(QStringLiteral("stop game-server"), 90000), qPrintable(pilot->describe()));
        game_->stop();
        QVERIFY2(pilot->waitForLine(QStringLiteral("start game-server"), 60000), qPrintable(pilot->describe()));
        restartGameServer();
        QVERIFY2(pilot->waitForLine(QStringLiteral("stop standin"), 60000), qPrintable(pilot->describe()));
        standin_->stop();
        QVERIFY2(pilot->waitForLine(QStringLiteral("start standin"), 60000), qPrintable(pilot->describe()));
        bool taken = false;
        if (!startStandinHere(60000, &taken)) {
            if (taken)
                QSKIP(qPrintable(QStringLiteral("another program took %1 while the stand-in was away").arg(listen)));
            QFAIL("the stand-in did not start again");
        }
        QVERIFY2(pilot->waitForExit(60000), qPrintable(pilot->describe()));
        QVERIFY2(pilot->exitStatus() == QProcess::NormalExit && pilot->exitCode() == 0, qPrintable(pilot->describe()));

        const QString out = pilot->out();
        for (const QString& state : {QStringLiteral("offline: +Offline, \"Offline since "),
                 QStringLiteral("noAnswer: +No answer, \"No answer since ")}) {
            QVERIFY2(out.contains(QRegularExpression(QStringLiteral("^") + state, QRegularExpression::MultilineOption)),
                qPrintable(state + QStringLiteral(" is not in:\n") + out));
        }
        const QStringList states{"09-fresh.png", "10-settings.png", "11-disconnect-confirm.png", "12-offline.png",
            "13-no-answer.png", "14-chart-1h.png", "15-chart-24h.png", "16-chart-7d.png", "17-chart-30d.png"};
        const QStringList pngs = QDir(shots).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
        QCOMPARE(pngs.size(), 17);
        QCOMPARE(pngs.mid(8), states);
        QCOMPARE(storedAddress(), address_); // the disconnect question was only asked
        checkNotLogged(password_, {out, pilot->err()});
    }

    // The phone's own network and sleep from the stand-ins of NetworkManager and logind,
    // with the real services' stand-in: while the phone has no network (and reaches
    // nothing) the screen says so and no alert comes, though the game server went down
    // meanwhile; once it is back, one refresh at once finds the server down and that is
    // the one alert; a sleep and a wake bring a refresh at once and no alert.
    void thePhonesOwnNetworkAndSleep()
    {
        notifications_ = std::make_unique<FakeNotificationService>(bus_->address());
        QVERIFY(notifications_->start());
        PhoneServicesProcess phone(bus_->address());
        QVERIFY2(phone.isRunning(), qPrintable(phone.error()));
        QVERIFY(startApp(true));
        waitForFigures();
        QTRY_COMPARE_WITH_TIMEOUT(freshness(), QStringLiteral("fresh"), 15000);
        QTRY_VERIFY(appLog.contains(QStringLiteral("Phone network: online (wifi)")));

        // Out of reach first: a refresh that still got through would show the phone's word wrong.
        standin_->stop();
        game_->stop();
        QVERIFY2(phone.send(QStringLiteral("network none")), qPrintable(phone.error()));
        QTRY_COMPARE(freshness(), QStringLiteral("noNetwork"));
        QCOMPARE(text("FreshnessPill"), QStringLiteral("No network"));
        appLog.clear();
        QTRY_VERIFY_WITH_TIMEOUT(appLog.contains(QStringLiteral("Text is ")), 12000); // a refresh failed
        QCOMPARE(freshness(), QStringLiteral("noNetwork"));
        QCOMPARE(text("ServerStatusText"), QStringLiteral("Online")); // the label keeps what it showed
        QCOMPARE(notifications_->calls.size(), 0);

        bool taken = false;
        if (!startStandinHere(60000, &taken)) {
            if (taken)
                QSKIP(qPrintable(QStringLiteral("another program took %1 while the stand-in was away").arg(listen)));
            QFAIL("the stand-in did not start again");
        }
        QVERIFY2(phone.send(QStringLiteral("network online")), qPrintable(phone.error()));
        QTRY_COMPARE_WITH_TIMEOUT(freshness(), QStringLiteral("offline"), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(notifications_->calls.size(), 1, 15000);
        QCOMPARE(notifications_->calls[0].summary, QStringLiteral("Server offline"));

        restartGameServer();
        QTRY_COMPARE_WITH_TIMEOUT(notifications_->calls.size(), 2, 25000);
        QCOMPARE(notifications_->calls[1].summary, QStringLiteral("Server back online"));
        QTRY_COMPARE_WITH_TIMEOUT(freshness(), QStringLiteral("fresh"), 15000);
        QVERIFY2(phone.send(QStringLiteral("sleep")), qPrintable(phone.error()));
        QVERIFY2(phone.send(QStringLiteral("wake")), qPrintable(phone.error()));
        QTRY_VERIFY(!appLog.filter(QStringLiteral("Phone: asleep from ")).isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(freshness(), QStringLiteral("fresh"), 15000);
        waitForNextFigures();
        QCOMPARE(notifications_->calls.size(), 2);
        app_.reset(); // before the stand-ins it asks
    }
};

QTEST_MAIN(TestEndToEnd)
#include "tst_e2e.moc"
