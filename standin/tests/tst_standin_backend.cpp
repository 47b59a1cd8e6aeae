// The two Brimwall endpoints' replies, byte for byte where the app depends
// on the text, checked against Qt's independent JSON parser otherwise.
#include "replies.hpp"
#include "standin_backend_fixture.hpp"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace brimwall::standin;
using namespace brimwall::standin::testing;

namespace {
QByteArray bytes(const std::string& s) { return QByteArray::fromStdString(s); }

QJsonObject object(const std::string& body)
{
    QJsonParseError error{};
    const auto doc = QJsonDocument::fromJson(bytes(body), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    return doc.object();
}

// What the app does: the text between "ip":" and the last ","sp.
QByteArray cutAddress(const QByteArray& body)
{
    const QByteArray open = "\"ip\":\"";
    const auto start = body.indexOf(open);
    const auto end = body.lastIndexOf("\",\"sp");
    if (start < 0 || end < start + open.size())
        return "<not found>";
    return body.mid(start + open.size(), end - start - open.size());
}

bool hasVerdictWord(const QByteArray& body) { return body.contains("\"correct\"") || body.contains("\"incorrect\""); }
} // namespace

class BackendTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void correctReplyText_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("escaped");
        QTest::newRow("ipv4") << "1.2.3.4:25565" << QByteArray("1.2.3.4:25565");
        QTest::newRow("ipv6") << "[2001:db8::1]:25565" << QByteArray("[2001:db8::1]:25565");
        QTest::newRow("quote") << "a\"b:1" << QByteArray("a\\\"b:1");
        QTest::newRow("backslash") << "a\\b:1" << QByteArray("a\\\\b:1");
        QTest::newRow("looks like the cut marker") << "x\",\"sp:1" << QByteArray("x\\\",\\\"sp:1");
        QTest::newRow("non-ASCII") << QString::fromUtf8("s\xC3\xA9rver:1") << QByteArray("s\xC3\xA9rver:1");
    }
    void correctReplyText()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, escaped);
        const auto body = bytes(checkCorrectReply(address.toStdString()));
        QCOMPARE(body, "{\"result\":\"correct\",\"ip\":\"" + escaped + "\",\"spoofProtection\":true}");
        QCOMPARE(cutAddress(body), escaped);
        const auto json = object(body.toStdString());
        QCOMPARE(json.value("ip").toString(), address);
        QCOMPARE(json.value("spoofProtection").toBool(), true);
    }

    // A control character must come out as an escape, never raw.
    void controlCharactersEscaped()
    {
        const auto body = bytes(checkCorrectReply(std::string("a\nb\x01:1")));
        for (char c : body)
            QVERIFY(static_cast<unsigned char>(c) >= 0x20);
        QCOMPARE(object(body.toStdString()).value("ip").toString(), QStringLiteral("a\nb\x01:1"));
    }

    void checkPassword_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<uint>("status");
        QTest::addColumn<QString>("result");
        const QString code = QString::number(13 * 7919);
        QTest::newRow("right password") << "password=open+sesame&ip=1.2.3.4%3A25565&code=" + code << 200u << "correct";
        QTest::newRow("previous hour's code")
            << "password=open+sesame&ip=1.2.3.4:25565&code=" + QString::number(12 * 7919) << 200u << "correct";
        QTest::newRow("fields in another order")
            << "code=" + code + "&ip=1.2.3.4:25565&password=open%20sesame" << 200u << "correct";
        QTest::newRow("wrong password") << "password=open+sesamE&ip=1.2.3.4:25565&code=" + code << 200u << "incorrect";
        QTest::newRow("plus is a space") << "password=open%2Bsesame&ip=1.2.3.4:25565&code=" + code << 200u
                                         << "incorrect";
        QTest::newRow("empty password") << "password=&ip=1.2.3.4:25565&code=" + code << 200u << "incorrect";
        QTest::newRow("unknown address") << "password=open+sesame&ip=1.2.3.4:25566&code=" + code << 200u << "incorrect";
        QTest::newRow("address differs in text")
            << "password=open+sesame&ip=1.2.3.4:025565&code=" + code << 200u << "incorrect";
        QTest::newRow("wrong code") << "password=open+sesame&ip=1.2.3.4:25565&code=" + QString::number(11 * 7919)
                                    << 403u << "error";
        QTest::newRow("code not digits") << "password=open+sesame&ip=1.2.3.4:25565&code=abc" << 403u << "error";
        QTest::newRow("empty code") << "password=open+sesame&ip=1.2.3.4:25565&code=" << 403u << "error";
        QTest::newRow("no code") << "password=open+sesame&ip=1.2.3.4:25565" << 400u << "error";
        QTest::newRow("no password") << "ip=1.2.3.4:25565&code=" + code << 400u << "error";
        QTest::newRow("no ip") << "password=open+sesame&code=" + code << 400u << "error";
        QTest::newRow("bad escape") << "password=open%zzsesame&ip=1.2.3.4:25565&code=" + code << 400u << "error";
        QTest::newRow("repeated ip") << "password=open+sesame&ip=1.2.3.4:25565&ip=x&code=" + code << 400u << "error";
    }
    void checkPassword()
    {
        QFETCH(QString, body);
        QFETCH(uint, status);
        QFETCH(QString, result);
        BackendFixture f;
        f.add("1.2.3.4:25565", "open sesame", "LIC-7");
        const auto reply = f.check(body.toStdString());
        QCOMPARE(reply.status, status);
        const auto text = bytes(reply.body);
        const auto json = object(reply.body);
        QCOMPARE(json.value("result").toString(), result);
        QVERIFY(!text.contains("open"));
        QVERIFY(!text.contains("sesame"));
        if (result == "correct")
            QCOMPARE(text, QByteArray(R"({"result":"correct","ip":"1.2.3.4:25565","spoofProtection":true})"));
        else if (result == "incorrect")
            QCOMPARE(text, QByteArray(R"({"result":"incorrect"})"));
        else {
            QCOMPARE(json.keys(), QStringList({"message", "result"}));
            QVERIFY(!json.value("message").toString().isEmpty());
            QVERIFY(!hasVerdictWord(text));
        }
    }

    void wrongContentType()
    {
        BackendFixture f;
        f.add("1.2.3.4:25565", "pw");
        const auto reply = f.backend.checkPassword(
            {"POST", "/", "application/json", "password=pw&ip=1.2.3.4:25565&code=" + f.code(), "127.0.0.1"});
        QCOMPARE(reply.status, 415u);
        QVERIFY(!hasVerdictWord(bytes(reply.body)));
    }

    // The stored address is what comes back, escaped, and it round-trips
    // through the app's cut-out.
    void storedAddressEchoed()
    {
        BackendFixture f;
        const std::string address = "pla\"y\\er:25565";
        f.add(address, "pw");
        const auto reply = f.login(address, "pw");
        QCOMPARE(reply.status, 200u);
        QCOMPARE(object(reply.body).value("ip").toString(), QString::fromStdString(address));
        QCOMPARE(cutAddress(bytes(reply.body)), QByteArray("pla\\\"y\\\\er:25565"));
    }

    void allData()
    {
        BackendFixture f;
        f.add("1.2.3.4:25565", "pw", "LIC-\"A\"");
        f.add("5.6.7.8:25565", "pw", "LIC-B");
        f.add("9.9.9.9:1", "pw", "LIC-C");
        f.store.setCounts("1.2.3.4:25565", 120, 4);
        f.store.setCounts("5.6.7.8:25565", 30, 90);
        f.store.setCounts("9.9.9.9:1", 7, 0);

        const auto known = f.allData("serverip=1.2.3.4%3A25565&code=" + f.code());
        QCOMPARE(known.status, 200u);
        QCOMPARE(bytes(known.body),
            QByteArray(R"({"servBlacklistedIps":120,"servWhitelistedIps":4,"servLicenceCode":)"
                       "\"LIC-\\\"A\\\"\","
                       R"("globalBlacklistedIps":157,"globalWhitelistedIps":94,"serversUsingBrimwall":3,)"
                       R"("topBlacklistSize":120,"topWhitelistSize":90})"));
        QCOMPARE(object(known.body).value("servLicenceCode").toString(), QStringLiteral("LIC-\"A\""));

        const auto unknown = f.allData("serverip=1.2.3.4%3A9&code=" + f.code());
        QCOMPARE(unknown.status, 200u);
        QCOMPARE(bytes(unknown.body),
            QByteArray(R"({"globalBlacklistedIps":157,"globalWhitelistedIps":94,"serversUsingBrimwall":3,)"
                       R"("topBlacklistSize":120,"topWhitelistSize":90})"));
    }

    void allDataOfEmptyStore()
    {
        BackendFixture f;
        const auto reply = f.allData("serverip=1.2.3.4:25565&code=" + f.code());
        QCOMPARE(bytes(reply.body),
            QByteArray(R"({"globalBlacklistedIps":0,"globalWhitelistedIps":0,"serversUsingBrimwall":0,)"
                       R"("topBlacklistSize":0,"topWhitelistSize":0})"));
    }

    void allDataErrors_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<uint>("status");
        QTest::newRow("wrong code") << "serverip=1.2.3.4:25565&code=1" << 403u;
        QTest::newRow("negative code") << "serverip=1.2.3.4:25565&code=-" + QString::number(13 * 7919) << 403u;
        QTest::newRow("no code") << "serverip=1.2.3.4:25565" << 400u;
        QTest::newRow("no serverip") << "code=" + QString::number(13 * 7919) << 400u;
    }
    void allDataErrors()
    {
        QFETCH(QString, body);
        QFETCH(uint, status);
        BackendFixture f;
        f.add("1.2.3.4:25565", "pw", "SECRET-LICENCE");
        const auto reply = f.allData(body.toStdString());
        QCOMPARE(reply.status, status);
        QCOMPARE(object(reply.body).value("result").toString(), QStringLiteral("error"));
        QVERIFY(!bytes(reply.body).contains("SECRET-LICENCE"));
        QVERIFY(!bytes(reply.body).contains("Ips"));
    }
};

QTEST_GUILESS_MAIN(BackendTest)
#include "tst_standin_backend.moc"
