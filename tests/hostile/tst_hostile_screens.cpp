// The real app in-process (offscreen window, scene host, dashboard and connection screen,
// Qt platform objects) against a hostile peer at the build-time service address. After
// each hostile reply the app must still run and stay responsive, show outside text only as
// plain text, ask nothing but the two services, keep its memory bounded, and show the
// figures of the next good reply.
// Qt headers first: moc (Qt 6.4) trips over the C++20 library headers otherwise, and over
// raw string literals, so there are none here.
#include <QQuickItem>
#include <QQuickStyle>
#include <QTcpServer>
#include <QtTest>

#include "support/AppStage.h"
#include "support/Deflate.h"
#include "support/HostilePeer.h"
#include "support/HttpOutcomes.h"
#include "support/Probes.h"
#include "support/QuickInput.h"
#include "support/TestCa.h"

#include <brimwall/BuildSettings.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>

using namespace brimwall;
using namespace brimwall::qt;
using namespace brimwall::testing;

namespace {

constexpr qint64 MiB = 1024 * 1024;
constexpr qint64 memoryBoundKib = 64 * 1024;
// The burger button, by the handlers its click asks for.
const QStringList burgerHandlers{"BurgerMenuClick", "OnClickBurgerHideOrShowPanel"};

// Where a long reply stops half-way while the screen is tried: under the body cap.
constexpr qint64 pauseAfterBytes = 1 * MiB;

const QString storedAddress = QStringLiteral("127.0.0.1:25565");

QUrl buildUrl(std::string_view url) { return QUrl(QString::fromUtf8(url.data(), qsizetype(url.size()))); }
QByteArray backendPath() { return buildUrl(build::backendBaseUrl).path().toUtf8(); }
QByteArray statusPath() { return buildUrl(build::statusServiceBaseUrl).path().toUtf8(); }

// The URLs the dashboard asks, as the client names them in its account of each exchange.
QString statusUrl()
{
    return buildUrl(build::statusServiceBaseUrl).toString() + storedAddress + QStringLiteral("/full/json");
}
QString statsUrl() { return buildUrl(build::backendBaseUrl).toString() + QStringLiteral("getalldata.php"); }

enum class Service { status, stats, check, other };

// The one path segment between the status base and "/full/json", or none.
std::optional<QByteArray> statusSegment(const QByteArray& target)
{
    const QByteArray base = statusPath();
    const QByteArray tail = "/full/json";
    if (!target.startsWith(base) || !target.endsWith(tail) || target.size() < base.size() + tail.size())
        return std::nullopt;
    return target.mid(base.size(), target.size() - base.size() - tail.size());
}

Service serviceOf(const PeerRequest& r)
{
    if (r.method == "POST" && r.target == backendPath() + "getalldata.php")
        return Service::stats;
    if (r.method == "POST" && r.target == backendPath() + "checkIfPasswordCorrect.php")
        return Service::check;
    const std::optional<QByteArray> segment = statusSegment(r.target);
    if (r.method == "GET" && segment && !segment->isEmpty() && !segment->contains('/'))
        return Service::status;
    return Service::other;
}

QByteArray statusJson(const QByteArray& version)
{
    return "{\"online\":true,\"version\":\"" + version
        + "\",\"onlinePlayers\":12,\"maxPlayers\":100,\"players\":{\"online\":12,\"max\":100}}";
}

QByteArray statsJson(const QByteArray& licence)
{
    return "{\"servBlacklistedIps\":1234,\"servWhitelistedIps\":56,\"servLicenceCode\":\"" + licence
        + "\",\"globalBlacklistedIps\":987654,\"globalWhitelistedIps\":4321,\"serversUsingBrimwall\":321,"
          "\"topBlacklistSize\":50000,\"topWhitelistSize\":2000}";
}

// What the dashboard shows after a good refresh.
const QList<QPair<QString, QString>> goodFigures{
    {"ServerStatusText", "Online"},
    {"BungeeVersionText", "Brimwall Proxy 1.21.4"},
    {"OnlinePlayersText", "12 / 100"},
    {"servblacklistedips", "1234"},
    {"servwhitelistedips", "56"},
    {"servlicencecode", "BW-7F3A-22"},
    {"globalblacklistedips", "987654"},
    {"globalwhitelistedips", "4321"},
    {"serversusingbrimwall", "321"},
    {"topblacklistsize", "50000"},
    {"topwhitelistsize", "2000"},
};

// `levels` nested arrays around a number.
QByteArray nested(int levels) { return QByteArray(levels, '[') + '1' + QByteArray(levels, ']'); }

// Near the body cap; a tenth of it under AddressSanitizer, whose Debug build takes longer to
// read the reply than the screen test waits for a refresh.
#if defined(__SANITIZE_ADDRESS__)
constexpr int deepLevels = 200'000;
#else
constexpr int deepLevels = 2'000'000;
#endif

} // namespace

// How the peer misbehaves in one case, and what the labels show right after.
struct Hostility {
    std::optional<PeerReply> status; // the status service's reply while hostile
    std::optional<PeerReply> stats;  // the backend's statistics reply while hostile
    bool foreignCertificate = false; // every connection gets a certificate of another CA
    int deadlineMs = 0;              // a shorter client deadline; 0: the app's limits
    // How the client's own account ends the first exchange with each service (the start of
    // it); empty: not asked.
    QString statusEnds;
    QString statsEnds;
    // The reply stops half-way until the screen has answered a tap on the menu.
    bool pauseMidReply = false;
    // Label and its text after the hostile refresh; a null text: as before the reply.
    QList<QPair<QString, QString>> expect;
    // Label and the start of its text, for texts too long to show whole.
    QList<QPair<QString, QString>> expectStart;
};
Q_DECLARE_METATYPE(Hostility)

class TestHostileScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<TestCa> ca_;
    std::unique_ptr<TestCa> otherCa_;
    std::map<quint16, std::unique_ptr<HostilePeer>> peers_; // one per service port
    QTcpServer images_;                                     // where markup would fetch from
    int imageConnections_ = 0;

    // The script of the current case.
    Hostility hostility_;
    bool hostile_ = false;
    int hostileLeft_ = -1; // hostile replies still to give; -1: no limit
    bool released_ = true; // false holds hostile replies back until the probes run
    bool midReplyHeld_ = false;
    QByteArray checkIp_; // the "ip" of the correct verdict
    AppStage* app_ = nullptr;
    QtHttpClient* client_ = nullptr;
    std::map<Service, int> hostileServed_;
    QMap<QString, QString> beforeReply_; // label texts when the hostile request came
    QList<std::size_t> pendingOnArrival_;

    QList<PeerRequest> requests() const
    {
        QList<PeerRequest> all;
        for (const auto& [port, peer] : peers_)
            all += peer->requests;
        return all;
    }

    template <class F> qint64 sum(F field) const
    {
        qint64 n = 0;
        for (const auto& [port, peer] : peers_)
            n += field(*peer);
        return n;
    }

    void snapshotLabels()
    {
        if (!app_)
            return;
        for (const auto& [label, value] : goodFigures)
            beforeReply_[label] = app_->text(label.toLatin1().constData());
    }

    PeerReply serve(const PeerRequest& r)
    {
        if (client_)
            pendingOnArrival_ << client_->inFlight();
        const Service service = serviceOf(r);
        const std::optional<PeerReply>& hostileReply = service == Service::status ? hostility_.status
            : service == Service::stats                                           ? hostility_.stats
                                                                                  : std::nullopt;
        if (hostile_ && hostileReply && hostileLeft_ != 0) {
            if (hostileLeft_ > 0)
                --hostileLeft_;
            ++hostileServed_[service];
            snapshotLabels(); // the refresh waits for this reply: what shows is from before it
            PeerReply reply = *hostileReply;
            reply.holdWhile = [this] { return !released_; };
            if (hostility_.pauseMidReply) {
                reply.pauseAfter = pauseAfterBytes;
                reply.pauseWhile = [this] { return midReplyHeld_; };
            }
            return reply;
        }
        switch (service) {
        case Service::status:
            return PeerReply::answer(statusJson("Brimwall Proxy 1.21.4"));
        case Service::stats:
            return PeerReply::answer(statsJson("BW-7F3A-22"), "application/json");
        case Service::check:
            return PeerReply::answer(
                "{\"result\":\"correct\",\"ip\":\"" + checkIp_ + "\",\"spoofProtection\":true}", "application/json");
        case Service::other:
            break;
        }
        PeerReply missing = PeerReply::answer("not here", "text/plain");
        missing.status = 404;
        return missing;
    }

    std::unique_ptr<AppStage> startApp(const char* scene, bool withStoredAddress, HttpLimits limits = {})
    {
        auto client = std::make_unique<QtHttpClient>(ca_->caPem(), limits);
        client_ = client.get();
        auto app = std::make_unique<AppStage>(std::move(client));
        app_ = app.get();
        if (withStoredAddress)
            app->store.set("serverip", storedAddress.toStdU16String());
        if (!app->start(scene)) {
            app_ = nullptr;
            client_ = nullptr;
            return nullptr;
        }
        return app;
    }

    // Every figure label shows exactly what a good refresh gives.
    bool showsGoodFigures() const
    {
        for (const auto& [label, value] : goodFigures)
            if (app_->text(label.toLatin1().constData()) != value)
                return false;
        return true;
    }

    QString figures() const
    {
        QStringList out;
        for (const auto& [label, value] : goodFigures)
            out << label + '=' + app_->text(label.toLatin1().constData()).left(80);
        return out.join(QStringLiteral("; "));
    }

    QString menuState() const
    {
        QObject* c = app_->find("BurgerMenuAnim");
        auto* target = c ? c->property("target").value<QQuickItem*>() : nullptr;
        return target ? target->state() : QStringLiteral("<no menu>");
    }

    // The screen answers a real tap on the burger: the side menu opens (or closes, if it is
    // open), and the `exchanges` the client held open when it came are open still.
    void tapTheMenu(std::size_t exchanges)
    {
        QQuickItem* burger = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (burger = buttonFor(app_->host->currentItem(), burgerHandlers)); }));
        QVERIFY(waitUntilSettled(app_->window, burger));
        const QString wanted = menuState() == QLatin1String("open") ? QStringLiteral("closed") : QStringLiteral("open");
        QVERIFY(client_->inFlight() >= exchanges);
        clickItem(app_->window, burger);
        QTRY_COMPARE(menuState(), wanted);
        QVERIFY(client_->inFlight() >= exchanges);
    }

    // What holds after every case: nothing but the two services asked, nothing fetched
    // for markup, every label plain text, the app up and on the dashboard.
    void checkTheAppHeldUp(AppStage& app)
    {
        for (const PeerRequest& r : requests())
            QVERIFY2(serviceOf(r) != Service::other, (r.method + ' ' + r.target.left(200)).constData());
        QCOMPARE(imageConnections_, 0);
        for (const auto& [label, value] : goodFigures) {
            QObject* o = app.find(label.toLatin1().constData());
            QVERIFY2(o, qPrintable(label));
            QCOMPARE(o->property("textFormat").toInt(), int(Qt::PlainText));
        }
        QVERIFY(app.window->isExposed());
        QCOMPARE(app.host->currentScene(), QStringLiteral("MainMenu"));
    }

private slots:
    void initTestCase()
    {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        ca_ = std::make_unique<TestCa>();
        QVERIFY2(ca_->ok(), qPrintable(ca_->error()));
        otherCa_ = std::make_unique<TestCa>(QStringLiteral("Some Other CA"));
        QVERIFY2(otherCa_->ok(), qPrintable(otherCa_->error()));
        for (std::string_view base : {build::backendBaseUrl, build::statusServiceBaseUrl}) {
            const QUrl url = buildUrl(base);
            const QHostAddress host(url.host());
            if (!host.isLoopback())
                QSKIP(qPrintable("the build's service address " + url.toString() + " is not on this machine"));
            const quint16 port = quint16(url.port(443));
            if (peers_.count(port))
                continue;
            auto peer = std::make_unique<HostilePeer>(ca_->serverConfiguration());
            if (!peer->listenOn(port, host))
                QSKIP(qPrintable(QStringLiteral("%1:%2 is taken, so the services cannot be played there")
                                     .arg(host.toString())
                                     .arg(port)));
            peer->setScript([this](const PeerRequest& r) { return serve(r); });
            peers_[port] = std::move(peer);
        }
        QVERIFY(images_.listen(QHostAddress::LocalHost));
        connect(&images_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = images_.nextPendingConnection()) {
                ++imageConnections_;
                s->deleteLater();
            }
        });
    }

    void init()
    {
        for (auto& [port, peer] : peers_) {
            peer->clearRecords();
            peer->setTls(ca_->serverConfiguration());
        }
        hostility_ = {};
        hostile_ = false;
        hostileLeft_ = -1;
        released_ = true;
        midReplyHeld_ = false;
        checkIp_ = storedAddress.toUtf8();
        hostileServed_.clear();
        beforeReply_.clear();
        pendingOnArrival_.clear();
        imageConnections_ = 0;
    }

    // The case's app is gone by now.
    void cleanup()
    {
        app_ = nullptr;
        client_ = nullptr;
    }

    void hostileReplyThenRecovery_data()
    {
        QTest::addColumn<Hostility>("hostility");
        const QString unchanged; // null: as before the reply
        const QByteArray image = "https://127.0.0.1:" + QByteArray::number(images_.serverPort()) + "/evil.png";
        {
            Hostility h;
            h.status = PeerReply::stream("{\"players\":{},\"version\":\"", 100 * MiB, true);
            h.expect = {{"ServerStatusText", unchanged}, {"BungeeVersionText", unchanged}};
            h.statusEnds = QStringLiteral("body over the cap");
            QTest::newRow("status: 100 MiB, its length announced") << h;
        }
        {
            Hostility h;
            h.stats = PeerReply::stream("{\"servLicenceCode\":\"", 100 * MiB, false);
            h.expect = {{"BungeeVersionText", "Brimwall Proxy 1.21.4"}, {"servlicencecode", unchanged}};
            h.statusEnds = QStringLiteral("reply");
            h.statsEnds = QStringLiteral("body over the cap");
            h.pauseMidReply = true;
            QTest::newRow("statistics: 100 MiB until the connection closes") << h;
        }
        {
            Hostility h;
            PeerReply bomb
                = PeerReply::answer(deflated("{\"players\":{},\"version\":\"Brimwall ", 100 * MiB), "application/json");
            bomb.headers << qMakePair(QByteArray("Content-Encoding"), QByteArray("deflate"));
            h.status = bomb;
            h.expect = {{"BungeeVersionText", unchanged}};
            h.statusEnds = QStringLiteral("no reply: Decompression failed"); // past Qt's own ratio
            QTest::newRow("status: 100 MiB once inflated") << h;
        }
        {
            Hostility h;
            h.status = PeerReply::drip(statusJson("Trickled 1.0"), 1000);
            h.deadlineMs = 3000;
            h.expect = {{"BungeeVersionText", unchanged}};
            h.statusEnds = QStringLiteral("deadline passed");
            QTest::newRow("status: one byte per second") << h;
        }
        {
            // An unknown charset counts as UTF-8, invalid UTF-8 becomes U+FFFD.
            Hostility h;
            h.status = PeerReply::answer(statusJson("Brimwall \xC3\x28 Proxy \xFF caf\xC3\xA9"));
            h.stats = PeerReply::answer(
                statsJson("BW-\xED\xA0\x80-\xE2\x82\xAC"), "application/json; charset=\"<img src=" + image + ">\"");
            h.expect = {{"BungeeVersionText", QStringLiteral("Brimwall \uFFFD( Proxy \uFFFD café")},
                {"servlicencecode", QStringLiteral("BW-\uFFFD\uFFFD\uFFFD-€")}};
            h.statusEnds = h.statsEnds = QStringLiteral("reply");
            QTest::newRow("invalid UTF-8, unknown charset") << h;
        }
        {
            // Unread members read at any depth, up to what the body cap leaves room for.
            Hostility h;
            h.status = PeerReply::answer("{\"deep\":" + nested(10'001) + ",\"players\":{},\"version\":\"Deep 1\"}");
            h.stats = PeerReply::answer(statsJson("BW-DEEP").chopped(1) + ",\"deep\":" + nested(deepLevels) + "}");
            h.expect = {{"BungeeVersionText", "Deep 1"}, {"servlicencecode", "BW-DEEP"}};
            h.statusEnds = h.statsEnds = QStringLiteral("reply");
            QTest::newRow("JSON 10,001 deep and near the body cap") << h;
        }
        {
            Hostility h;
            const QByteArray version = "<img src=\\\"" + image + "\\\"><b>Brimwall</b>";
            const QByteArray licence = "<a href=\\\"" + image + "\\\">BW</a><img src='" + image + "'>";
            h.status = PeerReply::answer("{\"players\":{},\"version\":\"" + version
                + "\",\"onlinePlayers\":\"<img src='" + image + "'>\",\"maxPlayers\":\"<b>100</b>\"}");
            h.stats = PeerReply::answer(statsJson(licence), "text/html; charset=utf-8");
            h.expect = {{"BungeeVersionText", QString::fromUtf8(QByteArray(version).replace("\\\"", "\""))},
                {"OnlinePlayersText", "<img src='" + image + "'> / <b>100</b>"},
                {"servlicencecode", QString::fromUtf8(QByteArray(licence).replace("\\\"", "\""))}};
            h.statusEnds = h.statsEnds = QStringLiteral("reply");
            QTest::newRow("markup in the texts") << h;
        }
        {
            Hostility h;
            QByteArray words;
            for (int i = 0; words.size() < 3 * MiB; ++i)
                words += "word" + QByteArray::number(i) + ' ';
            h.status = PeerReply::answer(statusJson("Brimwall Proxy " + words));
            h.stats = PeerReply::answer(statsJson("BW-" + QByteArray(3 * MiB, '7')), "application/json");
            h.expectStart = {{"BungeeVersionText", "Brimwall Proxy word0 word1 "}, {"servlicencecode", "BW-777"}};
            h.statusEnds = h.statsEnds = QStringLiteral("reply");
            QTest::newRow("texts of 3 MiB") << h;
        }
        {
            Hostility h;
            h.foreignCertificate = true;
            h.expect = {{"ServerStatusText", unchanged}, {"servlicencecode", unchanged}};
            h.statusEnds = QStringLiteral("no reply: SSL handshake failed");
            QTest::newRow("certificate of another CA") << h;
        }
        {
            Hostility h;
            h.status = PeerReply::reset(statusJson("Cut short"), 40);
            h.expect = {{"BungeeVersionText", unchanged}};
            h.statusEnds = QStringLiteral("no reply");
            QTest::newRow("status: reset mid-body") << h;
        }
    }
    void hostileReplyThenRecovery()
    {
        QFETCH(Hostility, hostility);
        hostility_ = hostility;
        hostile_ = true;
        released_ = false;
        if (hostility.foreignCertificate)
            for (auto& [port, peer] : peers_)
                peer->setTls(otherCa_->serverConfiguration());
        HttpLimits limits;
        if (hostility.deadlineMs) {
            limits.transferTimeout = std::chrono::milliseconds(2000);
            limits.deadline = std::chrono::milliseconds(hostility.deadlineMs);
        }
        auto app = startApp("MainMenu", true, limits);
        QVERIFY(app && app->waitForScene("MainMenu"));
        snapshotLabels();

        // The hostile replies go out once the probes run.
        QElapsedTimer clock;
        clock.start();
        HttpOutcomes outcomes;
        const Memory memory;
        const LoopWatch loop;
        midReplyHeld_ = hostility.pauseMidReply;
        released_ = true;
        if (hostility.pauseMidReply) {
            // Half of it is out and the exchange still open: the screen answers a tap.
            QVERIFY2(
                QTest::qWaitFor([&] { return sum([](const HostilePeer& p) { return p.repliesPaused; }) > 0; }, 15000),
                qPrintable(figures()));
            tapTheMenu(1);
            if (QTest::currentTestFailed())
                return;
            midReplyHeld_ = false;
        }
        const auto done = [&] {
            if (client_->inFlight() != 0)
                return false;
            if (hostility.foreignCertificate)
                return sum([](const HostilePeer& p) { return p.handshakeFailures; }) > 0;
            return (!hostility.status || hostileServed_[Service::status] > 0)
                && (!hostility.stats || hostileServed_[Service::stats] > 0);
        };
        QVERIFY2(QTest::qWaitFor(done, 15000), qPrintable(figures()));
        const qint64 hostileMs = clock.elapsed();
        const qint64 growth = memory.growthKib();
        const qint64 gap = loop.longestGapMs();
        qInfo("hostile refresh done in %lld ms; peak RSS +%lld KiB over %lld KiB (peak reset: %d); "
              "longest UI pause %lld ms; %lld body bytes sent",
            hostileMs, growth, memory.baselineKib(), int(memory.peakWasReset()), gap,
            sum([](const HostilePeer& p) { return p.bodyBytesWritten; }));

        for (const auto& [label, text] : hostility.expect) {
            const QString expected = text.isNull() ? beforeReply_.value(label) : text;
            QCOMPARE(app->text(label.toLatin1().constData()), expected);
        }
        for (const auto& [label, start] : hostility.expectStart)
            QVERIFY2(app->text(label.toLatin1().constData()).startsWith(start), qPrintable(label));
        QVERIFY2(memory.grewLessThan(memoryBoundKib), qPrintable(QString::number(growth)));
        // Refused or taken by the limit meant for it, by the client's own account.
        for (const auto& [url, ends] :
            {std::pair{statusUrl(), hostility.statusEnds}, std::pair{statsUrl(), hostility.statsEnds}}) {
            if (ends.isEmpty())
                continue;
            const QStringList ended = outcomes.of(url);
            QVERIFY2(!ended.isEmpty() && ended.first().startsWith(ends),
                qPrintable(url + ": " + ended.join(QStringLiteral(", ")) + " | "
                    + outcomes.lines().join(QStringLiteral(" | ")).left(2000)));
        }
        if (hostility.foreignCertificate)
            QCOMPARE(requests().size(), 0);
        checkTheAppHeldUp(*app);
        tapTheMenu(0);
        if (QTest::currentTestFailed())
            return;

        // The next refresh of the loop, against good services, shows their figures.
        hostile_ = false;
        for (auto& [port, peer] : peers_)
            peer->setTls(ca_->serverConfiguration());
        QVERIFY2(QTest::qWaitFor([&] { return showsGoodFigures(); }, 9000), qPrintable(figures()));
        checkTheAppHeldUp(*app);
    }

    // Replies that never come: each ends at the client's time-out T, so with a refresh
    // every 5 s at most ceil(T / 5 s) + 1 requests are ever pending.
    void stalledNetworkKeepsPendingRequestsBounded()
    {
        HttpLimits limits;
        limits.transferTimeout = std::chrono::milliseconds(2000);
        limits.deadline = std::chrono::milliseconds(2000);
        const int bound = int(std::ceil(limits.deadline.count() / 5000.0)) + 1;
        hostility_.status = PeerReply::silent();
        hostile_ = true;
        hostileLeft_ = 2; // the start-up refresh and the first tick's; the second tick's is answered
        auto app = startApp("MainMenu", true, limits);
        QVERIFY(app && app->waitForScene("MainMenu"));
        const Memory memory;
        const LoopWatch loop;

        std::size_t most = 0;
        QTimer sampler;
        connect(&sampler, &QTimer::timeout, this, [&] { most = qMax(most, client_->inFlight()); });
        sampler.start(10);
        QVERIFY2(QTest::qWaitFor([&] { return showsGoodFigures(); }, 16000), qPrintable(figures()));
        sampler.stop();
        for (const std::size_t n : pendingOnArrival_)
            most = qMax(most, n);
        QStringList onArrival;
        for (const std::size_t n : pendingOnArrival_)
            onArrival << QString::number(n);
        qInfo("pending at most %zu (bound %d); pending as each request arrived: %s; %lld connections; "
              "peak RSS +%lld KiB; longest UI pause %lld ms",
            most, bound, qPrintable(onArrival.join(',')), sum([](const HostilePeer& p) { return p.tcpConnections; }),
            memory.growthKib(), loop.longestGapMs());
        QCOMPARE(hostileServed_[Service::status], 2);
        // Three refreshes asked the status service: had the stalled ones stayed, three would be pending.
        int statusRequests = 0;
        for (const PeerRequest& r : requests())
            statusRequests += serviceOf(r) == Service::status;
        QVERIFY(statusRequests >= 3);
        QVERIFY2(most <= std::size_t(bound), qPrintable(QString::number(most)));
        QVERIFY2(memory.grewLessThan(memoryBoundKib), qPrintable(QString::number(memory.growthKib())));
        checkTheAppHeldUp(*app);
    }

    // The correct verdict names the address the dashboard then asks about. Whatever it
    // holds, the status URL keeps it as one path segment under the status base.
    void addressFromTheVerdictStaysOneSegment_data()
    {
        QTest::addColumn<QByteArray>("ip");
        QTest::newRow("steps, query and fragment")
            << QByteArray("127.0.0.1:25565/../../Brimwall/getalldata.php?serverip=1#top");
        QTest::newRow("markup") << "<img src='https://127.0.0.1:" + QByteArray::number(images_.serverPort())
                + "/evil.png'>";
        QTest::newRow("escapes and backslashes") << QByteArray("..%2f..%2F%2e%2e\\\\..\\\\x;y=1 z");
        QTest::newRow("1 MiB") << QByteArray("127.0.0.1:") + QByteArray(MiB, '7');
    }
    void addressFromTheVerdictStaysOneSegment()
    {
        QFETCH(QByteArray, ip);
        checkIp_ = ip;
        auto app = startApp("Connect", false);
        QVERIFY(app && app->waitForScene("Connect"));
        const Memory memory;
        const LoopWatch loop;
        for (const auto& [field, text] :
            {std::pair{"ipinput", storedAddress}, std::pair{"input", QStringLiteral("right-password")}}) {
            auto* input = qobject_cast<QQuickItem*>(app->find(field));
            QVERIFY(input);
            clickItem(app->window, input);
            QTRY_VERIFY(input->hasActiveFocus());
            typeText(app->window, text);
        }
        QQuickItem* redeem = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (redeem = buttonFor(app->host->currentItem(), {"OnClickRedeem"})); }));
        QVERIFY(waitUntilSettled(app->window, redeem));
        clickItem(app->window, redeem);

        QVERIFY(app->waitForScene("MainMenu"));
        QVERIFY2(QTest::qWaitFor([&] { return showsGoodFigures(); }, 9000), qPrintable(figures()));
        QCOMPARE(QString::fromStdU16String(app->store.get("serverip")).toUtf8(), ip);
        // Shown as it is, as far as a label shows anything.
        const QString shownAddress = app->text("ServerIPText");
        QVERIFY2(!shownAddress.isEmpty() && ip.startsWith(shownAddress.left(1000).toUtf8()),
            qPrintable(shownAddress.left(200)));
        // So does every text that repeats it (the bar, the side menu, the disconnect
        // question), with the parts that hold them made: none reads it as markup.
        QQuickItem* scene = app->host->currentItem();
        for (qt::QmlDeferredPart* part : scene->findChildren<qt::QmlDeferredPart*>())
            if (!part->item())
                part->make();
        const QString start = QString::fromUtf8(ip.left(40));
        QStringList repeats;
        for (QQuickItem* item : scene->findChildren<QQuickItem*>()) {
            if (!item->inherits("QQuickText") || !item->property("text").toString().contains(start))
                continue;
            repeats << item->objectName();
            QVERIFY2(item->property("textFormat").toInt() == int(Qt::PlainText), qPrintable(repeats.join(',')));
        }
        QVERIFY2(repeats.size() >= 4, qPrintable(repeats.join(',')));
        qInfo("peak RSS +%lld KiB over %lld KiB; longest UI pause %lld ms", memory.growthKib(), memory.baselineKib(),
            loop.longestGapMs());

        std::optional<QByteArray> segment;
        QByteArray form;
        for (const PeerRequest& r : requests()) {
            if (serviceOf(r) == Service::status && !segment)
                segment = statusSegment(r.target);
            if (serviceOf(r) == Service::stats && form.isEmpty())
                form = r.body;
        }
        QVERIFY(segment);
        for (const char c : {'/', '?', '#'})
            QVERIFY2(!segment->contains(c), segment->left(200).constData());
        QCOMPARE(QByteArray::fromPercentEncoding(*segment), ip);
        QVERIFY2(form.startsWith("serverip="), form.left(200).constData());
        QCOMPARE(QByteArray::fromPercentEncoding(form.mid(9, form.indexOf('&') - 9)), ip);
        QVERIFY2(memory.grewLessThan(memoryBoundKib), qPrintable(QString::number(memory.growthKib())));
        checkTheAppHeldUp(*app);
    }
};

QTEST_MAIN(TestHostileScreens)
#include "tst_hostile_screens.moc"
