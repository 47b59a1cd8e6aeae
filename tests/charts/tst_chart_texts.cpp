// What the charts' texts say: time-axis labels on the local wall clock (offsets that are
// not whole hours, daylight saving changes, an unknown zone), durations and counts, and
// the value axis.
#include "charts/ChartBuilder.h"
#include "charts/Figures.h"
#include "charts/LocalTime.h"

#include <QDateTime>
#include <QtTest>

#include <unicode/numberformatter.h>

using namespace brimwall;
using namespace brimwall::charts;

namespace {

// The text needs its closing Z: Qt reads an ISO time without an offset in the machine's own zone,
// and the expected figures would then vary from one machine to another.
HistoryTime utc(const char* iso)
{
    const QDateTime t = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    return HistoryTime(std::chrono::milliseconds(t.toMSecsSinceEpoch()));
}

// As a QString a text can be compared by QCOMPARE with both values printed when they differ.
QString q(const Text& t) { return QString::fromStdU16String(t); }

} // namespace

// Qt Test pairs each slot with the slot of the same name ending in _data, by name alone, and runs
// it once per row. The slots share no fields, so their order does not matter.
class ChartTextsTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the labels and, in the same order, where they stand, so the two lists must
    // stay equally long.
    void timeLabelsFollowTheLocalWallClock_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<int>("range");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("labels");
        // Minutes after the start of the range.
        QTest::addColumn<QList<int>>("minutes");

        // The ranges travel through the table as int, and the test casts them back to ChartRange.
        const int hour = int(ChartRange::hour), day = int(ChartRange::day), week = int(ChartRange::week),
                  month = int(ChartRange::month);
        // 14:07Z is 19:37 in India (+05:30): local quarter hours fall on UTC quarter hours too.
        QTest::newRow("1 h, half-hour offset")
            << "Asia/Kolkata" << hour << "2026-03-10T14:07:00Z" << QStringList{"18:45", "19:00", "19:15", "19:30"}
            << QList<int>{8, 23, 38, 53};
        // The range starts at 19:37 local time the day before. Midnight is 4 h 23 min later,
        // minute 263, and each further label follows after 360 minutes.
        QTest::newRow("24 h, half-hour offset")
            << "Asia/Kolkata" << day << "2026-03-10T14:07:00Z" << QStringList{"00:00", "06:00", "12:00", "18:00"}
            << QList<int>{263, 623, 983, 1343};
        // Paris moves from +01:00 to +02:00 on 29 March (00:00 to 06:00 lasts 5 hours) and
        // back on 25 October (7 hours).
        QTest::newRow("24 h over a spring change")
            << "Europe/Paris" << day << "2026-03-29T22:00:00Z"
            << QStringList{"00:00", "06:00", "12:00", "18:00", "00:00"} << QList<int>{60, 360, 720, 1080, 1440};
        // The range starts at 22:00Z on the 24th, which is exactly local midnight, so a tick on
        // the start itself counts. The spring row above shows the same for the end, with its last
        // label at minute 1440.
        QTest::newRow("24 h over an autumn change")
            << "Europe/Paris" << day << "2026-10-25T22:00:00Z" << QStringList{"00:00", "06:00", "12:00", "18:00"}
            << QList<int>{0, 420, 780, 1140};
        // From Tuesday 19:37 to the next Tuesday 19:37 there are seven local midnights. The first
        // is at minute 263, the others 1440 minutes apart, as India's clock does not change.
        QTest::newRow("7 d, half-hour offset") << "Asia/Kolkata" << week << "2026-03-10T14:07:00Z"
                                               << QStringList{"Wed", "Thu", "Fri", "Sat", "Sun", "Mon", "Tue"}
                                               << QList<int>{263, 1703, 3143, 4583, 6023, 7463, 8903};
        // New York moves from -05:00 to -04:00 on 8 March: that day has 23 hours.
        QTest::newRow("7 d over a spring change") << "America/New_York" << week << "2026-03-10T12:00:00Z"
                                                  << QStringList{"Wed", "Thu", "Fri", "Sat", "Sun", "Mon", "Tue"}
                                                  << QList<int>{1020, 2460, 3900, 5340, 6780, 8160, 9600};
        // 9 February 2026 is a Monday.
        QTest::newRow("30 d, Mondays") << "Asia/Kolkata" << month << "2026-03-10T14:07:00Z"
                                       << QStringList{"9 Feb", "16 Feb", "23 Feb", "2 Mar", "9 Mar"}
                                       << QList<int>{
                                              263, 263 + 10080, 263 + 2 * 10080, 263 + 3 * 10080, 263 + 4 * 10080};
        // The minutes equal those of the first row, because +05:30 is a whole number of quarter
        // hours. Only the labels tell that UTC was used.
        QTest::newRow("unknown zone reads as UTC")
            << "Mars/Olympus_Mons" << hour << "2026-03-10T14:07:00Z" << QStringList{"13:15", "13:30", "13:45", "14:00"}
            << QList<int>{8, 23, 38, 53};
    }
    void timeLabelsFollowTheLocalWallClock()
    {
        QFETCH(QString, zone);
        QFETCH(int, range);
        QFETCH(QString, to);
        QFETCH(QStringList, labels);
        QFETCH(QList<int>, minutes);
        // Span, tick spacing and label style come from the charts' own range table, so a change to
        // an entry there shows up here.
        const RangeEntry& entry = entryOf(ChartRange(range));
        const HistoryTime end = utc(to.toLatin1().constData());
        // The span is taken off as elapsed time, not on the wall clock: 24 hours stay 1440 minutes
        // even over a daylight saving change.
        const HistoryTime start = end - entry.span;

        const LocalTime time(zone.toStdString());
        QStringList shown;
        QList<int> at;
        for (const HistoryTime tick : time.ticks(start, end, entry.ticks)) {
            shown << q(time.format(tick, entry.labels));
            at << int(std::chrono::duration_cast<std::chrono::minutes>(tick - start).count());
        }
        QCOMPARE(shown, labels);
        QCOMPARE(at, minutes);
    }

    void attackTimesReadLocally()
    {
        // Los Angeles is on summer time since 8 March (-07:00), and Auckland is still on its own
        // (+13:00), which carries it into the next day.
        const HistoryTime t = utc("2026-03-10T14:07:09Z");
        QCOMPARE(q(LocalTime("Asia/Kolkata").format(t, TimeStyle::dayMonthClock)), QStringLiteral("10 Mar, 19:37"));
        QCOMPARE(
            q(LocalTime("America/Los_Angeles").format(t, TimeStyle::dayMonthClock)), QStringLiteral("10 Mar, 07:07"));
        QCOMPARE(q(LocalTime("Pacific/Auckland").format(t, TimeStyle::dayMonthClock)), QStringLiteral("11 Mar, 03:07"));
    }

    // One instance, every style in turn: each style's format is its own and keeps the zone.
    void everyStyleOfOneInstantReadsInTheSameZone()
    {
        const LocalTime time("Asia/Kolkata");
        // Read in UTC this would be Tuesday the 10th at 20:07, so a style that lost the zone fails
        // whether it shows the clock, the weekday or the date.
        const HistoryTime t = utc("2026-03-10T20:07:09Z"); // already the 11th there
        QCOMPARE(q(time.format(t, TimeStyle::dayMonthClock)), QStringLiteral("11 Mar, 01:37"));
        QCOMPARE(q(time.format(t, TimeStyle::clock)), QStringLiteral("01:37"));
        QCOMPARE(q(time.format(t, TimeStyle::weekday)), QStringLiteral("Wed"));
        QCOMPARE(q(time.format(t, TimeStyle::dayMonth)), QStringLiteral("11 Mar"));
        // The clock style is used a second time, after the others, with another instant.
        QCOMPARE(q(time.format(t + std::chrono::hours(24), TimeStyle::clock)), QStringLiteral("01:37"));
    }

    void durations_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing") << qint64(0) << "0s";
        // Parts of a second are cut off, not rounded up.
        QTest::newRow("less than a second") << qint64(999) << "0s";
        QTest::newRow("seconds") << qint64(45'000) << "45s";
        QTest::newRow("minutes and seconds") << qint64((12 * 60 + 30) * 1000) << "12m 30s";
        QTest::newRow("whole minutes") << qint64(5 * 60'000) << "5m";
        QTest::newRow("hours and minutes; seconds dropped") << qint64((3600 + 20 * 60 + 59) * 1000) << "1h 20m";
        // Only the unit right after the largest may follow it. Here the minutes are zero, so the
        // seconds are not shown in their place.
        QTest::newRow("whole hours and some seconds") << qint64((2 * 3600 + 7) * 1000) << "2h";
        QTest::newRow("days and hours") << qint64((2 * 86400 + 3 * 3600 + 600) * 1000) << "2d 3h";
        // The hours are zero, so the five minutes are dropped too.
        QTest::newRow("a day and minutes") << qint64((86400 + 5 * 60) * 1000) << "1d";
        QTest::newRow("negative reads as nothing") << qint64(-30'000) << "0s";
    }
    void durations()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, shown);
        QCOMPARE(q(Figures().duration(std::chrono::milliseconds(ms))), shown);
    }

    // Below a thousand a count is its digits, as ICU's format writes it, with no format of
    // ICU's made for it; from a thousand on, ICU's.
    void smallCountsAreTheirDigits()
    {
        const Figures figures;
        // ICU calls do nothing once the status holds an error, so one check after the loop covers
        // all thousand values.
        UErrorCode status = U_ZERO_ERROR;
        const icu::number::LocalizedNumberFormatter icuFormat
            = icu::number::NumberFormatter::withLocale(icu::Locale::getEnglish());
        for (std::int64_t v = 0; v < 1000; ++v) {
            const icu::UnicodeString expected = icuFormat.formatInt(v, status).toString(status);
            // ICU's buffer need not end in a null, hence the explicit length. Both sides hold
            // UTF-16 units, which makes the cast to QChar fit.
            QCOMPARE(
                q(figures.count(v)), QString(reinterpret_cast<const QChar*>(expected.getBuffer()), expected.length()));
        }
        QVERIFY(U_SUCCESS(status));
        // This must come before the count of 1000, the first call here that makes ICU's format.
        QVERIFY(!figures.icuMade());
        QCOMPARE(q(figures.count(1000)), QStringLiteral("1,000"));
        QVERIFY(figures.icuMade());
    }

    void counts()
    {
        const Figures figures;
        QCOMPARE(q(figures.count(1234567)), QStringLiteral("1,234,567"));
        QCOMPARE(q(figures.count(-42)), QStringLiteral("-42"));
        QCOMPARE(q(figures.addresses(1)), QStringLiteral("1 IP"));
        QCOMPARE(q(figures.addresses(0)), QStringLiteral("0 IPs"));
        QCOMPARE(q(figures.addresses(1240)), QStringLiteral("1,240 IPs"));
        // The singular is for exactly 1, not for numbers that end in 1.
        QCOMPARE(q(figures.addresses(21)), QStringLiteral("21 IPs"));
        QCOMPARE(q(figures.perMinute(1)), QStringLiteral("1 IP/min"));
        QCOMPARE(q(figures.perMinute(310)), QStringLiteral("310 IPs/min"));
    }

    void valueAxes_data()
    {
        QTest::addColumn<qint64>("min");
        QTest::addColumn<qint64>("max");
        QTest::addColumn<bool>("fromZero");
        QTest::addColumn<qint64>("low");
        QTest::addColumn<qint64>("high");
        QTest::addColumn<qint64>("step");
        QTest::newRow("players from zero") << qint64(3) << qint64(7) << true << qint64(0) << qint64(10) << qint64(5);
        // With every value zero the axis would have no height, so it reaches up to 2.
        QTest::newRow("no players at all") << qint64(0) << qint64(0) << true << qint64(0) << qint64(2) << qint64(1);
        // The values span 470. With a step of 200, the low end goes down from 100,030 to 100,000
        // and the high end up from 100,500 to 100,600.
        QTest::newRow("a large blacklist, fitted")
            << qint64(100'030) << qint64(100'500) << false << qint64(100'000) << qint64(100'600) << qint64(200);
        // Equal values get one step of room on either side.
        QTest::newRow("a flat blacklist sits mid-axis")
            << qint64(42) << qint64(42) << false << qint64(41) << qint64(43) << qint64(1);
        // The difference of these two does not fit in 64 bits. The axis is held to 10^15 either
        // way, with a single step of that size.
        QTest::newRow("beyond any real count")
            << qint64(INT64_MIN) << qint64(INT64_MAX) << false << qint64(-1'000'000'000'000'000)
            << qint64(1'000'000'000'000'000) << qint64(1'000'000'000'000'000);
    }
    void valueAxes()
    {
        QFETCH(qint64, min);
        QFETCH(qint64, max);
        QFETCH(bool, fromZero);
        const ValueAxis axis = valueAxis(min, max, fromZero ? Baseline::zero : Baseline::fitted);
        // QTEST compares with the row's column of that name and needs its exact type, hence the
        // casts to qint64.
        QTEST(qint64(axis.low), "low");
        QTEST(qint64(axis.high), "high");
        QTEST(qint64(axis.step), "step");
    }
};

// No application object is made, so nothing tested here may need an event loop. The .moc include
// below brings in the meta-object code of a Q_OBJECT class defined in a .cpp file.
QTEST_APPLESS_MAIN(ChartTextsTest)
#include "tst_chart_texts.moc"
