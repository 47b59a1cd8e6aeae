// The bytes of the request forms posted to the backend.
#include "TestPlatform.h"

#include "protocol/RequestForm.h"

#include <QtTest>

#include <limits>

using namespace brimwall;
using namespace brimwall::testing;

namespace {

QByteArray bytes(const std::string& s) { return QByteArray(s.data(), qsizetype(s.size())); }

} // namespace

class RequestFormTest : public QObject {
    Q_OBJECT
private slots:
    // One value on the wire.
    void values_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("wire");

        QTest::newRow("address colon") << "1.2.3.4:80" << QByteArray("1.2.3.4%3a80");
        QTest::newRow("space") << "a b" << QByteArray("a%20b");
        QTest::newRow("spaces only") << "   " << QByteArray("%20%20%20");
        QTest::newRow("letters and digits") << "AZaz09" << QByteArray("AZaz09");
        QTest::newRow("unreserved marks") << "~-_.*()" << QByteArray("~-_.*()");
        QTest::newRow("empty") << "" << QByteArray("");
        // UTF-8 first, then every byte escaped in lower-case hex.
        QTest::newRow("Latin letters with marks")
            << QString::fromUtf16(u"pässwörd") << QByteArray("p%c3%a4ssw%c3%b6rd");
        QTest::newRow("three-byte character") << QString::fromUtf16(u"\u5BC6") << QByteArray("%e5%af%86");
        QTest::newRow("outside the BMP") << QString::fromUtf16(u"\U0001F511") << QByteArray("%f0%9f%94%91");
        QTest::newRow("highest Latin-1") << QString::fromUtf16(u"\u00FF") << QByteArray("%c3%bf");
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("%ef%bf%bd");
        QTest::newRow("Arabic-Indic address")
            << QString::fromUtf16(u"\u0661.\u0662:\u0668\u0660") << QByteArray("%d9%a1.%d9%a2%3a%d9%a8%d9%a0");
        // Control characters and DEL.
        QTest::newRow("NUL") << QString(QChar(0)) << QByteArray("%00");
        QTest::newRow("tab") << "\t" << QByteArray("%09");
        QTest::newRow("line feed") << "\n" << QByteArray("%0a");
        QTest::newRow("carriage return") << "\r" << QByteArray("%0d");
        QTest::newRow("unit separator") << QString(QChar(0x1F)) << QByteArray("%1f");
        QTest::newRow("DEL") << QString(QChar(0x7F)) << QByteArray("%7f");
        QTest::newRow("C1 control") << QString(QChar(0x85)) << QByteArray("%c2%85");
        // A value cannot break out of its field.
        QTest::newRow("field syntax") << "a=b&c=d" << QByteArray("a%3db%26c%3dd");
    }
    void values()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, wire);
        QCOMPARE(bytes(encodeFormComponent(t(value))), wire);
    }

    void reservedCharacters_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QByteArray>("wire");

        const std::pair<const char*, const char*> reserved[] = {
            {"@", "%40"},
            {"\"", "%22"},
            {"`", "%60"},
            {"&", "%26"},
            {";", "%3b"},
            {":", "%3a"},
            {"<", "%3c"},
            {">", "%3e"},
            {"=", "%3d"},
            {"?", "%3f"},
            {"'", "%27"},
            {"/", "%2f"},
            {"\\", "%5c"},
            {"!", "%21"},
            {"#", "%23"},
            {"%", "%25"},
            {"+", "%2b"},
            {"$", "%24"},
            {",", "%2c"},
            {"{", "%7b"},
            {"}", "%7d"},
            {"|", "%7c"},
            {"^", "%5e"},
            {"[", "%5b"},
            {"]", "%5d"},
        };
        for (const auto& [character, wire] : reserved)
            QTest::addRow("%s", character) << QString::fromLatin1(character) << QByteArray(wire);
    }
    void reservedCharacters()
    {
        QFETCH(QString, character);
        QFETCH(QByteArray, wire);
        QCOMPARE(bytes(encodeFormComponent(t(character))), wire);
    }

    // Over all of ASCII only letters, digits and these seven go as they are; a stray
    // extra or missing reserved character shows up here.
    void onlyUnreservedAsciiGoesAsIs()
    {
        const QByteArray asIs = "()*-._~";
        for (int c = 0; c < 128; ++c) {
            const Text text(1, char16_t(c));
            const QByteArray wire = bytes(encodeFormComponent(text));
            const bool plain
                = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || asIs.contains(char(c));
            if (plain)
                QVERIFY2(
                    wire == QByteArray(1, char(c)), qPrintable(QString("code %1 gave %2").arg(c).arg(QString(wire))));
            else
                QVERIFY2(
                    wire.size() == 3 && wire[0] == '%' && wire.toLower() == wire && wire.mid(1).toInt(nullptr, 16) == c,
                    qPrintable(QString("code %1 gave %2").arg(c).arg(QString(wire))));
        }
    }

    void integerFields_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("wire");

        QTest::newRow("zero") << 0 << QByteArray("code=0");
        QTest::newRow("one digit") << 7 << QByteArray("code=7");
        QTest::newRow("trailing zeros") << 1000 << QByteArray("code=1000");
        QTest::newRow("hour 23 code") << 182137 << QByteArray("code=182137");
        QTest::newRow("largest") << std::numeric_limits<std::int32_t>::max() << QByteArray("code=2147483647");
    }
    void integerFields()
    {
        QFETCH(int, value);
        QFETCH(QByteArray, wire);
        RequestForm form;
        form.addField(u"code", std::int32_t(value));
        QCOMPARE(bytes(form.encode()), wire);
    }

    void fieldsInOrderJoined()
    {
        RequestForm form;
        form.addField(u"password", u"s3cret word");
        form.addField(u"ip", u"1.2.3.4:80");
        form.addField(u"code", std::int32_t(0));
        QCOMPARE(bytes(form.encode()), QByteArray("password=s3cret%20word&ip=1.2.3.4%3a80&code=0"));
    }

    // Names are encoded like values, and empty ones still keep their place.
    void namesAndEmptyFields()
    {
        RequestForm form;
        form.addField(u"a b", u"");
        form.addField(u"", u"x");
        form.addField(u"", u"");
        QCOMPARE(bytes(form.encode()), QByteArray("a%20b=&=x&="));
    }

    void emptyFormIsEmptyBody() { QCOMPARE(bytes(RequestForm().encode()), QByteArray()); }

    void bodyCarriesContentType()
    {
        RequestForm form;
        form.addField(u"serverip", u"1.2.3.4:80");
        form.addField(u"code", std::int32_t(42));
        const RequestBody body = form.body();
        QCOMPARE(QByteArray::fromStdString(body.contentType), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(bytes(body.bytes), QByteArray("serverip=1.2.3.4%3a80&code=42"));
    }
};

QTEST_APPLESS_MAIN(RequestFormTest)
#include "tst_request_form.moc"
