/*
 * Drives brimwall's JSON reader through tables of texts and compares what it stores, or the
 * message it raises, with the expected strings. A Reply of three optional texts is the record
 * under test; jsonFields points the reader at its members, and shown, val and none put stored and
 * expected values into one printable form. Cases run both through calls that throw JsonError,
 * caught by errorOf, and through calls that report failure in their result. Replies filled
 * beforehand reveal whether fields were overwritten or left alone. The last tests check how error
 * offsets are counted and how very deep nesting is handled.
 */
#include "json/JsonReader.h"

#include <QString>
#include <QtTest/QTest>

#include <array>

using namespace Qt::StringLiterals;
using brimwall::OptText;
using brimwall::Text;
using brimwall::json::Field;
using brimwall::json::JsonError;

namespace {

// Even count is an optional text, not a number: the reader hands numbers over as written, so
// "1.50" keeps its trailing zero. An unset member stands for a JSON null or a missing member,
// which the reader does not tell apart.
struct Reply {
    OptText version;
    OptText state;
    OptText count;
};

// The returned list holds pointers into r, so r must outlive every use of it. The names are in
// lower case, and error messages quote them in this spelling even when the text used another one.
std::array<Field, 3> jsonFields(Reply& r)
{
    return {{{"version", &r.version}, {"state", &r.state}, {"count", &r.count}}};
}

// Tells none apart from every text, the empty one included.
QString shown(const OptText& value)
{
    // A stored text gains quotes and an unset one does not, so a stored text spelling none still
    // differs from the unset value in a comparison.
    return value ? u'"' + QString::fromStdU16String(*value) + u'"' : QStringLiteral("none");
}
// Adds the same quotes as shown, so an expected value built here equals the printed form of a
// stored text. A change to the quoting in one must be made in the other.
QString val(const QString& text) { return u'"' + text + u'"'; }
// Must stay equal to the literal that shown returns for an unset value, since the tables compare
// the two as plain strings.
const QString none = QStringLiteral("none");

Text t(const QString& s) { return s.toStdU16String(); }

// Puts depth copies of open and of close around inner: depth 2 with "[", "]" and "1" gives [[1]].
// Levels that inner itself holds come on top of depth.
QString nested(int depth, const QString& open, const QString& close, const QString& inner)
{
    return open.repeated(depth) + inner + close.repeated(depth);
}

// The message of the JsonError thrown, empty when none was: a row then fails alone
// instead of ending the run.
template <class Call> QString errorOf(Call&& call)
{
    // Only JsonError is turned into text; an exception of another type passes through to the
    // caller. A JsonError with an empty message would look like success here, so the tests rely on
    // messages having text.
    try {
        call();
        return {};
    } catch (const JsonError& e) {
        return QString::fromUtf8(e.what());
    }
}

// Two fields start with a value and one without, so a test can see both kinds of change: an old
// text that was cleared or replaced, and an unset field that was filled.
Reply prefilled() { return {Text(u"old version"), Text(u"old state"), std::nullopt}; }

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name ending in
// _data, which supplies its rows. Renaming one of a pair without the other cuts that link. The
// class is declared in a .cpp file, so the moc output has to be included at the end of this same
// file.
class JsonReaderTest : public QObject {
    Q_OBJECT

private slots:
    void readsMembers_data();
    void readsMembers();
    void oneMemberFillsEveryFieldItMatches();
    void successSetsEveryField();
    void noRecord_data();
    void noRecord();
    void rejects_data();
    void rejects();
    void errorOffsetsCountUtf16Units_data();
    void errorOffsetsCountUtf16Units();
    void deepUnwantedMembers_data();
    void deepUnwantedMembers();
};

void JsonReaderTest::readsMembers_data()
{
    // The column names and types must match the QFETCH lines of the test, which looks values up by
    // name while running. The three expected columns hold the output of val, or none, not bare
    // texts.
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("count");

    // strings
    QTest::newRow("plain strings") << R"({"version":"1.2","state":"up","count":"3"})" << val("1.2") << val("up")
                                   << val("3");
    // An empty string inside a record is a real value, shown as two quotes, and must not turn into
    // none. Only as the whole text does an empty string mean that there is no record, as the
    // noRecord rows show.
    QTest::newRow("empty string is a value") << R"({"version":""})" << val("") << none << none;
    QTest::newRow("simple escapes") << R"({"version":"q\" b\\ s\/ \b\f\n\r\t"})" << val("q\" b\\ s/ \b\f\n\r\t") << none
                                    << none;
    QTest::newRow("unicode escapes") << R"({"version":"\u00e9\u20AC\u0041"})" << val(u"\u00e9\u20ACA"_s) << none
                                     << none;
    // The nul is appended as a QChar because it must sit inside the expected text: a conversion
    // from a C string would stop at it and lose the b.
    QTest::newRow("escaped nul") << R"({"version":"a\u0000b"})" << val(u"a"_s + QChar(u'\0') + u'b') << none << none;
    QTest::newRow("escaped surrogate pair") << R"({"version":"\ud83d\ude00"})" << val(u"\U0001F600"_s) << none << none;
    QTest::newRow("raw non-ASCII") << u"{\"version\":\"\u00e9\u20AC\U0001F600\"}"_s << val(u"\u00e9\u20AC\U0001F600"_s)
                                   << none << none;
    // Our texts are UTF-16, so an escaped lone surrogate is kept as that unit.
    QTest::newRow("escaped lone high surrogate")
        << R"({"version":"a\ud800b"})" << val(u"a"_s + QChar(0xD800) + u"b"_s) << none << none;
    QTest::newRow("escaped lone low surrogate")
        << R"({"version":"\uDC00"})" << val(QString(QChar(0xDC00))) << none << none;
    // The first unit finds no low surrogate after it and stays alone, while the next two still
    // join. The result is the three units D800, D83D, DE00, so a lone high one must not swallow
    // the start of the pair behind it.
    QTest::newRow("lone high before a pair")
        << R"({"version":"\ud800\ud83d\ude00"})" << val(QChar(0xD800) + u"\U0001F600"_s) << none << none;
    QTest::newRow("high then non-surrogate escape")
        << R"({"version":"\ud800\u0041"})" << val(QChar(0xD800) + u"A"_s) << none << none;
    // A low surrogate followed by a high one is the wrong order for a pair, so both units are
    // kept, in the order written.
    QTest::newRow("low then high stay apart")
        << R"({"version":"\udc00\ud800"})" << val(QString(QChar(0xDC00)) + QChar(0xD800)) << none << none;
    // The first backslash escapes the second, so ud800 is ordinary text and the value has six
    // characters: a backslash and five more.
    QTest::newRow("escaped backslash before u") << R"({"version":"\\ud800"})" << val(R"(\ud800)") << none << none;
    // Unlike the escaped form above, a lone surrogate standing raw in the text is replaced, so the
    // value is a, U+FFFD, b.
    QTest::newRow("raw lone surrogate becomes U+FFFD")
        << u"{\"version\":\"a"_s + QChar(0xD800) + u"b\"}"_s << val(u"a\uFFFDb"_s) << none << none;
    // Eight characters of escapes shrink to two units, 5000 times over: 40,000 characters are read
    // into 10,001 units with the final x. This covers output that is much shorter than its source.
    QTest::newRow("long escaped string") << u"{\"version\":\""_s + (u"\\n\\u00e9"_s).repeated(5000) + u"x\"}"_s
                                         << val((u"\n\u00e9"_s).repeated(5000) + u'x') << none << none;

    // numbers and literals keep their text exactly as written
    QTest::newRow("integer") << R"({"count":12})" << none << none << val("12");
    QTest::newRow("negative zero") << R"({"count":-0})" << none << none << val("-0");
    QTest::newRow("trailing zero") << R"({"count":1.50})" << none << none << val("1.50");
    // A double ends near 1.8e308, so converting this number would give infinity or an error.
    // Keeping the text avoids both.
    QTest::newRow("beyond double") << R"({"count":1e400})" << none << none << val("1e400");
    // Above the int64 maximum of 9223372036854775807 yet still within uint64; the next row passes
    // that limit too.
    QTest::newRow("beyond int64") << R"({"count":12345678901234567890})" << none << none << val("12345678901234567890");
    QTest::newRow("beyond uint64") << R"({"count":123456789012345678901234567890})" << none << none
                                   << val("123456789012345678901234567890");
    QTest::newRow("signed exponent") << R"({"count":-1.5E-3})" << none << none << val("-1.5E-3");
    QTest::newRow("plus exponent") << R"({"count":2e+10})" << none << none << val("2e+10");
    QTest::newRow("many digits") << R"({"count":0.000000000000000000000000000000000001234})" << none << none
                                 << val("0.000000000000000000000000000000000001234");
    QTest::newRow("exponent beyond any integer")
        << R"({"count":1e99999999999999999999})" << none << none << val("1e99999999999999999999");
    QTest::newRow("negative exponent beyond any integer")
        << R"({"count":-2.5E-99999999999999999999})" << none << none << val("-2.5E-99999999999999999999");
    // The exponent is just 1, but it has 23 digits. The zeros must neither be dropped nor make the
    // number fail.
    QTest::newRow("exponent with leading zeros")
        << R"({"count":1e+00000000000000000000001})" << none << none << val("1e+00000000000000000000001");
    QTest::newRow("400 digits") << u"{\"count\":"_s + QString(400, u'9') + u'}' << none << none
                                << val(QString(400, u'9'));
    QTest::newRow("true and false") << R"({"version":true,"state":false})" << val("true") << val("false") << none;
    // A null leaves its field unset, with the same outcome as the missing member in the next row.
    QTest::newRow("null") << R"({"version":null,"state":"s"})" << none << val("s") << none;
    QTest::newRow("missing members") << R"({"state":"s"})" << none << val("s") << none;
    QTest::newRow("empty object") << "{}" << none << none << none;
    QTest::newRow("white space everywhere")
        << " \r\n\t{ \"version\" :\n\"v\" , \"count\"\t: 7 } \n\t " << val("v") << none << val("7");

    // member names
    QTest::newRow("name ignoring case") << R"({"VERSION":"a","State":"b","cOuNt":1})" << val("a") << val("b")
                                        << val("1");
    QTest::newRow("escaped name") << R"({"vers\u0069on":"v"})" << val("v") << none << none;
    QTest::newRow("only ASCII letters fold") << u"{\"VERS\u0130ON\":\"v\"}"_s << none << none << none;
    QTest::newRow("name is not a prefix") << R"({"versions":"v","versio":"w"})" << none << none << none;
    // An exact name outranks one that differs in case, wherever it stands. This row and the next
    // two put it first, last and in the middle, so neither "first wins" nor "last wins" alone
    // would pass them.
    QTest::newRow("exact name before other case")
        << R"({"version":"exact","Version":"case"})" << val("exact") << none << none;
    QTest::newRow("exact name after other case")
        << R"({"VERSION":"case","version":"exact"})" << val("exact") << none << none;
    QTest::newRow("exact name amid other cases")
        << R"({"Version":"a","version":"exact","VERSION":"b"})" << val("exact") << none << none;
    // A null still takes the rank of its name: the exact member wins with null, and the field
    // stays unset instead of falling back to "case".
    QTest::newRow("exact null beats other case") << R"({"version":null,"VERSION":"case"})" << none << none << none;

    // duplicates: the last of equal rank wins
    QTest::newRow("duplicate exact") << R"({"version":"1","version":"2"})" << val("2") << none << none;
    // Neither name is exact, so the two rank equally and the later "2" is kept.
    QTest::newRow("duplicate other case") << R"({"VERSION":"1","Version":"2"})" << val("2") << none << none;
    // The later null replaces the "1" already seen, so the field must be cleared again and not
    // merely left as it was.
    QTest::newRow("duplicate ending in null") << R"({"version":"1","version":null})" << none << none << none;
    QTest::newRow("duplicate of another kind") << R"({"count":"x","count":5})" << none << none << val("5");

    // only the record's own members count
    QTest::newRow("wanted name inside unwanted object")
        << R"({"other":{"version":"no","state":{"count":"no"}},"count":1})" << none << none << val("1");
    QTest::newRow("wanted name inside unwanted array")
        << R"({"list":[{"version":"no"},"state",{"count":[1]}],"state":"yes"})" << none << val("yes") << none;
    // The skipped members hold nested arrays and objects, also with the wanted name version
    // inside, and stand on both sides of the real one. Reading must pick up again at the right
    // level after each of them.
    QTest::newRow("unwanted members hold anything")
        << R"({"a":[1,-2.5e3,true,null,"s",{"b":[[],{},[[{"c":{}}]]]}],"b":{"c":{"d":null}},)"
           R"("e":"","f":false,"version":"v","g":[{"version":"x"}],"h":12})"
        << val("v") << none << none;
    // Numbers in skipped members must pass as well: a range error there would refuse a record
    // whose wanted members are fine.
    QTest::newRow("unwanted numbers beyond any range")
        << R"({"a":1e99999999999999999999,"b":[-1E-99999999999999999999,)"
           R"(0.1e+99999999999999999999],"c":{"d":12345678901234567890123456789e99999999999999999999},)"
           R"("count":1})"
        << none << none << val("1");
    // A skipped name still has to be read through, its escapes included. The lone surrogate in the
    // second name must not count as a fault.
    QTest::newRow("unwanted name with escapes and pair")
        << R"({"\ud83d\ude00\n":1,"\ud800":2,"state":"s"})" << none << val("s") << none;
}

void JsonReaderTest::readsMembers()
{
    QFETCH(QString, json);
    QFETCH(QString, version);
    QFETCH(QString, state);
    QFETCH(QString, count);

    std::optional<Reply> reply;
    const QString error = errorOf([&] { reply = brimwall::json::read<Reply>(t(json)); });
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // QVERIFY leaves the function when it fails, so the lines below dereference reply only when it
    // holds a record.
    QVERIFY(reply.has_value());
    QCOMPARE(shown(reply->version), version);
    QCOMPARE(shown(reply->state), state);
    QCOMPARE(shown(reply->count), count);

    // The same text goes through the call that reports failure in its result, which must agree
    // with the throwing one: not malformed, and a record present.
    const auto read = brimwall::json::tryRead<Reply>(t(json));
    QVERIFY(!read.malformed());
    QVERIFY(read.record);
    QCOMPARE(shown(read.record->version), version);
    QCOMPARE(shown(read.record->count), count);
}

// Each field takes its own best match, so one member can serve two fields.
void JsonReaderTest::oneMemberFillsEveryFieldItMatches()
{
    // The two field names differ only in case, so a member can match one of them exactly and the
    // other merely by folding.
    OptText lower, upper;
    const std::array<Field, 2> fields{{{"id", &lower}, {"ID", &upper}}};

    bool found = false;
    // "Id" is exact for neither field, and with no better match around, both take its "x".
    QCOMPARE(errorOf([&] { found = brimwall::json::readObject(u"{\"Id\":\"x\"}", fields); }), QString());
    QVERIFY(found);
    QCOMPARE(shown(lower), val("x"));
    QCOMPARE(shown(upper), val("x"));

    QCOMPARE(errorOf([&] {
        // Both fields now have an exact member. "Id" comes last but ranks lower for both, so
        // "mixed" is not stored anywhere.
        found = brimwall::json::readObject(u"{\"ID\":\"up\",\"id\":\"low\",\"Id\":\"mixed\"}", fields);
    }),
        QString());
    QVERIFY(found);
    QCOMPARE(shown(lower), val("low"));
    QCOMPARE(shown(upper), val("up"));
}

// A record read into fields that held values must not keep stale ones.
void JsonReaderTest::successSetsEveryField()
{
    // Version and state start with old texts and the record names neither. They must end unset, so
    // success has to write the fields without a match too.
    Reply reply = prefilled();
    bool found = false;
    QCOMPARE(errorOf([&] { found = brimwall::json::readObject(u"{\"count\":1}", jsonFields(reply)); }), QString());
    QVERIFY(found);
    QCOMPARE(shown(reply.version), none);
    QCOMPARE(shown(reply.state), none);
    QCOMPARE(shown(reply.count), val("1"));
}

void JsonReaderTest::noRecord_data()
{
    // These texts are valid but carry no record: the empty text, a null and an empty string, the
    // last two also within white space. White space by itself is not among them and is refused in
    // the rejects rows.
    QTest::addColumn<QString>("json");
    QTest::newRow("empty") << "";
    QTest::newRow("null") << "null";
    QTest::newRow("null in white space") << "\n null \t";
    QTest::newRow("empty string") << R"("")";
    QTest::newRow("empty string in white space") << " \"\"\r\n";
}

void JsonReaderTest::noRecord()
{
    QFETCH(QString, json);
    Reply reply = prefilled();
    // Starts as true, so the check below passes only if the call really returned false.
    bool found = true;
    QCOMPARE(errorOf([&] { found = brimwall::json::readObject(t(json), jsonFields(reply)); }), QString());
    QVERIFY(!found);
    // Having no record is not the same as an empty one: {} clears the fields, while these texts
    // leave the old values standing.
    QCOMPARE(shown(reply.version), val("old version"));
    QCOMPARE(shown(reply.state), val("old state"));
    QCOMPARE(shown(reply.count), none);
    QVERIFY(!brimwall::json::read<Reply>(t(json)).has_value());
    const auto read = brimwall::json::tryRead<Reply>(t(json));
    QVERIFY(!read.record);
    QVERIFY(!read.malformed());
}

void JsonReaderTest::rejects_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("message");

    // malformed: the offset is where the fault was found, at most just past the token at fault
    QTest::newRow("missing value") << R"({"version":})"
                                   << "JSON: syntax error at offset 12";
    // The offset lies just past the unexpected token: the brace and the name take 10 units, the
    // space 1 and "x" 3, which makes 14.
    QTest::newRow("missing colon") << R"({"version" "x"})"
                                   << "JSON: syntax error at offset 14";
    QTest::newRow("trailing comma") << R"({"version":"x",})"
                                    << "JSON: syntax error at offset 16";
    QTest::newRow("single quotes") << R"({'version':'x'})"
                                   << "JSON: syntax error at offset 2";
    QTest::newRow("bad literal") << R"({"version":tru})"
                                 << "JSON: syntax error at offset 14";
    // A number may not go on after a leading 0, so the offset is 10, just past the 0 and before
    // the 1.
    QTest::newRow("leading zero") << R"({"count":01})"
                                  << "JSON: syntax error at offset 10";
    QTest::newRow("comment") << R"({"count":1 /* c */})"
                             << "JSON: syntax error at offset 11";
    QTest::newRow("unknown escape") << R"({"version":"\x"})"
                                    << "JSON: syntax error at offset 13";
    // The offset stops in front of the raw line feed: 12 units up to the opening quote, plus the
    // a, give 13.
    QTest::newRow("raw control character") << "{\"version\":\"a\nb\"}"
                                           << "JSON: syntax error at offset 13";
    // The whole escape counts as the token at fault: 7 units before it and 6 of its own give 13.
    QTest::newRow("backslash outside a string") << R"({"a":1,\ud800})"
                                                << "JSON: syntax error at offset 13";
    QTest::newRow("plus sign") << R"({"count":+1})"
                               << "JSON: syntax error at offset 10";
    QTest::newRow("fraction without digits") << R"({"count":1.})"
                                             << "JSON: syntax error at offset 11";
    QTest::newRow("exponent without digits") << R"({"count":1e+})"
                                             << "JSON: syntax error at offset 12";
    QTest::newRow("hexadecimal") << R"({"count":0x1})"
                                 << "JSON: syntax error at offset 11";
    QTest::newRow("NaN") << R"({"count":NaN})"
                         << "JSON: syntax error at offset 10";
    QTest::newRow("short unicode escape") << R"({"version":"\u12"})"
                                          << "JSON: syntax error at offset 16";
    QTest::newRow("unquoted name") << R"({version:1})"
                                   << "JSON: syntax error at offset 2";
    // When the text ends too early, the offset equals its full length, here 14 units.
    QTest::newRow("unclosed object") << R"({"version":"x")"
                                     << "JSON: unexpected end of text at offset 14";
    QTest::newRow("unclosed string") << R"({"version":"x)"
                                     << "JSON: unexpected end of text at offset 13";
    QTest::newRow("lone brace") << "{"
                                << "JSON: unexpected end of text at offset 1";
    // White space alone holds no value at all, unlike the empty text.
    QTest::newRow("one space") << " "
                               << "JSON: unexpected end of text at offset 1";
    QTest::newRow("spaces") << "   "
                            << "JSON: unexpected end of text at offset 3";
    QTest::newRow("one tab") << "\t"
                             << "JSON: unexpected end of text at offset 1";
    QTest::newRow("CR LF") << "\r\n"
                           << "JSON: unexpected end of text at offset 2";
    QTest::newRow("lone LF") << "\n"
                             << "JSON: unexpected end of text at offset 1";
    QTest::newRow("all four kinds") << " \t\r\n "
                                    << "JSON: unexpected end of text at offset 5";
    // Four units repeated 1000 times give 4000, so line breaks do not restart the count.
    QTest::newRow("many lines") << QString("\r\n\t ").repeated(1000) << "JSON: unexpected end of text at offset 4000";
    // Vertical tab and form feed are no JSON white space, nor allowed raw in a string.
    QTest::newRow("form feed inside object") << "{\f}"
                                             << "JSON: syntax error at offset 2";
    QTest::newRow("vertical tab before a member") << "{\v\"version\":\"x\"}"
                                                  << "JSON: syntax error at offset 2";
    QTest::newRow("form feed before the value") << "\f{}"
                                                << "JSON: syntax error at offset 1";
    QTest::newRow("raw form feed in a string") << "{\"version\":\"a\fb\"}"
                                               << "JSON: syntax error at offset 13";
    QTest::newRow("form feed alone") << "\f"
                                     << "JSON: syntax error at offset 1";
    // The mark is a single UTF-16 unit, hence offset 1; as UTF-8 it would take three bytes. It is
    // not skipped as white space.
    QTest::newRow("byte-order mark") << u"\uFEFF{}"_s << "JSON: syntax error at offset 1";

    // text after the value
    QTest::newRow("word after object") << "{} x"
                                       << "JSON: text after the value at offset 3";
    // For text after the value the offset is where the extra text starts, not where it ends: the
    // first object takes 15 units, so the second begins at 15.
    QTest::newRow("second object") << R"({"version":"1"}{})"
                                   << "JSON: text after the value at offset 15";
    QTest::newRow("comma after object") << "{ } ,"
                                        << "JSON: text after the value at offset 4";
    QTest::newRow("text after null") << "null 1"
                                     << "JSON: text after the value at offset 5";
    // An empty string means no record only when nothing but white space follows it. The second
    // string, at offset 3, makes the text malformed.
    QTest::newRow("text after empty string") << R"("" "")"
                                             << "JSON: text after the value at offset 3";
    QTest::newRow("form feed after object") << "{} \f"
                                            << "JSON: text after the value at offset 3";
    // Built with a QChar, since a C string literal would end at the nul and leave a plain, valid
    // {}.
    QTest::newRow("NUL after object") << u"{}"_s + QChar(u'\0') << "JSON: text after the value at offset 2";

    // not an object
    QTest::newRow("empty array") << "[]"
                                 << "JSON: the value is an array, not an object";
    QTest::newRow("array of records") << R"([{"version":"1"}])"
                                      << "JSON: the value is an array, not an object";
    QTest::newRow("number") << "12"
                            << "JSON: the value is a number, not an object";
    QTest::newRow("negative number") << " -0.5 "
                                     << "JSON: the value is a number, not an object";
    QTest::newRow("true") << "true"
                          << "JSON: the value is true, not an object";
    QTest::newRow("false") << "false"
                           << "JSON: the value is false, not an object";
    QTest::newRow("string") << R"("version")"
                            << "JSON: the value is a string, not an object";
    // A string counts as empty by its content: this one holds a line feed and is refused, while ""
    // is accepted as no record.
    QTest::newRow("escaped string") << R"("\n")"
                                    << "JSON: the value is a string, not an object";

    // a wanted member holding a structure
    QTest::newRow("member holds object") << R"({"version":{}})"
                                         << "JSON: member 'version' holds an object";
    QTest::newRow("member holds array") << R"({"state":[1,2]})"
                                        << "JSON: member 'state' holds an array";
    // The match ignores case, but the message names the field as count, the spelling in
    // jsonFields, not COUNT as in the text.
    QTest::newRow("other-case member holds object") << R"({"COUNT":{"count":1}})"
                                                    << "JSON: member 'count' holds an object";
    // The exact member has already won with "1", yet the array under the other spelling still
    // fails the record. A structure is refused in any member that matches a field, whatever its
    // rank.
    QTest::newRow("outranked member holds array") << R"({"version":"1","Version":[]})"
                                                  << "JSON: member 'version' holds an array";
}

void JsonReaderTest::rejects()
{
    QFETCH(QString, json);
    QFETCH(QString, message);

    // Failure must be all or nothing. In the row with "version":"1" followed by an array, a value
    // was found before the fault, and even so the old texts have to remain.
    Reply reply = prefilled();
    QCOMPARE(errorOf([&] { brimwall::json::readObject(t(json), jsonFields(reply)); }), message);
    QCOMPARE(shown(reply.version), val("old version"));
    QCOMPARE(shown(reply.state), val("old state"));
    QCOMPARE(shown(reply.count), none);

    // Without a throw: the same message, the fields as untouched.
    std::string error;
    // Runs on the same reply, which the throwing call above left as it was, so the old values are
    // checked a second time for this path.
    QCOMPARE(brimwall::json::tryReadObject(t(json), jsonFields(reply), error), brimwall::json::ReadStatus::malformed);
    QCOMPARE(QString::fromStdString(error), message);
    QCOMPARE(shown(reply.version), val("old version"));
    QCOMPARE(shown(reply.count), none);
}

void JsonReaderTest::errorOffsetsCountUtf16Units_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<int>("offset");
    // Each fault is found just past the x.
    QTest::newRow("two- and three-byte characters") << u"{\"\u00e9\u20AC\":x}"_s << 7;
    // The character is two UTF-16 units, so the x ends at 2 + 2 + 1 + 1 + 1 = 7. Counting code
    // points would give 6 and counting UTF-8 bytes 9.
    QTest::newRow("character beyond the BMP") << u"{\"\U0001F600\":x}"_s << 7;
    QTest::newRow("escaped lone surrogate") << R"({"\ud800":x})" << 11;
    // Offsets follow the text as written, not as decoded: the two escapes count as 12 units
    // although they stand for one character.
    QTest::newRow("escaped pair") << R"({"\ud83d\ude00":x})" << 17;
    QTest::newRow("raw lone surrogate") << u"{\""_s + QChar(0xDC00) + u"\":x}"_s << 6;
    // Here 9 is the index of the x itself, since text after the value is reported at its start.
    QTest::newRow("text after the value") << u"{\"\U0001F600\":1} x"_s << 9;
}

void JsonReaderTest::errorOffsetsCountUtf16Units()
{
    QFETCH(QString, json);
    QFETCH(int, offset);
    Reply reply;
    const QString error = errorOf([&] { brimwall::json::readObject(t(json), jsonFields(reply)); });
    // Only the end of the message is compared, because the rows raise two kinds of error and what
    // matters here is the count.
    QVERIFY2(error.endsWith(QStringLiteral(" at offset %1").arg(offset)), qPrintable(error));
}

void JsonReaderTest::deepUnwantedMembers_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("error"); // empty: the record reads

    const QString head = u"{\"deep\":"_s;
    const QString tail = R"(,"version":"v"})";
    // As deep as a body of the HTTP client's 4 MiB cap can nest, in one unread member.
    const int capBytes = 4 * 1024 * 1024;
    // Head and tail take 8 + 15 = 23 units, all ASCII and so as many bytes. An array level costs
    // two, so (4194304 - 23) / 2 gives 2097140 levels and a body one byte under the cap.
    const int arraysToCap = (capBytes - int(head.size() + tail.size())) / 2;
    const QString objectLevel = R"({"a":)";
    // The extra 1 is the innermost value "1", and a level costs five units to open and one to
    // close: 4194280 / 6 gives 699046 levels. Rounding down keeps the body within the cap.
    const int objectsToCap = (capBytes - int(head.size() + tail.size()) - 1) / int(objectLevel.size() + 1);

    QTest::newRow("arrays 10,000 deep") << head + nested(10'000, "[", "]", "") + tail << "";
    // The innermost {} is a level of its own, so 9,999 wrappers make 10,000. They all use the
    // wanted name version, which must not match below the top level.
    QTest::newRow("objects 10,000 deep") << head + nested(9'999, R"({"version":)", "}", "{}") + tail << "";
    // One repeat opens an array and an object, so 5,000 repeats make 10,000 levels, and the two
    // kinds must close in the right order.
    QTest::newRow("mixed 10,000 deep") << head + nested(5'000, R"([{"a":)", "}]", "1") + tail << "";
    QTest::newRow("arrays 10,001 deep") << head + nested(10'001, "[", "]", "") + tail << "";
    QTest::newRow("objects 10,001 deep") << head + nested(10'001, objectLevel, "}", "1") + tail << "";
    QTest::newRow("arrays 1,000,000 deep") << head + nested(1'000'000, "[", "]", "") + tail << "";
    QTest::newRow("objects 1,000,000 deep") << head + nested(1'000'000, objectLevel, "}", "1") + tail << "";
    QTest::newRow("values at every level")
        << head + nested(100'000, R"([1e99999999999999999999,"s",{"b":null},)", "]", "true") + tail << "";
    QTest::newRow("arrays up to the body cap") << head + nested(arraysToCap, "[", "]", "") + tail << "";
    QTest::newRow("objects up to the body cap") << head + nested(objectsToCap, objectLevel, "}", "1") + tail << "";

    // Deep or not, malformed text is refused.
    QTest::newRow("one bracket short at 1,000,000")
        << head + "[" + nested(999'999, "[", "]", "") + tail << "JSON: syntax error";
    // The missing brace lets the tail's last brace close an inner object, so the text runs out
    // with the outer one open. In the row above, the tail lands inside an array instead, where the
    // colon after "version" is already a syntax error.
    QTest::newRow("one brace short at 1,000,000")
        << head + objectLevel + nested(999'999, objectLevel, "}", "1") + tail << "JSON: unexpected end of text";
    QTest::newRow("cut off at 1,000,000") << head + QString(1'000'000, u'[') << "JSON: unexpected end of text";
    // The fault sits at the innermost level, where a brace tries to close the millionth array.
    QTest::newRow("mismatched close at 1,000,000")
        << head + nested(999'999, "[", "]", "[}") + tail << "JSON: syntax error";
}

void JsonReaderTest::deepUnwantedMembers()
{
    QFETCH(QString, json);
    QFETCH(QString, error);

    Reply reply = prefilled();
    bool found = false;
    const QString thrown = errorOf([&] { found = brimwall::json::readObject(t(json), jsonFields(reply)); });
    // An empty expected error means the record must read, with version taken from the tail behind
    // the deep member. This shows that skipping ended at exactly the right place.
    if (error.isEmpty()) {
        QVERIFY2(thrown.isEmpty(), qPrintable(thrown));
        QVERIFY(found);
        QCOMPARE(shown(reply.version), val("v"));
        QCOMPARE(shown(reply.state), none);
    } else {
        // Compares only the start of the message, as the expected texts leave out the offset.
        QVERIFY2(thrown.startsWith(error), qPrintable(thrown));
        QCOMPARE(shown(reply.version), val("old version"));
    }
}

// Runs the tests without creating an application object, so code added here must not depend on
// one, for instance through an event loop.
QTEST_APPLESS_MAIN(JsonReaderTest)
#include "tst_json_reader.moc"
