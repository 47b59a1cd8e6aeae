// Outside text made fit for a line: what is replaced or escaped, what stays, and where a
// long text is cut.
#include "text/Printable.h"

#include <QString>
#include <QtTest/QTest>

using brimwall::Text;
namespace text = brimwall::text;

namespace {

Text t(const QString& s) { return s.toStdU16String(); }
QString q(const Text& s) { return QString::fromStdU16String(s); }

const QString fffd(QChar(0xFFFD));
// It takes two UTF-16 units, D83D DE00, so a cut by units can fall inside it; the rows below check
// that no half is left over.
const QString smile = QStringLiteral("\U0001F600"); // a surrogate pair

} // namespace

class PrintableTest : public QObject {
    Q_OBJECT

private slots:
    // One input with three expected outputs: printable() without and with newlines kept, and
    // escapedForLog(), which spells units out instead of replacing them.
    void printable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("oneLine");
        QTest::addColumn<QString>("lines"); // keeping newlines
        QTest::addColumn<QString>("log");

        QTest::newRow("plain text stays")
            << "1.2.3.4:25565 <b>&amp;</b> é" + smile << "1.2.3.4:25565 <b>&amp;</b> é" + smile
            << "1.2.3.4:25565 <b>&amp;</b> é" + smile << "1.2.3.4:25565 <b>&amp;</b> é" + smile;
        // Units are replaced one for one, so \r\n leaves two U+FFFD when all goes on one line.
        // With newlines kept, the \r is still replaced.
        QTest::newRow("line breaks") << "a\nb\r\nc"
                                     << "a" + fffd + "b" + fffd + fffd + "c"
                                     << "a\nb" + fffd + "\nc"
                                     << "a\\nb\\r\\nc";
        // The escape unit goes, but the [31m behind it is ordinary text and stays. In a log, units
        // below 0x100 get two hex digits.
        QTest::newRow("C0, DEL and C1 controls")
            << QStringLiteral("\x01\x1b[31m\x7f\u0085\u009b") << fffd + fffd + "[31m" + fffd + fffd + fffd
            << fffd + fffd + "[31m" + fffd + fffd + fffd << "\\x01\\x1B[31m\\x7F\\x85\\x9B";
        QTest::newRow("a tab is a control, but not in a log") << "a\tb"
                                                              << "a" + fffd + "b"
                                                              << "a" + fffd + "b"
                                                              << "a\tb";
        QTest::newRow("separators and turns of direction")
            << QStringLiteral("\u2028\u2029\u202a\u202e\u2066\u2069\u200e\u061c") << QString(8, QChar(0xFFFD))
            << QString(8, QChar(0xFFFD)) << "\\u2028\\u2029\\u202A\\u202E\\u2066\\u2069\\u200E\\u061C";
        QTest::newRow("lone surrogates") << "a" + QString(QChar(0xD800)) + "b" + QString(QChar(0xDC00))
                                         << "a" + fffd + "b" + fffd << "a" + fffd + "b" + fffd << "a\\uD800b\\uDC00";
        // Built from a QChar, because a char literal would end at the zero and leave an empty
        // text.
        QTest::newRow("a zero") << QString(QChar(0)) + "x" << fffd + "x" << fffd + "x"
                                << "\\x00x";
    }
    void printable()
    {
        QFETCH(QString, text);
        QFETCH(QString, oneLine);
        QFETCH(QString, lines);
        QFETCH(QString, log);
        QCOMPARE(q(text::printable(t(text))), oneLine);
        QCOMPARE(q(text::printable(t(text), true)), lines);
        QCOMPARE(q(text::escapedForLog(t(text))), log);
    }

    void shortenedMiddle_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("shortened");
        const QString ellipsis(QChar(0x2026));
        // Exactly 13 units, the limit itself: nothing is cut.
        QTest::newRow("short enough") << "1.2.3.4:25565" << 13 << "1.2.3.4:25565";
        // The nine units are six from the start, one for the ellipsis and two from the end.
        QTest::newRow("start and end kept") << "abcdefghijklmnopqrstuvwxyz" << 9 << "abcdef" + ellipsis + "yz";
        QTest::newRow("nothing left") << "abc" << 0 << "";
        QTest::newRow("the ellipsis alone") << "abc" << 1 << ellipsis;
        // 10 pairs in 20 units: the cuts move off the middle of a pair.
        QTest::newRow("a pair at the start's cut") << smile.repeated(10) << 8 << smile.repeated(2) + ellipsis + smile;
        // Two pairs and the ellipsis take 5 of the 7 units; the end stays empty, as half a pair
        // must not show.
        QTest::newRow("a pair at the end's cut") << smile.repeated(10) << 7 << smile.repeated(2) + ellipsis;
    }
    void shortenedMiddle()
    {
        QFETCH(QString, text);
        QFETCH(int, max);
        QFETCH(QString, shortened);
        // The column is an int, so a row must not hold a negative limit: the cast would turn it
        // into a huge one.
        const Text out = text::shortenedMiddle(t(text), std::size_t(max));
        QCOMPARE(q(out), shortened);
        // Moving a cut off a pair may leave the result shorter than the limit, but must not push
        // it over.
        QVERIFY(out.size() <= std::size_t(max));
    }
};

QTEST_APPLESS_MAIN(PrintableTest)
#include "tst_printable.moc"
