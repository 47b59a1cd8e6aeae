// GET /server/<address>/full/json: address rules, the loopback-only rule,
// caching, and the ping itself against our game server and misbehaving peers.
#include "address.hpp"
#include "game_server.hpp"
#include "slp.hpp"
#include "slp_net.hpp"
#include "standin_asio.hpp"
#include "standin_time.hpp"
#include "status_service.hpp"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>
#include <vector>

using namespace brimwall::standin;
using namespace brimwall::standin::testing;
using namespace std::chrono_literals;

namespace {

QByteArray bytes(const std::string& s) { return QByteArray::fromStdString(s); }

QJsonObject object(const std::string& body) { return QJsonDocument::fromJson(bytes(body)).object(); }

const auto kLoopback = asio::ip::make_address("127.0.0.1");

// Records the pings a StatusService asks for instead of sending them, so
// that the address rules are tested without any traffic.
struct RecordingPinger {
    struct Call {
        tcp::endpoint target;
        std::string host;
    };
    std::shared_ptr<std::vector<Call>> calls = std::make_shared<std::vector<Call>>();
    std::optional<slp::ServerStatus> answer;

    Pinger pinger() const
    {
        return [calls = calls, answer = answer](tcp::endpoint target, std::string host,
                   std::chrono::milliseconds) -> asio::awaitable<std::optional<slp::ServerStatus>> {
            calls->push_back({target, host});
            co_return answer;
        };
    }
};

// A TCP peer on 127.0.0.1 that accepts one connection, takes the request,
// then sends what it is told to and either closes or stays silent.
struct FakePeer {
    explicit FakePeer(asio::io_context& io) : acceptor(io, tcp::endpoint(kLoopback, 0)), hold(io) {}

    std::uint16_t port() const { return acceptor.local_endpoint().port(); }

    asio::awaitable<void> serve(
        std::vector<std::string> chunks, bool stayOpen, std::size_t expect = 0, std::chrono::milliseconds pause = 0ms)
    {
        auto [acceptError, s] = co_await acceptor.async_accept(asio::as_tuple(asio::use_awaitable));
        if (acceptError)
            co_return;
        socket.emplace(std::move(s));
        if (expect > 0) {
            received.resize(expect);
            auto [e, n]
                = co_await asio::async_read(*socket, asio::buffer(received), asio::as_tuple(asio::use_awaitable));
            received.resize(e ? 0 : n);
        } else {
            char buf[2048];
            auto [e, n] = co_await socket->async_read_some(asio::buffer(buf), asio::as_tuple(asio::use_awaitable));
            received.assign(buf, e ? 0 : n);
        }
        for (const auto& chunk : chunks) {
            auto [e, n] = co_await asio::async_write(*socket, asio::buffer(chunk), asio::as_tuple(asio::use_awaitable));
            if (e)
                co_return;
            if (pause.count() > 0) {
                hold.expires_after(pause);
                co_await hold.async_wait(asio::as_tuple(asio::use_awaitable));
            }
        }
        if (stayOpen) {
            hold.expires_after(30s);
            co_await hold.async_wait(asio::as_tuple(asio::use_awaitable));
        }
        close();
    }

    void close()
    {
        boost::system::error_code ignored;
        hold.cancel();
        acceptor.close(ignored);
        if (socket)
            socket->close(ignored);
    }

    tcp::acceptor acceptor;
    asio::steady_timer hold;
    std::optional<tcp::socket> socket;
    std::string received;
};

// Lets whatever is still running on io wind down.
void drain(asio::io_context& io)
{
    io.restart();
    io.run_for(300ms);
}

std::string frame(std::int32_t id, const std::string& payload) { return slp::framePacket(id, payload); }

std::string statusFrame(const std::string& json)
{
    std::string payload;
    slp::appendString(payload, json);
    return frame(0x00, payload);
}

const std::string kValidJson
    = R"({"version":{"name":"1.8.9","protocol":47},"players":{"max":20,"online":3},"description":"plain motd"})";

// Sends what the stand-in sends, then a ping; collects every frame.
asio::awaitable<std::vector<slp::OwnedFrame>> talkTo(tcp::endpoint server, std::string request)
{
    tcp::socket socket(co_await asio::this_coro::executor);
    std::vector<slp::OwnedFrame> frames;
    const auto [connectError] = co_await socket.async_connect(server, asio::as_tuple(asio::use_awaitable));
    if (connectError)
        co_return frames;
    // The server may hang up before it has read everything; that is fine.
    co_await asio::async_write(socket, asio::buffer(request), asio::as_tuple(asio::use_awaitable));
    std::string buffer;
    while (auto f = co_await slp::readFrame(socket, buffer, slp::kMaxStatusReply))
        frames.push_back(std::move(*f));
    co_return frames;
}

} // namespace

class StatusTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hostPorts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("ipv4") << "1.2.3.4:25565" << true << "1.2.3.4" << 25565;
        QTest::newRow("lowest port") << "1.2.3.4:1" << true << "1.2.3.4" << 1;
        QTest::newRow("highest port") << "1.2.3.4:65535" << true << "1.2.3.4" << 65535;
        QTest::newRow("ipv6 in brackets") << "[::1]:25565" << true << "::1" << 25565;
        QTest::newRow("name") << "play.example.net:25565" << true << "play.example.net" << 25565;
        QTest::newRow("no port") << "1.2.3.4" << false << "" << 0;
        QTest::newRow("empty port") << "1.2.3.4:" << false << "" << 0;
        QTest::newRow("empty host") << ":25565" << false << "" << 0;
        QTest::newRow("port 0") << "1.2.3.4:0" << false << "" << 0;
        QTest::newRow("port 65536") << "1.2.3.4:65536" << false << "" << 0;
        QTest::newRow("six digits") << "1.2.3.4:100000" << false << "" << 0;
        QTest::newRow("negative port") << "1.2.3.4:-1" << false << "" << 0;
        QTest::newRow("signed port") << "1.2.3.4:+1" << false << "" << 0;
        QTest::newRow("port with text") << "1.2.3.4:25565x" << false << "" << 0;
        QTest::newRow("space in port") << "1.2.3.4: 25565" << false << "" << 0;
        QTest::newRow("two colons") << "1.2.3.4:1:2" << false << "" << 0;
        QTest::newRow("ipv6 without brackets") << "::1:25565" << false << "" << 0;
        QTest::newRow("bracket without colon") << "[::1]25565" << false << "" << 0;
        QTest::newRow("empty brackets") << "[]:25565" << false << "" << 0;
        QTest::newRow("space in host") << "a b:1" << false << "" << 0;
        QTest::newRow("slash in host") << "a/b:1" << false << "" << 0;
        QTest::newRow("user part") << "u@1.2.3.4:1" << false << "" << 0;
    }
    void hostPorts()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        const auto parsed = parseHostPort(text.toStdString());
        QCOMPARE(parsed.has_value(), ok);
        if (!ok)
            return;
        QFETCH(QString, host);
        QFETCH(int, port);
        QCOMPARE(QString::fromStdString(parsed->host), host);
        QCOMPARE(int(parsed->port), port);
    }

    // Which raw path segments are pinged, and where. The recording pinger
    // sends nothing, so non-loopback rows cause no traffic even when the
    // rule is broken.
    void pingTargets_data()
    {
        QTest::addColumn<QString>("segment");
        QTest::addColumn<bool>("allowAny");
        QTest::addColumn<uint>("status");
        QTest::addColumn<QString>("pinged"); // endpoint, or empty for no ping
        QTest::newRow("loopback") << "127.0.0.1:25565" << false << 200u << "127.0.0.1:25565";
        QTest::newRow("all of 127/8") << "127.45.6.7:1" << false << 200u << "127.45.6.7:1";
        QTest::newRow("ipv6 loopback") << "[::1]:25565" << false << 200u << "[::1]:25565";
        QTest::newRow("localhost without lookup") << "localhost:25565" << false << 200u << "127.0.0.1:25565";
        QTest::newRow("encoded colon") << "127.0.0.1%3A25565" << false << 200u << "127.0.0.1:25565";
        QTest::newRow("encoded brackets") << "%5B%3A%3A1%5D%3A7" << false << 200u << "[::1]:7";
        QTest::newRow("private address") << "10.0.0.1:25565" << false << 403u << "";
        QTest::newRow("public address") << "198.51.100.7:25565" << false << 403u << "";
        QTest::newRow("any address") << "0.0.0.0:25565" << false << 403u << "";
        QTest::newRow("v4-mapped loopback") << "[::ffff:127.0.0.1]:25565" << false << 403u << "";
        QTest::newRow("ipv6 scope suffix") << "[::1%25players]:25565" << false << 403u << "";
        QTest::newRow("name") << "play.example.net:25565" << false << 403u << "";
        QTest::newRow("name with allow-any") << "play.example.net:25565" << true << 403u << "";
        QTest::newRow("private with allow-any") << "10.0.0.1:25565" << true << 200u << "10.0.0.1:25565";
        QTest::newRow("no port") << "127.0.0.1" << false << 400u << "";
        QTest::newRow("port 0") << "127.0.0.1:0" << false << 400u << "";
        QTest::newRow("bad escape") << "127.0.0.1%3" << false << 400u << "";
        QTest::newRow("plus is literal") << "127.0.0.1:2556+" << false << 400u << "";
        QTest::newRow("encoded slash") << "127.0.0.1%2F:1" << false << 400u << "";
        QTest::newRow("word in host") << "players:25565" << true << 403u << "";
        QTest::newRow("word in port") << "127.0.0.1:players" << false << 400u << "";
    }
    void pingTargets()
    {
        QFETCH(QString, segment);
        QFETCH(bool, allowAny);
        QFETCH(uint, status);
        QFETCH(QString, pinged);
        asio::io_context io;
        ManualClock clock(utc(13, 30));
        RecordingPinger recorder; // answers "offline"
        StatusService service(clock, {.allowAnyAddress = allowAny}, recorder.pinger());
        const auto reply = runFor(io, service.lookup(segment.toStdString()));
        QVERIFY(reply);
        QCOMPARE(reply->status, status);
        QVERIFY(!bytes(reply->body).contains("players"));
        const auto json = object(reply->body);
        if (pinged.isEmpty()) {
            QVERIFY(recorder.calls->empty());
            QVERIFY(!json.value("error").toString().isEmpty());
            QVERIFY(!json.contains("online"));
        } else {
            QCOMPARE(recorder.calls->size(), std::size_t(1));
            QCOMPARE(QString::fromStdString(formatEndpoint(recorder.calls->front().target)), pinged);
            QCOMPARE(json.value("online").toBool(true), false);
        }
    }

    void cachesFiveSeconds()
    {
        asio::io_context io;
        ManualClock clock(utc(13, 30));
        RecordingPinger recorder;
        recorder.answer = slp::ServerStatus{"v", 1, 2, "m"};
        StatusService service(clock, {}, recorder.pinger());

        const auto first = runFor(io, service.lookup("127.0.0.1:25565"));
        clock.advance(4999ms);
        const auto cached = runFor(io, service.lookup("127.0.0.1:25565"));
        QCOMPARE(recorder.calls->size(), std::size_t(1));
        QCOMPARE(cached->body, first->body); // retrievedAt is the time of the ping

        runFor(io, service.lookup("127.0.0.1:25566"));
        QCOMPARE(recorder.calls->size(), std::size_t(2));

        clock.advance(1ms);
        const auto fresh = runFor(io, service.lookup("127.0.0.1:25565"));
        QCOMPARE(recorder.calls->size(), std::size_t(3));
        QCOMPARE(object(fresh->body).value("retrievedAt").toString(), QStringLiteral("2024-05-17T13:30:05Z"));
    }

    void onlineReplyFromGameServer()
    {
        asio::io_context io;
        GameServer game(io.get_executor(), tcp::endpoint(kLoopback, 0),
            {.status = {"1.20.4", 7, 50, "Hello \"players\""}, .logRequests = false});
        game.start();
        const auto port = game.localEndpoint().port();
        ManualClock clock(utc(13, 30, 15));
        StatusService service(clock, {});
        const auto reply = runFor(io, service.lookup("127.0.0.1:" + std::to_string(port)));
        QVERIFY(reply);
        QCOMPARE(reply->status, 200u);
        QCOMPARE(bytes(reply->body),
            QByteArray(R"({"online":true,"host":"127.0.0.1","port":)") + QByteArray::number(port)
                + R"(,"version":"1.20.4","onlinePlayers":7,"maxPlayers":50,"players":{"online":7,"max":50},)"
                  "\"motd\":\"Hello \\\"players\\\"\",\"retrievedAt\":\"2024-05-17T13:30:15Z\"}");
        game.stop();
        drain(io);
    }

    void offlineReplyForClosedPort()
    {
        asio::io_context io;
        std::uint16_t port = 0;
        {
            tcp::acceptor probe(io, tcp::endpoint(kLoopback, 0));
            port = probe.local_endpoint().port();
        }
        ManualClock clock(utc(13, 30));
        StatusService service(clock, {});
        const auto reply = runFor(io, service.lookup("127.0.0.1:" + std::to_string(port)));
        QVERIFY(reply);
        QCOMPARE(reply->status, 200u);
        QCOMPARE(bytes(reply->body),
            QByteArray(R"({"online":false,"host":"127.0.0.1","port":)") + QByteArray::number(port)
                + R"(,"retrievedAt":"2024-05-17T13:30:00Z"})");
    }

    // Whatever the peer does wrong, the answer is a plain offline reply, and
    // an oversize length is refused without waiting for the time-out.
    void misbehavingPeers_data()
    {
        QTest::addColumn<QByteArrayList>("chunks");
        QTest::addColumn<bool>("stayOpen");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("waitsForTimeout");
        const auto b = [](const std::string& s) { return QByteArray::fromStdString(s); };
        const QByteArray valid = b(statusFrame(kValidJson));

        QTest::newRow("closes at once") << QByteArrayList{} << false << false << false;
        QTest::newRow("silent") << QByteArrayList{} << true << false << true;
        QTest::newRow("truncated VarInt, closed")
            << QByteArrayList{QByteArray::fromHex("80")} << false << false << false;
        QTest::newRow("truncated VarInt, silent")
            << QByteArrayList{QByteArray::fromHex("8080")} << true << false << true;
        QTest::newRow("VarInt longer than five bytes")
            << QByteArrayList{QByteArray::fromHex("808080808001")} << true << false << false;
        QTest::newRow("oversize length") << QByteArrayList{b(slp::encodeVarInt(int(slp::kMaxStatusReply) + 1))} << true
                                         << false << false;
        QTest::newRow("negative length") << QByteArrayList{QByteArray::fromHex("ffffffff0f")} << true << false << false;
        QTest::newRow("frame cut short") << QByteArrayList{valid.left(valid.size() - 3)} << false << false << false;
        QTest::newRow("not JSON") << QByteArrayList{b(statusFrame("this is not json"))} << false << false << false;
        QTest::newRow("JSON without players")
            << QByteArrayList{b(statusFrame(R"({"version":{"name":"x"}})"))} << false << false << false;
        QTest::newRow("wrong packet id") << QByteArrayList{b(frame(0x01, std::string(valid.mid(2))))} << false << false
                                         << false;
        std::string pastEnd;
        slp::appendVarInt(pastEnd, 500);
        pastEnd += "{}";
        QTest::newRow("string longer than frame") << QByteArrayList{b(frame(0x00, pastEnd))} << false << false << false;
        QTest::newRow("bytes after the string")
            << QByteArrayList{b(frame(0x00, std::string(valid.mid(2)) + "x"))} << false << false << false;
        QTest::newRow("valid") << QByteArrayList{valid} << false << true << false;
        QTest::newRow("valid, peer stays open") << QByteArrayList{valid} << true << true << false;
        QByteArrayList oneByOne;
        for (char c : valid)
            oneByOne << QByteArray(1, c);
        QTest::newRow("valid, a byte at a time") << oneByOne << false << true << false;
        QTest::newRow("valid, then garbage")
            << QByteArrayList{valid + QByteArray::fromHex("ffffffffff")} << false << true << false;
    }
    void misbehavingPeers()
    {
        QFETCH(QByteArrayList, chunks);
        QFETCH(bool, stayOpen);
        QFETCH(bool, online);
        QFETCH(bool, waitsForTimeout);
        asio::io_context io;
        FakePeer peer(io);
        std::vector<std::string> parts;
        for (const auto& c : chunks)
            parts.push_back(c.toStdString());
        asio::co_spawn(io, peer.serve(parts, stayOpen, 0, chunks.size() > 1 ? 1ms : 0ms), asio::detached);

        // Short where the time-out is the expected end, long elsewhere so
        // that a slow machine cannot turn a quick refusal into a time-out.
        const auto timeout = waitsForTimeout ? 500ms : 3000ms;
        const auto started = std::chrono::steady_clock::now();
        const auto status
            = runFor(io, slp::pingStatus(tcp::endpoint(kLoopback, peer.port()), "127.0.0.1", {.timeout = timeout}));
        const auto elapsed = std::chrono::steady_clock::now() - started;
        peer.close();
        drain(io);

        QVERIFY(status);
        QCOMPARE(status->has_value(), online);
        if (online) {
            QCOMPARE((*status)->version, std::string("1.8.9"));
            QCOMPARE((*status)->onlinePlayers, 3);
            QCOMPARE((*status)->maxPlayers, 20);
            QCOMPARE((*status)->motd, std::string("plain motd"));
        }
        if (waitsForTimeout)
            QVERIFY(elapsed >= timeout - 50ms);
        else
            QVERIFY2(elapsed < timeout / 2, "gave up only at the time-out");
    }

    void requestBytesOnTheWire()
    {
        asio::io_context io;
        FakePeer peer(io);
        const auto port = peer.port();
        QByteArray expected = QByteArray::fromHex("1300ffffffff0f09") + "127.0.0.1";
        expected += char(port >> 8);
        expected += char(port & 0xFF);
        expected += QByteArray::fromHex("01") + QByteArray::fromHex("0100");
        asio::co_spawn(io, peer.serve({statusFrame(kValidJson)}, false, std::size_t(expected.size())), asio::detached);
        const auto status = runFor(io, slp::pingStatus(tcp::endpoint(kLoopback, port), "127.0.0.1"));
        drain(io);
        QCOMPARE(bytes(peer.received), expected);
        QVERIFY(status && status->has_value());
    }

    void gameServerAnswersStatusAndPing()
    {
        asio::io_context io;
        GameServer game(
            io.get_executor(), tcp::endpoint(kLoopback, 0), {.status = {"ver", 2, 10, "motd"}, .logRequests = false});
        game.start();
        const std::string ping = frame(0x01, std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
        const auto request = slp::handshakePacket({47, "localhost", game.localEndpoint().port(), 1})
            + slp::statusRequestPacket() + ping;
        const auto frames = runFor(io, talkTo(game.localEndpoint(), request));
        game.stop();
        drain(io);

        QVERIFY(frames);
        QCOMPARE(frames->size(), std::size_t(2)); // then the server closed
        QCOMPARE((*frames)[0].id, 0);
        const auto json = slp::statusJsonFromPayload((*frames)[0].payload);
        QVERIFY(json);
        const auto doc = object(*json);
        QCOMPARE(doc.value("version").toObject().value("name").toString(), QStringLiteral("ver"));
        QCOMPARE(doc.value("version").toObject().value("protocol").toInt(), 47);
        QCOMPARE(doc.value("players").toObject().value("online").toInt(), 2);
        QCOMPARE(doc.value("players").toObject().value("max").toInt(), 10);
        QCOMPARE(doc.value("description").toObject().value("text").toString(), QStringLiteral("motd"));
        QCOMPARE((*frames)[1].id, 1);
        QCOMPARE(bytes((*frames)[1].payload), QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
    }

    void gameServerRefuses_data()
    {
        QTest::addColumn<QByteArray>("request");
        const auto b = [](const std::string& s) { return QByteArray::fromStdString(s); };
        QTest::newRow("login state") << b(slp::handshakePacket({-1, "x", 1, 2}) + slp::statusRequestPacket());
        QTest::newRow("legacy ping") << QByteArray::fromHex("fe01fa");
        QTest::newRow("oversize handshake") << b(slp::encodeVarInt(100000)) + QByteArray(64, 'a');
        QTest::newRow("status before handshake") << b(slp::statusRequestPacket());
        QTest::newRow("status request with a body") << b(slp::handshakePacket({-1, "x", 1, 1}) + frame(0x00, "junk"));
        QTest::newRow("short ping") << b(slp::handshakePacket({-1, "x", 1, 1}) + frame(0x01, "1234"));
    }
    void gameServerRefuses()
    {
        QFETCH(QByteArray, request);
        asio::io_context io;
        GameServer game(
            io.get_executor(), tcp::endpoint(kLoopback, 0), {.status = {"v", 0, 1, "m"}, .logRequests = false});
        game.start();
        const auto started = std::chrono::steady_clock::now();
        const auto frames = runFor(io, talkTo(game.localEndpoint(), request.toStdString()));
        game.stop();
        drain(io);
        QVERIFY(frames);
        QVERIFY(frames->empty());
        // Closed on the spot, not by the idle time-out.
        QVERIFY(std::chrono::steady_clock::now() - started < 2s);
    }

    void gameServerIdleTimeout()
    {
        asio::io_context io;
        GameServer game(io.get_executor(), tcp::endpoint(kLoopback, 0),
            {.status = {"v", 0, 1, "m"}, .idleTimeout = 200ms, .logRequests = false});
        game.start();
        const auto started = std::chrono::steady_clock::now();
        const auto frames = runFor(io, talkTo(game.localEndpoint(), std::string()), 5s);
        const auto elapsed = std::chrono::steady_clock::now() - started;
        game.stop();
        drain(io);
        QVERIFY(frames);
        QVERIFY(frames->empty());
        QVERIFY(elapsed >= 150ms && elapsed < 3s);
    }
};

QTEST_GUILESS_MAIN(StatusTest)
#include "tst_standin_status.moc"
