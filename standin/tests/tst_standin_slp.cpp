// Server List Ping codec: VarInts, frames, handshake and status JSON.
#include "slp.hpp"

#include <QtTest>

#include <climits>

using namespace brimwall::standin;
using namespace brimwall::standin::slp;

namespace {
QByteArray bytes(std::string_view s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }
std::string_view view(const QByteArray& b) { return {b.constData(), static_cast<std::size_t>(b.size())}; }
} // namespace

class SlpCodecTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void varInts_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("0") << 0 << QByteArray::fromHex("00");
        QTest::newRow("1") << 1 << QByteArray::fromHex("01");
        QTest::newRow("127") << 127 << QByteArray::fromHex("7f");
        QTest::newRow("128") << 128 << QByteArray::fromHex("8001");
        QTest::newRow("255") << 255 << QByteArray::fromHex("ff01");
        QTest::newRow("25565") << 25565 << QByteArray::fromHex("ddc701");
        QTest::newRow("2097151") << 2097151 << QByteArray::fromHex("ffff7f");
        QTest::newRow("INT_MAX") << INT_MAX << QByteArray::fromHex("ffffffff07");
        QTest::newRow("-1") << -1 << QByteArray::fromHex("ffffffff0f");
        QTest::newRow("INT_MIN") << INT_MIN << QByteArray::fromHex("8080808008");
    }
    void varInts()
    {
        QFETCH(int, value);
        QFETCH(QByteArray, encoded);
        QCOMPARE(bytes(encodeVarInt(value)), encoded);
        const auto decoded = decodeVarInt(view(encoded + "tail"));
        QCOMPARE(decoded.state, Decode::ok);
        QCOMPARE(decoded.value, value);
        QCOMPARE(decoded.size, std::size_t(encoded.size()));
    }

    void badVarInts_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("state");
        QTest::newRow("nothing") << QByteArray() << int(Decode::needMore);
        QTest::newRow("continuation then end") << QByteArray::fromHex("80") << int(Decode::needMore);
        QTest::newRow("four continuations") << QByteArray::fromHex("80808080") << int(Decode::needMore);
        QTest::newRow("five continuations") << QByteArray::fromHex("8080808080") << int(Decode::invalid);
        QTest::newRow("fifth byte past 32 bits") << QByteArray::fromHex("ffffffff1f") << int(Decode::invalid);
    }
    void badVarInts()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, state);
        QCOMPARE(int(decodeVarInt(view(data)).state), state);
    }

    void frames_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("id");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("consumed");
        const int ok = int(Decode::ok);
        const int more = int(Decode::needMore);
        const int bad = int(Decode::invalid);
        QTest::newRow("status request") << QByteArray::fromHex("0100") << 64 << ok << 0 << QByteArray() << 2;
        QTest::newRow("ping") << QByteArray::fromHex("09010102030405060708") << 64 << ok << 1
                              << QByteArray::fromHex("0102030405060708") << 10;
        QTest::newRow("two-byte id") << QByteArray::fromHex("03ff01aa") << 64 << ok << 255 << QByteArray::fromHex("aa")
                                     << 4;
        QTest::newRow("followed by more") << QByteArray::fromHex("01000100") << 64 << ok << 0 << QByteArray() << 2;
        QTest::newRow("at the limit") << QByteArray::fromHex("0400aabbcc") << 4 << ok << 0
                                      << QByteArray::fromHex("aabbcc") << 5;
        QTest::newRow("body still coming") << QByteArray::fromHex("0500aabb") << 64 << more << 0 << QByteArray() << 0;
        QTest::newRow("length still coming") << QByteArray::fromHex("80") << 64 << more << 0 << QByteArray() << 0;
        QTest::newRow("zero length") << QByteArray::fromHex("00") << 64 << bad << 0 << QByteArray() << 0;
        QTest::newRow("negative length") << QByteArray::fromHex("ffffffff0f") << 64 << bad << 0 << QByteArray() << 0;
        // Refused from the prefix alone, before a byte of the body arrives.
        QTest::newRow("over the limit") << QByteArray::fromHex("0500aabbcc") << 4 << bad << 0 << QByteArray() << 0;
        QTest::newRow("huge") << QByteArray::fromHex("ffffffff07") << (1 << 30) << bad << 0 << QByteArray() << 0;
        QTest::newRow("id runs past the frame") << QByteArray::fromHex("0180") << 64 << bad << 0 << QByteArray() << 0;
    }
    void frames()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, maxLength);
        QFETCH(int, state);
        const auto frame = parseFrame(view(data), static_cast<std::size_t>(maxLength));
        QCOMPARE(int(frame.state), state);
        if (frame.state != Decode::ok)
            return;
        QFETCH(int, id);
        QFETCH(QByteArray, payload);
        QFETCH(int, consumed);
        QCOMPARE(frame.id, id);
        QCOMPARE(bytes(frame.payload), payload);
        QCOMPARE(frame.consumed, std::size_t(consumed));
    }

    // Byte layout written out by hand: id 0, protocol -1, host, port
    // big-endian, next state 1.
    void handshakeBytes()
    {
        const auto packet = bytes(handshakePacket({-1, "127.0.0.1", 25565, 1}));
        QCOMPARE(packet, QByteArray::fromHex("1300ffffffff0f09") + "127.0.0.1" + QByteArray::fromHex("63dd01"));
        const auto frame = parseFrame(view(packet), 1024);
        QCOMPARE(frame.state, Decode::ok);
        const auto parsed = parseHandshake(frame.payload);
        QVERIFY(parsed);
        QCOMPARE(parsed->protocol, -1);
        QCOMPARE(parsed->host, std::string("127.0.0.1"));
        QCOMPARE(parsed->port, 25565);
        QCOMPARE(parsed->nextState, 1);
        QCOMPARE(bytes(statusRequestPacket()), QByteArray::fromHex("0100"));
    }

    void badHandshakes_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("host longer than payload")
            << QByteArray::fromHex("ffffffff0f0a") + "127.0.0.1" + QByteArray::fromHex("63dd01");
        QTest::newRow("no port") << QByteArray::fromHex("ffffffff0f01") + "a";
        QTest::newRow("no next state") << QByteArray::fromHex("ffffffff0f01") + "a" + QByteArray::fromHex("63dd");
        QTest::newRow("trailing bytes") << QByteArray::fromHex("ffffffff0f01") + "a" + QByteArray::fromHex("63dd0100");
        QTest::newRow("negative host length") << QByteArray::fromHex("00ffffffff0f");
    }
    void badHandshakes()
    {
        QFETCH(QByteArray, payload);
        QVERIFY(!parseHandshake(view(payload)));
    }

    void statusJsonParsing_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("version");
        QTest::addColumn<qint64>("online");
        QTest::addColumn<qint64>("max");
        QTest::addColumn<QString>("motd");
        QTest::newRow("plain description") << QByteArray(
            R"({"version":{"name":"1.20.4","protocol":765},"players":{"max":100,"online":5},"description":"Hi"})")
                                           << true << "1.20.4" << qint64(5) << qint64(100) << "Hi";
        QTest::newRow("chat object") << QByteArray(
            R"({"version":{"name":"v"},"players":{"max":2,"online":0},"description":{"text":"A","extra":[{"text":"B","extra":["C"]},"D"]}})")
                                     << true << "v" << qint64(0) << qint64(2) << "ABCD";
        QTest::newRow("no description") << QByteArray(R"({"version":{"name":"v"},"players":{"max":1,"online":1}})")
                                        << true << "v" << qint64(1) << qint64(1) << "";
        QTest::newRow("player sample and icon ignored") << QByteArray(
            R"({"version":{"name":"v"},"players":{"max":9,"online":1,"sample":[{"name":"x","id":"y"}]},"favicon":"data:image/png;base64,AAAA","description":"m"})")
                                                        << true << "v" << qint64(1) << qint64(9) << "m";
        QTest::newRow("not JSON") << QByteArray("hello") << false << "" << qint64(0) << qint64(0) << "";
        QTest::newRow("array") << QByteArray("[]") << false << "" << qint64(0) << qint64(0) << "";
        QTest::newRow("no players") << QByteArray(R"({"version":{"name":"v"},"description":"m"})") << false << ""
                                    << qint64(0) << qint64(0) << "";
        QTest::newRow("no version name") << QByteArray(R"({"version":{},"players":{"max":1,"online":1}})") << false
                                         << "" << qint64(0) << qint64(0) << "";
        QTest::newRow("negative count") << QByteArray(R"({"version":{"name":"v"},"players":{"max":1,"online":-1}})")
                                        << false << "" << qint64(0) << qint64(0) << "";
        QTest::newRow("count as text") << QByteArray(R"({"version":{"name":"v"},"players":{"max":"1","online":1}})")
                                       << false << "" << qint64(0) << qint64(0) << "";
        QTest::newRow("invalid UTF-8") << QByteArray(
            "{\"version\":{\"name\":\"\xff\"},\"players\":{\"max\":1,\"online\":1}}")
                                       << false << "" << qint64(0) << qint64(0) << "";
        QTest::newRow("truncated") << QByteArray("{\"version\":{\"name\":\"v\"},\"players\":{\"max\":1,\"onl") << false
                                   << "" << qint64(0) << qint64(0) << "";
    }
    void statusJsonParsing()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        const auto status = parseStatusJson(view(json));
        QCOMPARE(status.has_value(), ok);
        if (!ok)
            return;
        QFETCH(QString, version);
        QFETCH(qint64, online);
        QFETCH(qint64, max);
        QFETCH(QString, motd);
        QCOMPARE(QString::fromStdString(status->version), version);
        QCOMPARE(status->onlinePlayers, online);
        QCOMPARE(status->maxPlayers, max);
        QCOMPARE(QString::fromStdString(status->motd), motd);
    }

    // Deeply nested chat components must not recurse without bound.
    void deepChatNesting()
    {
        std::string json = R"({"version":{"name":"v"},"players":{"max":1,"online":1},"description":)";
        for (int i = 0; i < 30; ++i)
            json += R"({"text":"x","extra":[)";
        json += "\"y\"";
        for (int i = 0; i < 30; ++i)
            json += "]}";
        json += "}";
        const auto status = parseStatusJson(json);
        QVERIFY(status);
        QVERIFY(status->motd.size() <= 20);
    }

    void statusPayload()
    {
        const ServerStatus status{"1.2", 3, 4, "m\"otd"};
        std::string payload;
        appendString(payload, statusJson(status, 765));
        const auto json = statusJsonFromPayload(payload);
        QVERIFY(json);
        const auto back = parseStatusJson(*json);
        QVERIFY(back);
        QCOMPARE(back->version, status.version);
        QCOMPARE(back->onlinePlayers, 3);
        QCOMPARE(back->maxPlayers, 4);
        QCOMPARE(back->motd, status.motd);

        QVERIFY(!statusJsonFromPayload(payload + "x"));
        QVERIFY(!statusJsonFromPayload(payload.substr(0, payload.size() - 1)));
    }
};

QTEST_GUILESS_MAIN(SlpCodecTest)
#include "tst_standin_slp.moc"
