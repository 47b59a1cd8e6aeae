// The request code window: (UTC hour x multiplier), current or previous hour.
#include "request_code.hpp"
#include "standin_time.hpp"

#include <QtTest>

using namespace brimwall::standin;
using brimwall::standin::testing::utc;

class RequestCodeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void window_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("accepted");
        const auto code = [](qint64 hour) { return QString::number(hour * 7919); };

        QTest::newRow("current hour") << 13 << 20 << code(13) << true;
        QTest::newRow("previous hour") << 13 << 20 << code(12) << true;
        QTest::newRow("two hours back") << 13 << 20 << code(11) << false;
        QTest::newRow("next hour") << 13 << 20 << code(14) << false;
        QTest::newRow("hour 0: current") << 0 << 5 << code(0) << true;
        QTest::newRow("hour 0: previous is 23") << 0 << 5 << code(23) << true;
        QTest::newRow("hour 0: not -1") << 0 << 5 << QString::number(-7919) << false;
        QTest::newRow("hour 0: not 24") << 0 << 5 << code(24) << false;
        QTest::newRow("hour 1: previous is 0") << 1 << 0 << code(0) << true;
        QTest::newRow("hour 23: current") << 23 << 59 << code(23) << true;
        QTest::newRow("hour 23: 0 is the next day") << 23 << 59 << code(0) << false;
        QTest::newRow("off by one") << 13 << 20 << QString::number(13 * 7919 + 1) << false;
        QTest::newRow("hour alone") << 13 << 20 << QStringLiteral("13") << false;
        QTest::newRow("leading zero") << 13 << 20 << "0" + code(13) << false;
        QTest::newRow("zero written twice") << 0 << 5 << QStringLiteral("00") << false;

        QTest::newRow("empty") << 13 << 20 << QString() << false;
        QTest::newRow("plus sign") << 13 << 20 << "+" + code(13) << false;
        QTest::newRow("leading space") << 13 << 20 << " " + code(13) << false;
        QTest::newRow("trailing space") << 13 << 20 << code(13) + " " << false;
        QTest::newRow("trailing garbage") << 13 << 20 << code(13) + "x" << false;
        QTest::newRow("hex") << 13 << 20 << QStringLiteral("0x") + QString::number(13 * 7919, 16) << false;
        QTest::newRow("exponent") << 13 << 20 << QStringLiteral("1.02947e5") << false;
        QTest::newRow("non-ASCII digits") << 13 << 20 << QStringLiteral("\u0661\u0660\u0662") << false;
        QTest::newRow("overflowing digits") << 13 << 20 << QStringLiteral("99999999999999999999999") << false;
        // 2^64 + 102947 wraps to the right value in unchecked 64-bit arithmetic.
        QTest::newRow("wraps to the code") << 13 << 20 << QStringLiteral("18446744073709654563") << false;
    }
    void window()
    {
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(QString, code);
        QFETCH(bool, accepted);
        ManualClock clock(utc(hour, minute));
        const RequestCodeChecker checker(clock, 7919);
        QCOMPARE(checker.accepts(code.toStdString()), accepted);
    }

    // A form built a moment before the hour turns still passes after it, and
    // the window then moves on.
    void hourBoundary()
    {
        ManualClock clock(utc(9, 59, 59, 999));
        const RequestCodeChecker checker(clock, 7919);
        const std::string built = std::to_string(9 * 7919);
        QVERIFY(checker.accepts(built));
        clock.set(utc(10, 0, 0, 0));
        QVERIFY(checker.accepts(built));
        QVERIFY(checker.accepts(std::to_string(10 * 7919)));
        clock.set(utc(11, 0, 0, 0));
        QVERIFY(!checker.accepts(built));
    }

    void otherMultiplier()
    {
        ManualClock clock(utc(5));
        const RequestCodeChecker checker(clock, 3);
        QVERIFY(checker.accepts("15"));
        QVERIFY(checker.accepts("12"));
        QVERIFY(!checker.accepts(std::to_string(5 * 7919)));
    }

    // Times before 1970 must still give hours 0-23.
    void utcHours_data()
    {
        using namespace std::chrono;
        QTest::addColumn<qint64>("secondsSinceEpoch");
        QTest::addColumn<int>("hour");
        QTest::newRow("epoch") << qint64(0) << 0;
        QTest::newRow("one hour before the epoch") << qint64(-3600) << 23;
        QTest::newRow("one second before the epoch") << qint64(-1) << 23;
        QTest::newRow("a date in 2024") << qint64(1715950800) << 13; // 2024-05-17 13:00:00
    }
    void utcHours()
    {
        QFETCH(qint64, secondsSinceEpoch);
        QFETCH(int, hour);
        QCOMPARE(utcHour(Clock::time_point(std::chrono::seconds(secondsSinceEpoch))), hour);
    }
};

QTEST_GUILESS_MAIN(RequestCodeTest)
#include "tst_standin_request_code.moc"
