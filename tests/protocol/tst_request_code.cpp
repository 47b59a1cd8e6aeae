// The request code: the UTC hour of the day times the multiplier agreed with the backend.
#include "TestPlatform.h"

#include "protocol/Endpoints.h"
#include "protocol/RequestCode.h"

#include <QtTest>

#include <cstdlib>
#include <ctime>

using namespace brimwall;
using namespace brimwall::testing;

class RequestCodeTest : public QObject {
    Q_OBJECT
private slots:
    void hours_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("expectedHour");

        QTest::newRow("last second of the day") << 2024 << 6 << 30 << 23 << 59 << 59 << 23;
        QTest::newRow("midnight") << 2024 << 7 << 1 << 0 << 0 << 0 << 0;
        QTest::newRow("last second of hour 0") << 2024 << 7 << 1 << 0 << 59 << 59 << 0;
        QTest::newRow("first second of hour 1") << 2024 << 7 << 1 << 1 << 0 << 0 << 1;
        QTest::newRow("noon") << 2024 << 7 << 1 << 12 << 30 << 0 << 12;
        QTest::newRow("leap day") << 2024 << 2 << 29 << 17 << 5 << 0 << 17;
        // Before the epoch the time point is negative: a truncating division gets it wrong.
        QTest::newRow("before the epoch") << 1969 << 12 << 31 << 22 << 30 << 0 << 22;
        QTest::newRow("far future") << 2100 << 3 << 1 << 5 << 0 << 0 << 5;
    }
    void hours()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(int, second);
        QFETCH(int, expectedHour);

        FakeClock clock;
        clock.setUtc(year, month, day, hour, minute, second);
        QCOMPARE(RequestCode(clock), expectedHour * requestCodeMultiplier);
    }

    // The device's zone must not leak in: 01:30 two hours ahead of UTC is 23:30 UTC.
    void ignoresTheDeviceTimeZone()
    {
        const QByteArray previous = qgetenv("TZ");
        const bool hadPrevious = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "<+02>-2");
        tzset();
        auto restore = qScopeGuard([&] {
            if (hadPrevious)
                qputenv("TZ", previous);
            else
                qunsetenv("TZ");
            tzset();
        });

        std::tm local{};
        local.tm_year = 2024 - 1900;
        local.tm_mon = 2; // March
        local.tm_mday = 10;
        local.tm_hour = 1;
        local.tm_min = 30;
        local.tm_isdst = -1;
        const std::time_t instant = std::mktime(&local);
        std::tm utc{};
        gmtime_r(&instant, &utc);
        QCOMPARE(utc.tm_hour, 23); // the zone really is in force
        QCOMPARE(utc.tm_mday, 9);

        FakeClock clock;
        clock.now = std::chrono::system_clock::from_time_t(instant);
        QCOMPARE(RequestCode(clock), 23 * requestCodeMultiplier);
    }
};

QTEST_APPLESS_MAIN(RequestCodeTest)
#include "tst_request_code.moc"
