// Form bodies and percent-escapes as the app and browsers produce them.
#include "form.hpp"

#include <QtTest>

using namespace brimwall::standin;

namespace {
// The length is passed on explicitly, so a NUL byte inside the string survives the conversion.
QByteArray bytes(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }
} // namespace

// Each _data function fills the table for the test of the same name. Rows that expect failure
// carry an empty expected value, which is not compared.
class FormTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void percentDecoding_data()
    {
        QTest::addColumn<QByteArray>("in");
        QTest::addColumn<bool>("plusIsSpace");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("out");
        QTest::newRow("plain") << QByteArray("abc") << true << true << QByteArray("abc");
        QTest::newRow("lower-case hex") << QByteArray("1.2.3.4%3a25565") << false << true
                                        << QByteArray("1.2.3.4:25565");
        QTest::newRow("upper-case hex") << QByteArray("1.2.3.4%3A25565") << false << true
                                        << QByteArray("1.2.3.4:25565");
        // A plus means a space only in form data. The next row has the same input as part of a
        // path, where it stays a plus.
        QTest::newRow("plus in form") << QByteArray("a+b") << true << true << QByteArray("a b");
        QTest::newRow("plus in path") << QByteArray("a+b") << false << true << QByteArray("a+b");
        // The escape yields a literal plus even in form mode. Turning pluses into spaces after
        // decoding would wrongly give "a b".
        QTest::newRow("escaped plus") << QByteArray("a%2Bb") << true << true << QByteArray("a+b");
        QTest::newRow("escaped percent") << QByteArray("100%25") << true << true << QByteArray("100%");
        // Two escapes give the two UTF-8 bytes of one letter; the result is bytes, with no
        // character conversion.
        QTest::newRow("utf-8 bytes") << QByteArray("%C3%A9") << true << true << QByteArray("\xC3\xA9");
        // The expected value needs its length of 3, since a plain literal would end at the NUL and
        // hold just "a".
        QTest::newRow("nul byte") << QByteArray("a%00b") << true << true << QByteArray("a\0b", 3);
        // %25 becomes a percent sign and the "41" after it is left alone. A second pass would turn
        // the result into "A".
        QTest::newRow("no double decoding") << QByteArray("%2541") << true << true << QByteArray("%41");
        // A broken escape rejects the whole input; the "abc" before it is not returned as a
        // partial result.
        QTest::newRow("percent at end") << QByteArray("abc%") << true << false << QByteArray();
        QTest::newRow("one hex digit at end") << QByteArray("abc%4") << true << false << QByteArray();
        QTest::newRow("non-hex digit") << QByteArray("%4G") << true << false << QByteArray();
        // Number parsers such as strtol accept a leading sign, so each of the two characters has
        // to be checked as a hex digit.
        QTest::newRow("sign is no hex digit") << QByteArray("%+1") << true << false << QByteArray();
    }
    void percentDecoding()
    {
        QFETCH(QByteArray, in);
        QFETCH(bool, plusIsSpace);
        QFETCH(bool, ok);
        QFETCH(QByteArray, out);
        const auto decoded
            = percentDecode(std::string_view(in.constData(), static_cast<std::size_t>(in.size())), plusIsSpace);
        QCOMPARE(decoded.has_value(), ok);
        // A failed decode leaves nothing to dereference.
        if (ok)
            QCOMPARE(bytes(*decoded), out);
    }

    void forms_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        // name=value pairs expected, "|"-separated, sorted by name
        QTest::addColumn<QByteArray>("pairs");
        QTest::newRow("app login form") << QByteArray("password=p%40ss+word&ip=1.2.3.4%3A25565&code=102947") << true
                                        << QByteArray("code=102947|ip=1.2.3.4:25565|password=p@ss word");
        // Splitting has to come before decoding. The other way round, this value would break into
        // the fields password=a and b=c.
        QTest::newRow("escaped separators in a value")
            << QByteArray("password=a%26b%3Dc") << true << QByteArray("password=a&b=c");
        QTest::newRow("empty value") << QByteArray("password=&ip=x") << true << QByteArray("ip=x|password=");
        QTest::newRow("name without =") << QByteArray("flag&ip=x") << true << QByteArray("flag=|ip=x");
        // The separators cut this body into four pieces, three of them empty, and only ip=x
        // becomes a field.
        QTest::newRow("empty pairs skipped") << QByteArray("&&ip=x&") << true << QByteArray("ip=x");
        // Only the first equals sign separates, so the name is k and the value a=b.
        QTest::newRow("= inside value") << QByteArray("k=a=b") << true << QByteArray("k=a=b");
        QTest::newRow("escaped name") << QByteArray("server%69p=1") << true << QByteArray("serverip=1");
        QTest::newRow("empty body") << QByteArray("") << true << QByteArray("");
        // A repeated name fails the whole form, so neither value silently wins.
        QTest::newRow("repeated field") << QByteArray("ip=a&ip=b") << false << QByteArray();
        // %69 is the letter i, so both names are ip. Duplicates have to be looked for among
        // decoded names.
        QTest::newRow("repeated after decoding") << QByteArray("ip=a&%69p=b") << false << QByteArray();
        QTest::newRow("bad escape") << QByteArray("ip=a%zz") << false << QByteArray();
    }
    void forms()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QByteArray, pairs);
        const auto form = parseForm(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
        QCOMPARE(form.has_value(), ok);
        if (!ok)
            return;
        QByteArrayList got;
        // Nothing is sorted here, so the expected strings rely on the parsed form iterating in
        // name order.
        for (const auto& [name, value] : *form)
            got << bytes(name) + '=' + bytes(value);
        QCOMPARE(got.join('|'), pairs);
    }

    void contentTypes_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("accepted");
        // A missing type passes, while the last row, with parameters but no type, doesn't.
        QTest::newRow("absent") << QByteArray("") << true;
        QTest::newRow("exact") << QByteArray("application/x-www-form-urlencoded") << true;
        QTest::newRow("charset") << QByteArray("application/x-www-form-urlencoded; charset=UTF-8") << true;
        // Media types are compared without regard to case.
        QTest::newRow("capitals") << QByteArray("Application/X-WWW-Form-URLEncoded") << true;
        QTest::newRow("json") << QByteArray("application/json") << false;
        QTest::newRow("multipart") << QByteArray("multipart/form-data; boundary=x") << false;
        // The type has to match as a whole; the beginning of it is not enough.
        QTest::newRow("prefix only") << QByteArray("application/x-www-form") << false;
        QTest::newRow("parameters only") << QByteArray("; charset=utf-8") << false;
    }
    void contentTypes()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(bool, accepted);
        QCOMPARE(isFormContentType(contentType.toStdString()), accepted);
    }
};

QTEST_GUILESS_MAIN(FormTest)
#include "tst_standin_form.moc"
