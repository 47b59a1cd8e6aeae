// Cutting a text out between a start marker and an end marker, as the credential check
// does to take the server address out of the backend's reply.
#include "TestPlatform.h"

#include "text/Between.h"

#include <QtTest>

using namespace brimwall;
using namespace brimwall::testing;

// Table-driven: markers_data() fills one row per case and markers() runs once for each row.
// Together the rows pin down the rule of Between(): from behind the first start marker up to the
// last end marker, and an empty text whenever that range cannot be formed.
class BetweenTest : public QObject {
    Q_OBJECT
private slots:
    // Each row streams its values in the order in which the columns are added here. Plain literals
    // are char strings, which QTest converts to QString on the way in.
    void markers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("expected");

        // The end marker is searched for from the right: the closing braces stand at 2 and 4, and
        // 4 wins, so the inner one stays in the result.
        QTest::newRow("last end marker bounds it") << "{a}b}"
                                                   << "{"
                                                   << "}"
                                                   << "a}b";
        // Opening braces stand at 1 and 3. The cut opens behind the one at 1 and closes at 5, so
        // the second brace is content.
        QTest::newRow("first start marker opens it") << "x{y{z}"
                                                     << "{"
                                                     << "}"
                                                     << "y{z";
        QTest::newRow("end right behind start") << "{}"
                                                << "{"
                                                << "}"
                                                << "";
        // Both markers are there, but in the wrong order: the cut would run from 3 back to 0,
        // which has to give an empty text and not a negative length.
        QTest::newRow("end only before start") << "}x{"
                                               << "{"
                                               << "}"
                                               << "";
        // A missing end marker does not mean up to the end of the text; nothing is returned.
        QTest::newRow("no end marker") << "x{y"
                                       << "{"
                                       << "}"
                                       << "";
        QTest::newRow("no start marker") << "x}y"
                                         << "{"
                                         << "}"
                                         << "";
        QTest::newRow("empty text") << ""
                                    << "{"
                                    << "}"
                                    << "";
        // The cut would start at 2, behind ab, while bc begins at 1. Both markers are found, yet
        // the end lies before the start.
        QTest::newRow("end overlaps start") << "abc"
                                            << "ab"
                                            << "bc"
                                            << "";
        // The same overlap with a second bc at 4: the cut runs from 2 to 4.
        QTest::newRow("end inside start, later one counts") << "abcXbc"
                                                            << "ab"
                                                            << "bc"
                                                            << "cX";
        QTest::newRow("whole text between") << "<<payload>>"
                                            << "<<"
                                            << ">>"
                                            << "payload";
        // The last occurrence is the rightmost start, even where matches overlap.
        QTest::newRow("overlapping end markers") << "{a}}}"
                                                 << "{"
                                                 << "}}"
                                                 << "a}";
        // One marker can play both roles because the searches come from opposite sides: 0 opens, 4
        // closes, and the bar at 2 is content.
        QTest::newRow("same marker both ends") << "|a|b|"
                                               << "|"
                                               << "|"
                                               << "a|b";
        // The upper-case tag at 0 must be passed over; otherwise the result would begin with x.
        QTest::newRow("case-sensitive") << "<IP>x<ip>y</ip>"
                                        << "<ip>"
                                        << "</ip>"
                                        << "y";
        // QTest decodes char literals as UTF-8, so the row holds only while this source is saved
        // in that encoding.
        QTest::newRow("non-ASCII text") << "«адрес»"
                                        << "«"
                                        << "»"
                                        << "адрес";

        // As the credential check uses it, on a reply whose quotes became apostrophes.
        QTest::newRow("address from reply") << "{'status':'correct','ip':'1.2.3.4:25565','sp':'x'}"
                                            << "'ip':'"
                                            << "','sp"
                                            << "1.2.3.4:25565";
        // The address is there, but without the end marker it is not returned, not even in part.
        QTest::newRow("reply without sp member") << "{'status':'correct','ip':'1.2.3.4','port':'80'}"
                                                 << "'ip':'"
                                                 << "','sp"
                                                 << "";
        // The last sp member bounds the cut, so the whole sp1 member comes along behind the
        // address.
        QTest::newRow("reply with two sp members") << "{'ip':'1.2.3.4','sp1':'a','sp2':'b'}"
                                                   << "'ip':'"
                                                   << "','sp"
                                                   << "1.2.3.4','sp1':'a";

        // The searches follow the culture, not the code units: a soft hyphen is ignorable,
        // and the cut still starts the start marker's own length behind the match.
        QTest::newRow("ignorable character in the start marker's match")
            << QString::fromUtf16(u"x<\u00AD<value>>") << "<<"
            << ">>"
            << "<value";
        // A precomposed letter in the marker matches its decomposed form in the text.
        QTest::newRow("canonically equivalent start marker")
            << QString::fromUtf16(u"xe\u0301[y]") << QString::fromUtf16(u"\u00E9[") << "]"
            << "[y";
    }
    void markers()
    {
        QFETCH(QString, text);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, expected);
        QCOMPARE(q(Between(t(text), t(start), t(end))), expected);
    }
};

QTEST_APPLESS_MAIN(BetweenTest)
#include "tst_between.moc"
