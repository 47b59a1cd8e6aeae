// The HTTP client against an in-process HTTPS server with a throwaway CA.
// Qt headers first: moc (Qt 6.4) trips over the C++20 library headers otherwise.
#include <QPromise>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include "qt/services/QtHttpClient.h"
#include "support/HttpOutcomes.h"
#include "support/TestHttpsServer.h"
#include "tasks/Task.h"

#include <memory>
#include <optional>
#include <string_view>

using namespace brimwall;
using namespace brimwall::qt;
using namespace brimwall::testing;

namespace {

// Awaits a Future<Text> from the test's event loop.
struct Awaited {
    std::optional<Text> value;
};

Task<void> awaitInto(Future<Text> future, Awaited* into) { into->value = co_await future; }

QString q(const Text& t) { return QString::fromStdU16String(t); }

// Out of reach of any test: a limit that must not be the one that ends an exchange.
constexpr std::chrono::hours never{1};

HttpLimits fastLimits()
{
    HttpLimits limits;
    limits.transferTimeout = std::chrono::milliseconds(400);
    limits.deadline = std::chrono::milliseconds(1500);
    limits.maxBodyBytes = 1024;
    return limits;
}

// The lines of the client's diagnostics, while a test listens to them.
QStringList httpLines;
void captureHttp(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (context.category && std::string_view(context.category) == "brimwall.http")
        httpLines << message;
}

} // namespace

class TestQtHttp : public QObject {
    Q_OBJECT

    std::unique_ptr<TestCa> ca_;
    std::unique_ptr<TestCa> otherCa_;

    // Runs one request to completion (or until `ms` passed) and gives its text.
    std::optional<Text> fetch(Future<Text> future, int ms = 10000)
    {
        Awaited result;
        Task<void> task = awaitInto(std::move(future), &result);
        (void)QTest::qWaitFor([&] { return result.value.has_value(); }, ms); // whether it came, the value tells
        return result.value;
    }

private slots:
    void initTestCase()
    {
        ca_ = std::make_unique<TestCa>();
        QVERIFY2(ca_->ok(), qPrintable(ca_->error()));
        otherCa_ = std::make_unique<TestCa>(QStringLiteral("Some Other CA"));
        QVERIFY2(otherCa_->ok(), qPrintable(otherCa_->error()));
    }

    void getSendsNothingOfItsOwn()
    {
        TestHttpsServer server(ca_->serverConfiguration());
        QVERIFY(server.listenOn());
        server.setHandler([](const HttpRequest&) {
            HttpReply reply = HttpReply::text("{\"ok\":1}", "application/json");
            reply.headers << qMakePair(QByteArray("Set-Cookie"), QByteArray("session=1; Path=/; Secure"));
            return reply;
        });
        QtHttpClient client(ca_->caPem());

        // Twice: a cookie the first reply sets is not sent back with the second request.
        for (int i = 0; i < 2; ++i) {
            const auto text = fetch(client.get(server.url("/server/1.2.3.4:25565/full/json").toStdString()));
            QVERIFY(text);
            QCOMPARE(q(*text), QStringLiteral("{\"ok\":1}"));
        }
        QCOMPARE(server.requests.size(), 2);
        for (const HttpRequest& r : server.requests) {
            QCOMPARE(r.method, QByteArray("GET"));
            QCOMPARE(r.target, QByteArray("/server/1.2.3.4:25565/full/json"));
            QVERIFY(r.body.isEmpty());
            // Only what the HTTP library itself sends: no cookies, no headers of the app's own.
            const QSet<QByteArray> library{"host", "connection", "accept-encoding", "accept-language", "user-agent"};
            for (const QByteArray& name : r.headerNames())
                QVERIFY2(library.contains(name), name.constData());
        }
    }

    // The diagnostics (off unless a developer turns them on) name a request by its method
    // and its URL as sent: an address holding a line break, a C1 control or a turn of
    // direction stays percent-encoded inside the line; a form, password and all, is never in it.
    void diagnosticsNameTheUrlAsSent()
    {
        TestHttpsServer server(ca_->serverConfiguration());
        QVERIFY(server.listenOn());
        server.setHandler([](const HttpRequest&) { return HttpReply::text("ok"); });
        QtHttpClient client(ca_->caPem());
        const QByteArray path = "/server/1.2.3.4%0A%1B%C2%85%E2%80%A8%E2%80%AE:1/full/json";
        httpLines.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("brimwall.http.debug=true"));
        const QtMessageHandler previous = qInstallMessageHandler(captureHttp);
        const auto got = fetch(client.get(server.url(path).toStdString()));
        const auto posted = fetch(client.post(server.url("/check").toStdString(),
            RequestBody{"application/x-www-form-urlencoded", "password=hunter2&ip=1.2.3.4"}));
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(got && posted);
        QCOMPARE(server.requests.value(0).target, path);
        QCOMPARE(httpLines.size(), 2);
        QVERIFY2(httpLines[0].startsWith(QString::fromLatin1("GET " + server.url(path) + " status 200 in ")),
            qPrintable(httpLines[0]));
        QVERIFY2(httpLines[1].startsWith(QString::fromLatin1("POST " + server.url("/check") + " status 200 in ")),
            qPrintable(httpLines[1]));
        for (const QString& line : std::as_const(httpLines))
            QVERIFY2(!line.contains(QStringLiteral("hunter2")), qPrintable(line));
    }

    void postSendsTheFormExactly()
    {
        TestHttpsServer server(ca_->serverConfiguration());
        QVERIFY(server.listenOn());
        server.setHandler([](const HttpRequest&) { return HttpReply::text("\"correct\""); });
        QtHttpClient client(ca_->caPem());

        const std::string form = "password=p%20w%26d&ip=1.2.3.4%3a80&code=54";
        const auto text = fetch(client.post(server.url("/Brimwall/checkIfPasswordCorrect.php").toStdString(),
            RequestBody{"application/x-www-form-urlencoded", form}));
        QVERIFY(text);
        QCOMPARE(q(*text), QStringLiteral("\"correct\""));
        const HttpRequest& r = server.requests.value(0);
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.target, QByteArray("/Brimwall/checkIfPasswordCorrect.php"));
        QCOMPARE(r.body, QByteArray::fromStdString(form));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(r.header("Content-Length"), QByteArray::number(qsizetype(form.size())));
        const QSet<QByteArray> allowed{
            "host", "connection", "accept-encoding", "accept-language", "user-agent", "content-type", "content-length"};
        for (const QByteArray& name : r.headerNames())
            QVERIFY2(allowed.contains(name), name.constData());
    }

    void decodesByTheNamedCharset_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no charset: UTF-8")
            << QByteArray("text/plain") << QByteArray("caf\xC3\xA9 \xE2\x82\xAC") << QStringLiteral("café €");
        QTest::newRow("no content type at all") << QByteArray() << QByteArray("\xC3\xA9") << QStringLiteral("é");
        QTest::newRow("ISO-8859-1") << QByteArray("text/html; charset=ISO-8859-1") << QByteArray("caf\xE9")
                                    << QStringLiteral("café");
        QTest::newRow("quoted windows-1252")
            << QByteArray("text/plain;charset=\"windows-1252\"") << QByteArray("\x80 5") << QStringLiteral("€ 5");
        QTest::newRow("charset after another parameter") << QByteArray("text/plain; format=flowed; Charset=koi8-r")
                                                         << QByteArray("\xF0\xD2\xC9") << QStringLiteral("При");
        QTest::newRow("unknown charset: UTF-8")
            << QByteArray("text/plain; charset=x-no-such-thing") << QByteArray("\xC3\xA9") << QStringLiteral("é");
        QTest::newRow("invalid UTF-8 becomes U+FFFD") << QByteArray("application/json")
                                                      << QByteArray("a\xFF"
                                                                    "b")
                                                      << QStringLiteral("a\uFFFDb");
        QTest::newRow("UTF-8 byte order mark dropped")
            << QByteArray("application/json; charset=utf-8") << QByteArray("\xEF\xBB\xBF{}") << QStringLiteral("{}");
        QTest::newRow("UTF-16LE") << QByteArray("text/plain; charset=utf-16le") << QByteArray("h\0i\0", 4)
                                  << QStringLiteral("hi");
    }
    void decodesByTheNamedCharset()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        TestHttpsServer server(ca_->serverConfiguration());
        QVERIFY(server.listenOn());
        server.setHandler([&](const HttpRequest&) { return HttpReply::text(body, contentType); });
        QtHttpClient client(ca_->caPem());
        const auto text = fetch(client.get(server.url("/x").toStdString()));
        QVERIFY(text);
        QCOMPARE(q(*text), expected);
    }

    void bodyWhateverTheStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("400") << 400;
        QTest::newRow("401") << 401;
        QTest::newRow("404") << 404;
        QTest::newRow("500") << 500;
        QTest::newRow("503") << 503;
    }
    void bodyWhateverTheStatus()
    {
        QFETCH(int, status);
        TestHttpsServer server(ca_->serverConfiguration());
        QVERIFY(server.listenOn());
        server.setHandler(
            [&](const HttpRequest&) { return HttpReply::text("<html>error page</html>", "text/html", status); });
        QtHttpClient client(ca_->caPem());
        const auto text
            = fetch(client.post(server.url("/Brimwall/getalldata.php").toStdString(), RequestBody{"a/b", "x=1"}));
        QVERIFY(text);
        QCOMPARE(q(*text), QStringLiteral("<html>error page</html>"));
    }

    void emptyTextWhenConnectionRefused()
    {
        quint16 port = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        } // closed again: nothing listens there now
        QtHttpClient client(ca_->caPem());
        const auto text = fetch(client.get("https://127.0.0.1:" + std::to_string(port) + "/x"));
        QVERIFY(text);
        QCOMPARE(q(*text), QString());
    }

    void emptyTextForACertificateOfAnotherCa()
    {
        TestHttpsServer server(otherCa_->serverConfiguration());
        QVERIFY(server.listenOn());
        server.setHandler([](const HttpRequest&) { return HttpReply::text("must not be read"); });
        QtHttpClient client(ca_->caPem());
        const auto text = fetch(client.get(server.url("/x").toStdString()));
        QVERIFY(text);
        QCOMPARE(q(*text), QString());
        QCOMPARE(server.requests.size(), 0);
        QCOMPARE(server.handshakesCompleted, 0);
    }

    void emptyTextWithoutTheExtraCa()
    {
        // The control of the case above: the same server is trusted only through the PEM.
        TestHttpsServer server(ca_->serverConfiguration());
        QVERIFY(server.listenOn());
        server.setHandler([](const HttpRequest&) { return HttpReply::text("secret"); });
        QtHttpClient untrusting{QByteArray()};
        QCOMPARE(q(*fetch(untrusting.get(server.url("/x").toStdString()))), QString());
        QtHttpClient trusting(ca_->caPem());
        QCOMPARE(q(*fetch(trusting.get(server.url("/x").toStdString()))), QStringLiteral("secret"));
        // The system's roots stay trusted too: Qt looks them up as it needs them (which a
        // configuration with its CAs set by hand does not), or else they are all set.
        const auto looksRootsUp = [](const QSslConfiguration& tls) {
            QSslConfiguration byHand = tls;
            byHand.setCaCertificates(tls.caCertificates());
            return !(tls == byHand);
        };
        const QSslConfiguration& withExtra = *trusting.sslConfiguration();
        QVERIFY(looksRootsUp(withExtra) || withExtra.caCertificates().size() > 1);
        // This Qt keeps looking them up besides the extra CA: the store is never read whole.
        QVERIFY(looksRootsUp(withExtra));
        QCOMPARE(withExtra.caCertificates(), QSslCertificate::fromData(ca_->caPem()));
        QVERIFY(looksRootsUp(*untrusting.sslConfiguration()));
        QVERIFY(untrusting.sslConfiguration()->caCertificates().isEmpty());
    }

    // Certificates of the trusted CA that must not pass either.
    void emptyTextForACertificateNotForThisServer_data()
    {
        QTest::addColumn<QString>("altNames");
        QTest::addColumn<bool>("expired");
        QTest::addColumn<bool>("trusted");
        const QString here = QStringLiteral("IP:127.0.0.1,DNS:localhost");
        QTest::newRow("control: for this host, in date") << here << false << true;
        QTest::newRow("for another host") << QStringLiteral("DNS:elsewhere.example") << false << false;
        QTest::newRow("for the host's name, asked by address") << QStringLiteral("DNS:localhost") << false << false;
        QTest::newRow("expired") << here << true << false;
    }
    void emptyTextForACertificateNotForThisServer()
    {
        QFETCH(QString, altNames);
        QFETCH(bool, expired);
        QFETCH(bool, trusted);
        const QSslConfiguration tls = ca_->serverConfiguration(altNames, expired);
        QVERIFY2(!tls.localCertificate().isNull(), qPrintable(ca_->error()));
        TestHttpsServer server(tls);
        QVERIFY(server.listenOn());
        server.setHandler([](const HttpRequest&) { return HttpReply::text("secret"); });
        QtHttpClient client(ca_->caPem());
        const auto text = fetch(client.get(server.url("/x").toStdString()));
        QVERIFY(text);
        QCOMPARE(q(*text), trusted ? QStringLiteral("secret") : QString());
        QCOMPARE(server.requests.size(), trusted ? 1 : 0);
    }

    // A returning operator's dashboard asks at once, while the TLS settings are still
    // being made off the UI thread.
    void requestsRightAtTheStart()
    {
        TestHttpsServer server(ca_->serverConfiguration());
        QVERIFY(server.listenOn());
        server.setHandler(
            [](const HttpRequest& r) { return HttpReply::text(r.method + ' ' + r.target + ' ' + r.body); });
        QtHttpClient client(ca_->caPem());
        Awaited got, posted;
        Task<void> a = awaitInto(client.get(server.url("/status").toStdString()), &got);
        Task<void> b = awaitInto(client.post(server.url("/stats").toStdString(), RequestBody{"a/b", "k=v"}), &posted);
        QTRY_VERIFY(got.value && posted.value);
        QCOMPARE(q(*got.value), QStringLiteral("GET /status "));
        QCOMPARE(q(*posted.value), QStringLiteral("POST /stats k=v"));
    }

    // Requests made before the TLS settings are ready wait for them and then go, on them;
    // one abandoned meanwhile never goes.
    void requestsWaitForTheTlsSettings()
    {
        TestHttpsServer server(ca_->serverConfiguration());
        QVERIFY(server.listenOn());
        server.setHandler(
            [](const HttpRequest& r) { return HttpReply::text(r.method + ' ' + r.target + ' ' + r.body); });
        QPromise<QSslConfiguration> tls;
        tls.start();
        QtHttpClient client(tls.future());
        Awaited got, posted, dropped;
        Task<void> a = awaitInto(client.get(server.url("/first").toStdString()), &got);
        Task<void> b = awaitInto(client.post(server.url("/second").toStdString(), RequestBody{"a/b", "k=v"}), &posted);
        {
            Task<void> c = awaitInto(client.get(server.url("/dropped").toStdString()), &dropped);
        }
        QCOMPARE(client.inFlight(), std::size_t(2));

        tls.addResult(QtHttpClient::tlsSettings(ca_->caPem()));
        tls.finish();
        QTRY_VERIFY(got.value && posted.value);
        QCOMPARE(q(*got.value), QStringLiteral("GET /first "));
        QCOMPARE(q(*posted.value), QStringLiteral("POST /second k=v"));
        QCOMPARE(server.requests.size(), 2);
        QVERIFY(!dropped.value);
        QCOMPARE(client.inFlight(), std::size_t(0));
        // Every connection came with the settings: one made before them would have gone
        // without the extra CA, and its handshake would have failed.
        QVERIFY(server.tcpConnections > 0);
        QCOMPARE(server.handshakesCompleted, server.tcpConnections);
    }

    // The time limits count the wait; a client gone meanwhile is not called back when the
    // settings come.
    void waitingForTheTlsSettingsIsBounded()
    {
        TestHttpsServer server(ca_->serverConfiguration());
        QVERIFY(server.listenOn());
        server.setHandler([](const HttpRequest&) { return HttpReply::text("late"); });
        QPromise<QSslConfiguration> tls;
        tls.start();
        HttpOutcomes outcomes;
        QtHttpClient client(tls.future(), fastLimits());
        const auto text = fetch(client.get(server.url("/x").toStdString()), 5000);
        QVERIFY(text);
        QCOMPARE(q(*text), QString());
        QCOMPARE(client.inFlight(), std::size_t(0));
        // Ended by the time without a byte, which counts the wait (400 ms), long before the
        // deadline (1.5 s) would have.
        QCOMPARE(outcomes.of(QString::fromLatin1(server.url("/x"))), QStringList{"no reply: Operation canceled"});

        QPromise<QSslConfiguration> later;
        later.start();
        Awaited result;
        std::optional<Task<void>> task;
        {
            QtHttpClient gone(later.future());
            task.emplace(awaitInto(gone.get(server.url("/x").toStdString()), &result));
        }
        // A watcher of the test, set after the client's: told of the settings after it
        // would have been.
        QFutureWatcher<QSslConfiguration> witness;
        QSignalSpy settingsCame(&witness, &QFutureWatcherBase::finished);
        witness.setFuture(later.future());
        later.addResult(QtHttpClient::tlsSettings(ca_->caPem()));
        later.finish();
        QVERIFY(settingsCame.wait());
        task.reset();
        QVERIFY(!result.value);
        QCOMPARE(server.tcpConnections, 0);
    }

    void onlyHttpsIsFetched_data()
    {
        QTest::addColumn<QByteArray>("scheme");
        QTest::newRow("http") << QByteArray("http");
        QTest::newRow("ftp") << QByteArray("ftp");
    }
    void onlyHttpsIsFetched()
    {
        QFETCH(QByteArray, scheme);
        TestHttpsServer plain(std::nullopt);
        QVERIFY(plain.listenOn());
        plain.setHandler([](const HttpRequest&) { return HttpReply::text("plain"); });
        TestHttpsServer secure(ca_->serverConfiguration());
        QVERIFY(secure.listenOn());
        secure.setHandler([](const HttpRequest&) { return HttpReply::text("secure"); });
        QtHttpClient client(ca_->caPem());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused: only https"));
        const auto text = fetch(
            client.get((scheme + "://127.0.0.1:" + QByteArray::number(plain.serverPort()) + "/x").toStdString()));
        QVERIFY(text);
        QCOMPARE(q(*text), QString());
        // The next request of the client, answered over HTTPS: a plain one asked before it
        // would have connected before it even started.
        QCOMPARE(q(*fetch(client.get(secure.url("/after").toStdString()))), QStringLiteral("secure"));
        QCOMPARE(plain.tcpConnections, 0);
    }

    // A redirect is followed only to the same origin (https, host and port): the backend's
    // reply cannot send the next request, nor a POST's form with its password, to a host
    // the build does not name, nor anything over plain http.
    void redirectsStayOnTheirOrigin_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("to"); // "same", "http" or "other" (https on another port)
        QTest::addColumn<QString>("text");
        QTest::newRow("to the same server") << QByteArray("GET") << 302 << "same"
                                            << "arrived GET ";
        QTest::newRow("a POST to the same server, form and all") << QByteArray("POST") << 307 << "same"
                                                                 << "arrived POST password=x";
        QTest::newRow("to plain http") << QByteArray("GET") << 302 << "http"
                                       << "";
        QTest::newRow("to another https server") << QByteArray("GET") << 302 << "other"
                                                 << "";
        QTest::newRow("a POST's form to another https server") << QByteArray("POST") << 307 << "other"
                                                               << "";
        QTest::newRow("a POST's form, moved for good, to another https server") << QByteArray("POST") << 308 << "other"
                                                                                << "";
    }
    void redirectsStayOnTheirOrigin()
    {
        QFETCH(QByteArray, method);
        QFETCH(int, status);
        QFETCH(QString, to);
        QFETCH(QString, text);
        const auto arrived = [](const HttpRequest& r) { return HttpReply::text("arrived " + r.method + " " + r.body); };
        TestHttpsServer plain(std::nullopt);
        QVERIFY(plain.listenOn());
        plain.setHandler(arrived);
        TestHttpsServer other(ca_->serverConfiguration());
        QVERIFY(other.listenOn());
        other.setHandler(arrived);
        TestHttpsServer server(ca_->serverConfiguration());
        QVERIFY(server.listenOn());
        server.setHandler([&](const HttpRequest& r) {
            if (r.target == "/target")
                return arrived(r);
            HttpReply moved = HttpReply::text("moved", "text/plain", status);
            moved.reason = "Moved";
            TestHttpsServer& target = to == "same" ? server : to == "http" ? plain : other;
            moved.headers << qMakePair(QByteArray("Location"), target.url("/target"));
            return moved;
        });
        QtHttpClient client(ca_->caPem());
        const std::string url = server.url("/from").toStdString();
        const auto reply
            = fetch(method == "GET" ? client.get(url) : client.post(url, RequestBody{"a/b", "password=x"}));
        QVERIFY(reply);
        QCOMPARE(q(*reply), text);
        QCOMPARE(plain.tcpConnections, 0);
        QCOMPARE(other.tcpConnections, 0);
    }

    void emptyTextForABodyOverTheCap_data()
    {
        QTest::addColumn<bool>("streamed");
        QTest::newRow("with Content-Length") << false;
        QTest::newRow("streamed until close") << true;
    }
    void emptyTextForABodyOverTheCap()
    {
        QFETCH(bool, streamed);
        TestHttpsServer server(ca_->serverConfiguration());
        QVERIFY(server.listenOn());
        server.setHandler([&](const HttpRequest& r) {
            HttpReply reply = HttpReply::text(QByteArray(r.target == "/big" ? 1025 : 1024, 'x'));
            reply.streamed = streamed;
            return reply;
        });
        QtHttpClient client(ca_->caPem(), fastLimits());
        QCOMPARE(fetch(client.get(server.url("/fits").toStdString()))->size(), std::size_t(1024));
        QCOMPARE(q(*fetch(client.get(server.url("/big").toStdString()))), QString());
        QCOMPARE(client.inFlight(), std::size_t(0));
    }

    void emptyTextWhenTheServerNeverAnswers()
    {
        TestHttpsServer server(ca_->serverConfiguration());
        QVERIFY(server.listenOn());
        server.setHandler([](const HttpRequest&) {
            HttpReply r;
            r.mode = HttpReply::Mode::Silent;
            return r;
        });
        // The time without a byte is the one limit in reach.
        HttpLimits limits = fastLimits();
        limits.deadline = never;
        HttpOutcomes outcomes;
        QtHttpClient client(ca_->caPem(), limits);
        const auto text = fetch(client.get(server.url("/x").toStdString()), 5000);
        QVERIFY(text);
        QCOMPARE(q(*text), QString());
        // The request had come; what ended it was the silence after it.
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(outcomes.of(QString::fromLatin1(server.url("/x"))), QStringList{"no reply: Operation canceled"});
    }

    void emptyTextWhenTheBodyDripsPastTheDeadline()
    {
        // Bytes that keep coming do not hold an exchange past its deadline. The time without a
        // byte is twice the deadline, so it cannot end the exchange first, whatever the drip's
        // pace; the drip takes 10 s, so a deadline reset by the bytes lets it finish.
        TestHttpsServer server(ca_->serverConfiguration());
        QVERIFY(server.listenOn());
        server.setHandler([](const HttpRequest&) {
            HttpReply r = HttpReply::text(QByteArray(100, 'd'));
            r.mode = HttpReply::Mode::Drip;
            r.dripIntervalMs = 100;
            return r;
        });
        HttpLimits limits = fastLimits();
        limits.transferTimeout = 2 * limits.deadline;
        HttpOutcomes outcomes;
        QtHttpClient client(ca_->caPem(), limits);
        const auto text = fetch(client.get(server.url("/x").toStdString()), 8000);
        QVERIFY(text);
        QCOMPARE(q(*text), QString());
        QCOMPARE(outcomes.of(QString::fromLatin1(server.url("/x"))), QStringList{"deadline passed"});
    }

    void emptyTextWhenTheConnectionDropsWithoutReply()
    {
        TestHttpsServer server(ca_->serverConfiguration());
        QVERIFY(server.listenOn());
        server.setHandler([](const HttpRequest&) {
            HttpReply r;
            r.mode = HttpReply::Mode::CloseAtOnce;
            return r;
        });
        QtHttpClient client(ca_->caPem(), fastLimits());
        const auto text = fetch(client.get(server.url("/x").toStdString()));
        QVERIFY(text);
        QCOMPARE(q(*text), QString());
    }

    void abandonedRequestIsAborted()
    {
        TestHttpsServer server(ca_->serverConfiguration());
        QVERIFY(server.listenOn());
        server.setHandler([](const HttpRequest&) {
            HttpReply r;
            r.mode = HttpReply::Mode::Silent;
            return r;
        });
        QtHttpClient client(ca_->caPem());
        {
            Awaited result;
            Task<void> task = awaitInto(client.get(server.url("/x").toStdString()), &result);
            QTRY_COMPARE(server.requests.size(), 1);
            QCOMPARE(client.inFlight(), std::size_t(1));
        } // the awaiting coroutine goes, and with it the future
        QCOMPARE(client.inFlight(), std::size_t(0));
        QTRY_COMPARE(server.disconnects, 1);
    }

    void clientGoneBeforeItsRequests()
    {
        TestHttpsServer server(ca_->serverConfiguration());
        QVERIFY(server.listenOn());
        server.setHandler([](const HttpRequest&) {
            HttpReply r;
            r.mode = HttpReply::Mode::Silent;
            return r;
        });
        Awaited result;
        std::optional<Task<void>> task;
        {
            QtHttpClient client(ca_->caPem());
            task.emplace(awaitInto(client.get(server.url("/x").toStdString()), &result));
            QTRY_COMPARE(server.requests.size(), 1);
        }
        task.reset(); // abandons a future whose client is gone: must not call into it
        QTRY_COMPARE(server.disconnects, 1);
        QVERIFY(!result.value);
    }

    void oneHandshakeForASessionOfRequests()
    {
        TestHttpsServer server(ca_->serverConfiguration());
        QVERIFY(server.listenOn());
        server.setHandler([](const HttpRequest& r) { return HttpReply::text(r.method + ' ' + r.target); });
        QtHttpClient client(ca_->caPem());
        for (int i = 0; i < 6; ++i) {
            const std::string path = "/refresh/" + std::to_string(i);
            const auto text = i % 2
                ? fetch(client.post(server.url(path.c_str()).toStdString(), RequestBody{"a/b", "k=v"}))
                : fetch(client.get(server.url(path.c_str()).toStdString()));
            QVERIFY(text);
            QCOMPARE(q(*text), QString::fromStdString((i % 2 ? "POST " : "GET ") + path));
        }
        QCOMPARE(server.requests.size(), 6);
        QCOMPARE(server.tcpConnections, 1);
        QCOMPARE(server.handshakesStarted, 1);
        QCOMPARE(server.handshakesCompleted, 1);
    }
};

QTEST_GUILESS_MAIN(TestQtHttp)
#include "tst_qt_http.moc"
