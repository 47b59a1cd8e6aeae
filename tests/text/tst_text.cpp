/*
 * Checks the text primitives: conversion between UTF-16 and UTF-8, searching by the collation
 * rules of ICU's default locale, and work on single UTF-16 units. Each _data() function fills a
 * table, and the function it is named after runs once per row. The default locale is shared by the
 * whole process, so the search tests set it before they search, and cleanup() puts the saved one
 * back after each run. Expected positions are counted in UTF-16 units.
 */
#include "text/Text.h"
#include "text/TextFacilities.h"

#include <QByteArray>
#include <QString>
#include <QtTest/QTest>

#include <unicode/uloc.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using brimwall::Text;
namespace text = brimwall::text;

namespace {

Text t(const QString& s) { return s.toStdU16String(); }
QString q(const Text& s) { return QString::fromStdU16String(s); }

QString withUnit(const QString& before, char16_t unit, const QString& after) { return before + QChar(unit) + after; }

// Turns "not found" into -1, so that a plain int column can hold both outcomes.
int position(std::optional<std::size_t> at) { return at ? static_cast<int>(*at) : -1; }

void setLocale(const char* name)
{
    // ICU functions do nothing when the status they are handed already holds an error, so it has
    // to start out as success.
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault(name, &status);
    QVERIFY2(U_SUCCESS(status), u_errorName(status));
}

// Punctuation compares the same under these (en_US_POSIX is what a C locale maps to),
// which the markers we search for rely on.
const char* const locales[] = {"", "en_US", "en_US_POSIX", "da", "cs", "ja", "ar"};

} // namespace

class TextTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void utf8RoundTrip_data();
    void utf8RoundTrip();
    void loneSurrogatesToUtf8_data();
    void loneSurrogatesToUtf8();
    void invalidUtf8_data();
    void invalidUtf8();

    void findPunctuation_data();
    void findPunctuation();
    void findUnderLocaleRules_data();
    void findUnderLocaleRules();
    void findFollowsLocaleChange();
    void findFromSeveralThreads();
    void replaceAll_data();
    void replaceAll();
    void isDecimalDigit_data();
    void isDecimalDigit();

private:
    // Holds a copy of the name, not ICU's pointer, since the default changes while the tests run.
    std::string savedLocale_;
};

void TextTest::initTestCase() { savedLocale_ = uloc_getDefault(); }

// QTest calls this after each data row as well as after each plain test, and also after a failed
// one, so no locale leaks into the next run.
void TextTest::cleanup() { setLocale(savedLocale_.c_str()); }

// ---- UTF-8 -----------------------------------------------------------------------------

void TextTest::utf8RoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("utf8");
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("ASCII") << u"Version: 3"_s << QByteArray("Version: 3");
    // Built with a length: a constructor that takes a plain literal would stop at the zero byte.
    QTest::newRow("nul") << QString(QChar(u'\0')) << QByteArray(1, '\0');
    // U+07FF is the last code point that fits two bytes.
    QTest::newRow("two bytes") << u"\u00e9\u07FF"_s << QByteArray("\xC3\xA9\xDF\xBF");
    // U+0800 and U+FFFF are the ends of the three-byte range. U+FFFF is a noncharacter, yet it has
    // to pass through unchanged.
    QTest::newRow("three bytes") << u"\u0800\u20AC\uFFFF"_s << QByteArray("\xE0\xA0\x80\xE2\x82\xAC\xEF\xBF\xBF");
    // U+10000 and U+10FFFF are the ends of the four-byte range, each a surrogate pair in UTF-16.
    QTest::newRow("four bytes") << u"\U00010000\U0001F600\U0010FFFF"_s
                                << QByteArray("\xF0\x90\x80\x80\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF");
    QTest::newRow("mixed") << u"a\u00e9\U0001F600z"_s << QByteArray("a\xC3\xA9\xF0\x9F\x98\x80z");
}

void TextTest::utf8RoundTrip()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, utf8);
    const std::string bytes = brimwall::toUtf8(t(text));
    QCOMPARE(QByteArray::fromStdString(bytes), utf8);
    // Decodes the bytes just produced, not the expected ones, so the row proves that the two
    // conversions undo each other.
    QCOMPARE(q(brimwall::fromUtf8(bytes)), text);
}

void TextTest::loneSurrogatesToUtf8_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("utf8");
    const QByteArray fffd("\xEF\xBF\xBD");
    QTest::newRow("high at end") << withUnit(u"a"_s, 0xD800, {}) << "a" + fffd;
    QTest::newRow("high before a letter") << withUnit({}, 0xDBFF, u"b"_s) << fffd + "b";
    QTest::newRow("low alone") << withUnit(u"a"_s, 0xDC00, u"b"_s) << "a" + fffd + "b";
    // Two surrogates make a pair only as high, then low. In this order each is replaced by itself.
    QTest::newRow("low before high") << withUnit(QString(QChar(0xDC00)), 0xD800, {}) << fffd + fffd;
    // The units are D800 D83D DE00. The first high one is replaced alone; the encoder must not use
    // up D83D with it, or the pair behind would be lost.
    QTest::newRow("high before a pair") << withUnit({}, 0xD800, u"\U0001F600"_s) << fffd + "\xF0\x9F\x98\x80";
}

// One direction only: a lone surrogate becomes U+FFFD, so the way back cannot give the original
// text.
void TextTest::loneSurrogatesToUtf8()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, utf8);
    QCOMPARE(QByteArray::fromStdString(brimwall::toUtf8(t(text))), utf8);
}

void TextTest::invalidUtf8_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QString>("text");
    // One U+FFFD per maximal ill-formed subpart, decoding resuming at the byte that broke it.
    QTest::newRow("stray continuation") << QByteArray("a\x80z") << u"a\uFFFDz"_s;
    QTest::newRow("overlong lead C0") << QByteArray("\xC0\xAF") << u"\uFFFD\uFFFD"_s;
    // After E0 the next byte must be A0 to BF. 80 is not, so E0 ends there, and 80 and AF are then
    // strays: three replacements.
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF") << u"\uFFFD\uFFFD\uFFFD"_s;
    QTest::newRow("overlong four bytes") << QByteArray("\xF0\x8F\xBF\xBF") << u"\uFFFD\uFFFD\uFFFD\uFFFD"_s;
    // ED may be followed by 80 to 9F only, which shuts out the surrogates. A0 breaks it, leaving
    // three bytes that are replaced one by one.
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << u"\uFFFD\uFFFD\uFFFD"_s;
    // F4 may be followed by 80 to 8F only, so 90 breaks the sequence at once.
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << u"\uFFFD\uFFFD\uFFFD\uFFFD"_s;
    QTest::newRow("lead F5") << QByteArray("\xF5\x80") << u"\uFFFD\uFFFD"_s;
    QTest::newRow("byte FF") << QByteArray("x\xFF") << u"x\uFFFD"_s;
    // E2 82 is a sound beginning of a three-byte sequence, so both bytes together count as one
    // subpart and give one U+FFFD.
    QTest::newRow("truncated at end") << QByteArray("a\xE2\x82") << u"a\uFFFD"_s;
    QTest::newRow("truncated four bytes") << QByteArray("\xF0\x9F\x98") << u"\uFFFD"_s;
    // The literal is split because the compiler would read \x98A as one hex escape.
    QTest::newRow("cut by ASCII") << QByteArray("\xF0\x9F\x98"
                                                "A")
                                  << u"\uFFFDA"_s;
    // C3 breaks the first sequence but opens a new one, so it must be looked at again and not
    // swallowed.
    QTest::newRow("cut by a new lead") << QByteArray("\xE2\x82\xC3\xA9") << u"\uFFFD\u00e9"_s;
    QTest::newRow("valid after invalid") << QByteArray("\xFE\xF0\x9F\x98\x80") << u"\uFFFD\U0001F600"_s;
}

void TextTest::invalidUtf8()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QString, text);
    QCOMPARE(q(brimwall::fromUtf8(utf8.toStdString())), text);
}

// ---- search ----------------------------------------------------------------------------

void TextTest::findPunctuation_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");

    // The whole table is repeated for each locale, with the same expected positions: 15 rows for 7
    // locales.
    for (const char* locale : locales) {
        // Starts a row with its locale already streamed in; the caller adds the remaining four
        // values.
        auto row = [&](const char* name) -> QTestData& {
            return QTest::addRow("%s: %s", *locale ? locale : "root", name) << QByteArray(locale);
        };
        row("single") << u"Version: 3"_s << u":"_s << 7 << 7;
        row("several") << u"a:b:c:d"_s << u":"_s << 1 << 5;
        row("overlapping") << u"x:::y"_s << u"::"_s << 1 << 2;
        // The colons stand at 1, 2 and 4, 5, 6. The last pair is the one at 5, although it
        // overlaps the pair at 4.
        row("rightmost of pairs") << u"a::b:::c"_s << u"::"_s << 1 << 5;
        row("at both ends") << u"; x ;"_s << u";"_s << 0 << 4;
        row("whole text") << u"=>"_s << u"=>"_s << 0 << 0;
        row("longer than text") << u":"_s << u"::"_s << -1 << -1;
        row("absent") << u"a-b"_s << u":"_s << -1 << -1;
        row("letters keep case") << u"ID: id"_s << u"id"_s << 4 << 4;
        row("other case only") << u"ABC"_s << u"abc"_s << -1 << -1;
        row("empty text") << QString() << u":"_s << -1 << -1;
        // An empty marker counts as not found, rather than as a match at 0 or at the end.
        row("empty marker") << u"a:b"_s << QString() << -1 << -1;
        // An ignorable soft hyphen inside the text is skipped over: the match widens to
        // span it, and one before the match is not part of it.
        row("soft hyphen inside") << u"a:\u00AD:b"_s << u"::"_s << 1 << 1;
        row("soft hyphen before") << u"\u00AD::"_s << u"::"_s << 1 << 1;
        // The ignorable unit sits in the marker this time, and the text without one still matches.
        row("soft hyphen in marker") << u"a::b"_s << u":\u00AD:"_s << 1 << 1;
    }
}

void TextTest::findPunctuation()
{
    QFETCH(QByteArray, locale);
    QFETCH(QString, text);
    QFETCH(QString, marker);
    QFETCH(int, first);
    QFETCH(int, last);

    setLocale(locale.constData());
    QCOMPARE(position(text::findFirst(t(text), t(marker))), first);
    QCOMPARE(position(text::findLast(t(text), t(marker))), last);
}

// The comparison really is the locale's, not a code-unit one.
void TextTest::findUnderLocaleRules_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<int>("first");

    // Czech sorts ch as a letter of its own, so the c at 0 is no match and the one at 6 is the
    // first.
    QTest::newRow("cs: ch is one letter") << QByteArray("cs") << u"chata c"_s << u"c"_s << 6;
    QTest::newRow("en_US: ch is two letters") << QByteArray("en_US") << u"chata c"_s << u"c"_s << 0;
    QTest::newRow("accented letter differs") << QByteArray("en_US") << u"\u00e9 e"_s << u"e"_s << 2;
    // The e at 0 carries the accent at 1, so a bare e is first met at 3.
    QTest::newRow("combining accent belongs to its letter") << QByteArray("en_US") << u"e\u0301 e"_s << u"e"_s << 3;
    // One unit in the marker matches two in the text, so a match's length need not be the
    // marker's.
    QTest::newRow("composed matches decomposed") << QByteArray("en_US") << u"xe\u0301"_s << u"\u00e9"_s << 1;
}

void TextTest::findUnderLocaleRules()
{
    QFETCH(QByteArray, locale);
    QFETCH(QString, text);
    QFETCH(QString, marker);
    QFETCH(int, first);

    setLocale(locale.constData());
    QCOMPARE(position(text::findFirst(t(text), t(marker))), first);
}

// The cached collator must not outlive a change of the default locale.
void TextTest::findFollowsLocaleChange()
{
    const Text text = u"chata c";
    // The second round adds the change from en_US back to cs, so a collator kept too long shows in
    // either direction.
    for (int round = 0; round < 2; ++round) {
        setLocale("cs");
        QCOMPARE(position(text::findFirst(text, u"c")), 6);
        setLocale("en_US");
        QCOMPARE(position(text::findFirst(text, u"c")), 0);
    }
}

// Searches share no collator across threads.
void TextTest::findFromSeveralThreads()
{
    // Set before the threads start, since the default locale belongs to the process and not to a
    // thread.
    setLocale("en_US");
    const Text text = u"Players: 12 :: Version: 3";
    // The workers count mismatches instead of using QCOMPARE, which on failure would only return
    // from the thread's own function.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            for (int k = 0; k < 300; ++k) {
                // An empty optional is unequal to any number, so a marker not found counts as
                // wrong too.
                if (text::findFirst(text, u":") != 7u || text::findLast(text, u":") != 22u)
                    ++wrong;
            }
        });
    }
    // Joined before the count is read and before the text they refer to goes out of scope.
    for (std::thread& thread : threads)
        thread.join();
    QCOMPARE(wrong.load(), 0);
}

// ---- units -----------------------------------------------------------------------------

void TextTest::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("from");
    QTest::addColumn<QChar>("to");
    QTest::addColumn<QString>("expected");
    QTest::newRow("every occurrence") << u",1,5,,3,"_s << QChar(u',') << QChar(u'.') << u".1.5..3."_s;
    QTest::newRow("none present") << u"123"_s << QChar(u',') << QChar(u'.') << u"123"_s;
    QTest::newRow("empty text") << QString() << QChar(u',') << QChar(u'.') << QString();
    QTest::newRow("non-ASCII units") << u"1\u066B5\u066B"_s << QChar(0x066B) << QChar(u'.') << u"1.5."_s;
    // Units are compared by value here, without the locale: the upper-case A stays.
    QTest::newRow("only the exact unit") << u"aAa"_s << QChar(u'a') << QChar(u'b') << u"bAb"_s;
}

void TextTest::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QChar, from);
    QFETCH(QChar, to);
    QFETCH(QString, expected);
    QCOMPARE(q(text::replaceAll(t(text), from.unicode(), to.unicode())), expected);
}

void TextTest::isDecimalDigit_data()
{
    QTest::addColumn<QChar>("unit");
    QTest::addColumn<bool>("digit");
    // ASCII, Arabic-Indic and fullwidth digits: ten consecutive units from each base.
    for (char16_t base : {u'0', u'\u0660', u'\uFF10'}) {
        for (char16_t d = 0; d < 10; ++d) {
            const char16_t unit = static_cast<char16_t>(base + d);
            QTest::addRow("U+%04X", unsigned(unit)) << QChar(unit) << true;
        }
    }
    // This and the next have a numeric value in Unicode but are not decimal digits.
    QTest::newRow("superscript two") << QChar(0x00B2) << false;
    QTest::newRow("one half") << QChar(0x00BD) << false;
    // The slash and the colon are the direct neighbours of 0 to 9, where a range that is off by
    // one would show.
    QTest::newRow("before 0") << QChar(u'/') << false;
    QTest::newRow("colon after 9") << QChar(u':') << false;
    QTest::newRow("letter a") << QChar(u'a') << false;
    // D835 DFCE together are U+1D7CE, a mathematical digit zero. The function sees one unit at a
    // time, so neither half counts.
    QTest::newRow("high surrogate") << QChar(0xD835) << false;
    QTest::newRow("low surrogate") << QChar(0xDFCE) << false;
}

void TextTest::isDecimalDigit()
{
    QFETCH(QChar, unit);
    QFETCH(bool, digit);
    QCOMPARE(text::isDecimalDigit(unit.unicode()), digit);
}

QTEST_APPLESS_MAIN(TextTest)
#include "tst_text.moc"
