// End to end: the real executable over TLS on loopback, with a certificate
// from make-dev-certs and Qt's TLS backend as the client, the way the app
// talks to it.
#include "standin_process.hpp"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest>

#include <ctime>
#include <memory>

using namespace brimwall::standin::testing;

namespace {
// The space, plus, ampersand and percent sign each mean something in a form body, so an encoding
// or decoding mistake on either side makes the right password fail.
const QByteArray kPassword = "c0rrect h0rse+&%";
const QString kAddress = QStringLiteral("127.0.0.1:25565");

// status stays 0 when no HTTP response arrived, for instance after a failed TLS handshake, so
// comparing it with an expected status also catches transport failures.
struct HttpResult {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

// The code is the UTC hour times 7919: at 14 h it is 110866. Adding 24 before the remainder keeps
// the hour from going negative, so one hour back from midnight is 23 and gives 182137.
QByteArray code(int hoursBack = 0)
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return QByteArray::number(qint64((utc.tm_hour + 24 - hoursBack) % 24) * 7919);
}

// Only values are encoded; names go in as they are. A space is sent as %20 and a plus as %2B, so
// the server never has to read a bare plus from here.
QByteArray form(std::initializer_list<std::pair<const char*, QByteArray>> fields)
{
    QByteArray body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QByteArray(name) + '=' + value.toPercentEncoding();
    }
    return body;
}

// Waits in slices of 50 ms and discards whatever still arrives. The result is the final state, so
// a socket that was already closed on entry counts as closed.
bool waitUntilClosed(QSslSocket& socket, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (socket.state() != QAbstractSocket::UnconnectedState && !deadline.hasExpired()) {
        socket.waitForDisconnected(50);
        socket.readAll();
    }
    return socket.state() == QAbstractSocket::UnconnectedState;
}

// Malformed JSON gives an empty object. Callers then see default values, which matters where the
// default equals the expected value.
QJsonObject object(const QByteArray& body) { return QJsonDocument::fromJson(body).object(); }

// One HTTP/1.1 exchange on an open TLS socket, read by Content-Length.
QByteArray exchange(QSslSocket& socket, const QByteArray& request, int timeoutMs = 5000)
{
    // The connection may stay open after the reply, so its end can't be found by waiting for a
    // close. The loop gathers bytes until the header and the announced body are complete, the peer
    // has closed, or time runs out. In the last two cases the caller gets what has arrived,
    // perhaps nothing.
    socket.write(request);
    QByteArray in;
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const auto end = in.indexOf("\r\n\r\n");
        if (end >= 0) {
            // Header names are case-insensitive, so the search runs on a lower-case copy while the
            // reply keeps its own spelling.
            const auto headers = in.left(end).toLower();
            const auto at = headers.indexOf("content-length:");
            if (at >= 0) {
                // 15 is the length of "content-length:", so the number starts right after the
                // colon.
                const auto length = headers.mid(at + 15, headers.indexOf("\r\n", at) - at - 15).trimmed().toInt();
                // The 4 covers the blank line after the header. With a header of 100 bytes and a
                // body of 20, the reply is complete at 124.
                if (in.size() >= end + 4 + length)
                    return in;
            }
        }
        // Bytes may still be buffered after the peer has closed, so the loop ends only once those
        // are used up too.
        if (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0)
            break;
        // A short wait lets the loop look at the deadline again even if the peer stays silent.
        socket.waitForReadyRead(50);
        in += socket.readAll();
    }
    return in;
}
} // namespace

// initTestCase makes the certificates, fills the database and starts the game server and the HTTPS
// server that most tests share. Ordinary requests go through send() and the access manager; tests
// that need control over the connection use a raw QSslSocket, often with exchange(). Tests that
// need another idle time-out or that stop the server start their own process on the same database,
// so the shared one keeps running until cleanupTestCase.
class HttpsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    ServerProcess game_;
    ServerProcess server_;
    QSslConfiguration tls_;
    std::unique_ptr<QNetworkAccessManager> nam_;

    QString certs(const char* name) const { return dir_.filePath(QStringLiteral("certs/") + name); }
    QUrl url(const QString& path) const
    {
        // The path is inserted last. A path with an escape such as %3A would otherwise be taken
        // for a placeholder by the next arg().
        return QUrl(QString("https://127.0.0.1:%1%2").arg(server_.port()).arg(path));
    }

    // Makes the asynchronous request look synchronous by running a local event loop. Certificate
    // errors are not ignored, so each successful call also shows that the chain verified for the
    // loopback address.
    HttpResult send(const QByteArray& verb, const QString& path, const QByteArray& body = {})
    {
        QNetworkRequest request(url(path));
        request.setSslConfiguration(tls_);
        // Other verbs go out without a form type; the routes test sends them with an empty body.
        if (verb == "POST")
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        std::unique_ptr<QNetworkReply> reply(nam_->sendCustomRequest(request, verb, body));
        QEventLoop loop;
        connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Upper limit of 10 seconds. The loop is the timer's context object, so a timer still
        // pending when this function returns can't fire into a destroyed loop.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        // A quit sent before exec() has no effect, so a reply that has already finished must not
        // enter the loop.
        if (!reply->isFinished())
            loop.exec();
        HttpResult r;
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.body = reply->readAll();
        r.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        // If the timer ended the wait, the reply has no error of its own yet, so the time-out is
        // reported here.
        r.error = reply->isFinished() ? reply->error() : QNetworkReply::TimeoutError;
        return r;
    }

    // Connects by IP address but can check the certificate against another name. With an empty
    // name the address itself is checked. A failed check ends the handshake, and the result is
    // false.
    bool connectTls(QSslSocket& socket, const QString& peerName = {})
    {
        socket.setSslConfiguration(tls_);
        if (!peerName.isEmpty())
            socket.setPeerVerifyName(peerName);
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), server_.port());
        return socket.waitForEncrypted(10000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // Unlike in the certificate tests, the target directory does not exist yet, so the script
        // has to create it.
        const auto made = run(QStringLiteral("bash"), {makeDevCertsScript(), dir_.filePath("certs")});
        QVERIFY2(made.exitCode == 0, made.err.constData());
        const auto db = dir_.filePath("standin.db");
        // The server has to be registered before set-counts can refer to its address. The password
        // is handed over separately with a line end, not among the command-line arguments.
        QCOMPARE(runStandin({"add-server", "--db", db, "--address", kAddress, "--licence", "LIC-E2E"}, kPassword + "\n")
                     .exitCode,
            0);
        QCOMPARE(
            runStandin({"set-counts", "--db", db, "--address", kAddress, "--blacklisted", "321", "--whitelisted", "12"})
                .exitCode,
            0);

        // Port 0 lets the system choose a free port, so parallel runs don't collide. The tests ask
        // port() for the real one.
        QVERIFY(game_.start({"game-server", "--listen", "127.0.0.1:0", "--version", "1.21", "--max", "64", "--players",
            "9", "--motd", "End to end"}));
        QVERIFY(server_.start({"serve", "--db", db, "--listen", "127.0.0.1:0", "--cert", certs("server.pem"), "--key",
            certs("server.key")}));

        // Replaces the trusted roots with the new CA alone and insists on verification, so no
        // certificate from the system's store can make a connection succeed.
        tls_ = QSslConfiguration::defaultConfiguration();
        tls_.setCaCertificates(QSslCertificate::fromPath(certs("ca.pem")));
        tls_.setPeerVerifyMode(QSslSocket::VerifyPeer);
        nam_ = std::make_unique<QNetworkAccessManager>();
    }

    void cleanupTestCase()
    {
        // The client goes first, so that it doesn't hold connections into the servers' shutdown.
        // Both stops are checked, so a server that doesn't end properly fails the run.
        nam_.reset();
        QVERIFY(server_.stop());
        QVERIFY(game_.stop());
    }

    void checkPassword_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        // If the hour changes between building this row and sending it, the code has become the
        // previous hour's, which the next row shows is still accepted.
        QTest::newRow("right password") << form({{"password", kPassword}, {"ip", kAddress.toUtf8()}, {"code", code()}})
                                        << 200
                                        << QByteArray(
                                               R"({"result":"correct","ip":"127.0.0.1:25565","spoofProtection":true})");
        QTest::newRow("previous hour's code")
            << form({{"password", kPassword}, {"ip", kAddress.toUtf8()}, {"code", code(1)}}) << 200
            << QByteArray(R"({"result":"correct","ip":"127.0.0.1:25565","spoofProtection":true})");
        // A wrong password is a normal answer with status 200, not an HTTP error, and it carries
        // neither the address nor the protection flag.
        QTest::newRow("wrong password") << form({{"password", "nope"}, {"ip", kAddress.toUtf8()}, {"code", code()}})
                                        << 200 << QByteArray(R"({"result":"incorrect"})");
        // 12 is not a multiple of 7919, so it is wrong at any hour. The password is right, yet the
        // reply speaks only of the code.
        QTest::newRow("wrong code") << form({{"password", kPassword}, {"ip", kAddress.toUtf8()}, {"code", "12"}}) << 403
                                    << QByteArray(R"({"result":"error","message":"request code not accepted"})");
    }
    void checkPassword()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        const auto r = send("POST", "/Brimwall/checkIfPasswordCorrect.php", body);
        QCOMPARE(r.status, status);
        // Compares bytes rather than parsed JSON, so key order and spacing are part of what is
        // checked.
        QCOMPARE(r.body, reply);
        QCOMPARE(r.contentType, QByteArray("application/json; charset=utf-8"));
    }

    void allData()
    {
        const auto r
            = send("POST", "/Brimwall/getalldata.php", form({{"serverip", kAddress.toUtf8()}, {"code", code()}}));
        QCOMPARE(r.status, 200);
        // Just one server is registered, so the global sums and the top sizes equal its own counts
        // of 321 and 12.
        QCOMPARE(r.body,
            QByteArray(R"({"servBlacklistedIps":321,"servWhitelistedIps":12,"servLicenceCode":"LIC-E2E",)"
                       R"("globalBlacklistedIps":321,"globalWhitelistedIps":12,"serversUsingBrimwall":1,)"
                       R"("topBlacklistSize":321,"topWhitelistSize":12})"));
    }

    void status()
    {
        // The version, player count, limit and message below are those given to the game server in
        // initTestCase, so they must have travelled through its status reply.
        const auto online = send("GET", QString("/server/127.0.0.1:%1/full/json").arg(game_.port()));
        QCOMPARE(online.status, 200);
        const auto json = object(online.body);
        QCOMPARE(json.value("online").toBool(), true);
        QCOMPARE(json.value("port").toInt(), int(game_.port()));
        QCOMPARE(json.value("version").toString(), QStringLiteral("1.21"));
        QCOMPARE(json.value("onlinePlayers").toInt(), 9);
        QCOMPARE(json.value("players").toObject().value("max").toInt(), 64);
        QCOMPARE(json.value("motd").toString(), QStringLiteral("End to end"));
        QVERIFY(QDateTime::fromString(json.value("retrievedAt").toString(), Qt::ISODate).isValid());

        // Listening and closing again yields a port number where nothing answers, which gives the
        // offline case.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const auto port = closed.serverPort();
        closed.close();
        // arg() fills the lowest-numbered placeholder, here %1, and leaves %3A standing. The
        // request so carries an escaped colon, which has to work like a plain one.
        const auto offline = send("GET", QString("/server/127.0.0.1%3A%1/full/json").arg(port));
        QCOMPARE(offline.status, 200);
        // The default is true, so a missing field or a malformed body fails; offline has to be
        // stated.
        QCOMPARE(object(offline.body).value("online").toBool(true), false);
        QVERIFY(!offline.body.contains("players"));

        // This address lies in a range reserved for documentation. The refusal has its own status,
        // 403, and so differs from the 200 for a server that is merely offline.
        const auto outside = send("GET", "/server/198.51.100.1:25565/full/json");
        QCOMPARE(outside.status, 403);
        QVERIFY(!outside.body.contains("players"));
    }

    void routes_data()
    {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("unknown path") << QByteArray("GET") << "/Brimwall/other.php" << 404;
        QTest::newRow("root") << QByteArray("GET") << "/" << 404;
        // The route has to match the whole path; a valid beginning with something after it is
        // unknown.
        QTest::newRow("status with a longer path") << QByteArray("GET") << "/server/127.0.0.1:1/full/json/x" << 404;
        // A known path with the wrong verb gives 405, whereas an unknown path gives 404.
        QTest::newRow("GET on the password check")
            << QByteArray("GET") << "/Brimwall/checkIfPasswordCorrect.php" << 405;
        QTest::newRow("PUT on getalldata") << QByteArray("PUT") << "/Brimwall/getalldata.php" << 405;
        QTest::newRow("POST on the status") << QByteArray("POST") << "/server/127.0.0.1:1/full/json" << 405;
        // The address lacks its port, so the route matches but its argument is rejected.
        QTest::newRow("malformed address") << QByteArray("GET") << "/server/127.0.0.1/full/json" << 400;
    }
    void routes()
    {
        QFETCH(QByteArray, verb);
        QFETCH(QString, path);
        QFETCH(int, status);
        const auto r = send(verb, path);
        QCOMPARE(r.status, status);
        QCOMPARE(r.contentType, QByteArray("application/json; charset=utf-8"));
        // Error replies have to be JSON objects too, so a client can parse any answer the same
        // way.
        QVERIFY(QJsonDocument::fromJson(r.body).isObject());
    }

    // Counted per client address and server address as received over TCP.
    void rateLimit()
    {
        // No other test uses this server address, so its count starts at zero whatever ran before.
        const auto attempt = [this] {
            return send("POST", "/Brimwall/checkIfPasswordCorrect.php",
                form({{"password", "guess"}, {"ip", "127.0.0.1:4"}, {"code", code()}}));
        };
        // Five attempts get a normal answer and the sixth is blocked with 429.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(attempt().status, 200);
        const auto blocked = attempt();
        QCOMPARE(blocked.status, 429);
        QCOMPARE(object(blocked.body).value("result").toString(), QStringLiteral("error"));
        // The registered server is another key.
        QCOMPARE(send("POST", "/Brimwall/checkIfPasswordCorrect.php",
                     form({{"password", kPassword}, {"ip", kAddress.toUtf8()}, {"code", code()}}))
                     .status,
            200);
    }

    void certificateChecks()
    {
        QSslSocket byName;
        // The connection goes to the IP address while the certificate is checked for the name, so
        // this exercises the DNS entry; send() covers the IP entry.
        QVERIFY(connectTls(byName, "localhost"));
        QVERIFY(byName.sslHandshakeErrors().isEmpty());
        byName.disconnectFromHost();

        QSslSocket wrongName;
        // Only the name differs from the successful connection above, so the name has to be the
        // cause of the failure.
        QVERIFY(!connectTls(wrongName, "example.net"));

        // Without our CA the chain must not be trusted.
        QSslSocket untrusting;
        auto config = QSslConfiguration::defaultConfiguration();
        config.setCaCertificates({});
        config.setPeerVerifyMode(QSslSocket::VerifyPeer);
        untrusting.setSslConfiguration(config);
        untrusting.connectToHostEncrypted(QStringLiteral("127.0.0.1"), server_.port());
        QVERIFY(!untrusting.waitForEncrypted(10000));
    }

    // Its own server with a short idle time-out, so that the shared one
    // never closes a connection that the access manager is about to reuse.
    void keepAliveThenIdleTimeout()
    {
        ServerProcess quick;
        QVERIFY(quick.start({"serve", "--db", dir_.filePath("standin.db"), "--listen", "127.0.0.1:0", "--cert",
            certs("server.pem"), "--key", certs("server.key"), "--idle-timeout", "1"}));
        QSslSocket socket;
        socket.setSslConfiguration(tls_);
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), quick.port());
        QVERIFY(socket.waitForEncrypted(10000));
        // HTTP/1.1 keeps a connection open unless told otherwise, so the request needs no
        // Connection header.
        const QByteArray request = "GET /nowhere HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        const auto first = exchange(socket, request);
        QVERIFY(first.startsWith("HTTP/1.1 404"));
        QVERIFY(!first.toLower().contains("connection: close"));
        // A second answer on the same socket shows that the connection survived the first, even
        // though that was a 404.
        const auto second = exchange(socket, request);
        QVERIFY2(second.startsWith("HTTP/1.1 404"), second.constData());
        QElapsedTimer idle;
        idle.start();
        QVERIFY(waitUntilClosed(socket, 5000));
        // The limit is 1 second, but the server may start counting before this timer does, so 700
        // ms is enough to rule out an immediate close.
        QVERIFY(idle.elapsed() >= 700);
        QVERIFY(quick.stop());
    }

    void oversizeRequests_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("statusLine");
        // Only the header is sent. The announced 100000 bytes exceed 65536, so the server has to
        // refuse on the length alone; if it waited for the body, exchange() would time out with no
        // reply.
        QTest::newRow("body over 64 KiB") << QByteArray("POST /Brimwall/getalldata.php HTTP/1.1\r\nHost: x\r\n"
                                                        "Content-Type: application/x-www-form-urlencoded\r\n"
                                                        "Content-Length: 100000\r\n\r\n")
                                          << QByteArray("HTTP/1.1 413");
        // The filler's 9000 bytes alone exceed the limit of 8192.
        QTest::newRow("header over 8 KiB") << "GET / HTTP/1.1\r\nHost: x\r\nX-Filler: " + QByteArray(9000, 'a')
                + "\r\n\r\n" << QByteArray("HTTP/1.1 431");
        QTest::newRow("not HTTP") << QByteArray("HELLO THERE\r\n\r\n") << QByteArray("HTTP/1.1 400");
    }
    void oversizeRequests()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, statusLine);
        QSslSocket socket;
        QVERIFY(connectTls(socket));
        const auto reply = exchange(socket, request);
        QVERIFY2(reply.startsWith(statusLine), reply.left(80).constData());
        // After a refused request the server can't tell where the next one would begin in the
        // stream, so the connection has to end.
        QVERIFY(reply.toLower().contains("connection: close"));
    }

    // One line per request with method, path, status and milliseconds; no
    // form body and no password, whatever was sent.
    void requestLog()
    {
        send("POST", "/Brimwall/checkIfPasswordCorrect.php",
            form({{"password", kPassword}, {"ip", kAddress.toUtf8()}, {"code", code()}}));
        send("GET", "/server/127.0.0.1:1/full/json?secret=query");
        // The log comes from another process and may lag behind the reply, so it is polled.
        // Waiting for the later of the two requests gives the earlier one's line time to appear as
        // well. The pattern also shows the path logged without its query.
        QTRY_VERIFY_WITH_TIMEOUT(server_.log().contains(" GET /server/127.0.0.1:1/full/json 200 "), 5000);
        const auto log = server_.log();
        // With the multiline option the anchors apply to each line, so one line has to match in
        // full, up to a duration with one decimal such as 3.2 ms.
        const QRegularExpression line(
            QStringLiteral("^\\S+ 127\\.0\\.0\\.1 POST /Brimwall/checkIfPasswordCorrect\\.php 200 \\d+\\.\\d ms$"),
            QRegularExpression::MultilineOption);
        QVERIFY(line.match(QString::fromUtf8(log)).hasMatch());
        QVERIFY(!log.contains(kPassword));
        // This is the form in which the password was sent, so a log of the raw body would be
        // caught as well.
        QVERIFY(!log.contains(kPassword.toPercentEncoding()));
        QVERIFY(!log.contains("password="));
        QVERIFY(!log.contains("secret=query"));
    }

    // SIGTERM with a keep-alive connection open: it is closed and the process
    // ends at once with status 0, not after the idle time-out.
    void gracefulStop()
    {
        ServerProcess other;
        QVERIFY(other.start({"serve", "--db", dir_.filePath("standin.db"), "--listen", "127.0.0.1:0", "--cert",
            certs("server.pem"), "--key", certs("server.key")}));
        QSslSocket socket;
        socket.setSslConfiguration(tls_);
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), other.port());
        QVERIFY(socket.waitForEncrypted(10000));
        // Reading one complete reply first leaves the connection open and idle, the state in which
        // a server might sit waiting for its time-out.
        QVERIFY(exchange(socket, "GET / HTTP/1.1\r\nHost: x\r\n\r\n").startsWith("HTTP/1.1 404"));

        QElapsedTimer timer;
        timer.start();
        QVERIFY(other.stop(5000));
        // Stricter than the 5000 ms allowed for stopping, so a slow but otherwise proper end fails
        // as well.
        QVERIFY(timer.elapsed() < 3000);
        QVERIFY(other.log().contains("stopping"));
        // The client also has to see the connection end, not just the process.
        QVERIFY(waitUntilClosed(socket, 3000));
    }
};

QTEST_GUILESS_MAIN(HttpsTest)
#include "tst_standin_https.moc"
