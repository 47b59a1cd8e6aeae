// Attack detection as a table of sample series fed to the recorder one refresh every 5 s,
// with the attacks it stored and the events it told; then the same across restarts.
#include "HistoryFixture.h"

#include <QtTest>

using namespace brimwall;
using namespace brimwall::testing;

namespace {

struct Step {
    qint64 at;
    qint64 count; // -1: not a whole number; phoneGapMark: the phone had no network from `at` to `players`
    qint64 players;
};
constexpr qint64 phoneGapMark = -2;
using Steps = QList<Step>;

// One sample every 5 s over [from, to], the count starting at `count` and growing by
// `perSample` at each.
Steps run(qint64 from, qint64 to, qint64 count, qint64 perSample = 0, qint64 players = 40)
{
    Steps out;
    for (qint64 t = from; t <= to; t += 5, count += perSample)
        out.push_back({t, count, players});
    return out;
}

// A gap of the phone's from `from` to `to` seconds, between the samples around it.
Steps phoneGap(qint64 from, qint64 to) { return {{from, phoneGapMark, to}}; }

void feed(RecorderRig& rig, const Steps& steps)
{
    for (const Step& s : steps) {
        if (s.count == phoneGapMark)
            rig.phoneGap(s.at, s.players);
        else
            rig.refresh(s.at, s.count, s.players);
    }
}

// Samples 100 ms apart, as when the refreshes that waited through an outage complete
// together: hundreds in one window. The count creeps by one every 2 s, under the start
// rule, so the window's oldest sample (the reference) decides when the jumps that follow
// make an attack and how many IPs it blocked. Each start and end (1 and 3) with the
// attack it was about, in ms from the first sample.
QStringList denseEvents(std::size_t windowSamples)
{
    using namespace std::chrono;
    const HistoryTime origin = utcTime(2026, 9, 1, 12);
    history::AttackDetector detector(windowSamples);
    QStringList out;
    const auto add = [&](qint64 ms, qint64 count) {
        const auto event = detector.add({origin + milliseconds(ms), count, 40 - ms / 10'000});
        if (event == history::AttackDetector::Event::none || event == history::AttackDetector::Event::updated)
            return;
        const AttackRecord& a = detector.attack();
        const auto at = [&](HistoryTime t) { return duration_cast<milliseconds>(t - origin).count(); };
        out << QStringLiteral("%1 %2-%3 +%4 %5/min %6>%7")
                   .arg(int(event))
                   .arg(at(a.start))
                   .arg(a.end ? QString::number(at(*a.end)) : QStringLiteral("open"))
                   .arg(a.blocked)
                   .arg(a.peakRate)
                   .arg(a.playersBefore.value_or(-1))
                   .arg(a.playersLowest.value_or(-1));
    };
    qint64 ms = 0;
    for (; ms <= 60'000; ms += 100)
        add(ms, 1000 + ms / 2000);
    for (qint64 jump = 1; jump <= 10; ++jump, ms += 100)
        add(ms, 1030 + jump);
    for (; ms <= 130'000; ms += 100)
        add(ms, 1040);
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Steps)

class AttackDetectionTest : public QObject {
    Q_OBJECT

private slots:
    void detection_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QStringList>("attacks"); // oldest first
        QTest::addColumn<QStringList>("events");

        const QString a = q(recordedAddress);
        const auto started = [&](int t) { return QStringLiteral("started %1 at %2").arg(a).arg(t); };
        const auto ended = [&](int s, int e) { return QStringLiteral("ended %1 at %2-%3").arg(a).arg(s).arg(e); };
        // 1000 until 95, then +50 a sample from 100 to 130 with 20 players online.
        const Steps quiet = run(0, 95, 1000);
        const Steps burst = run(100, 130, 1050, 50, 20);

        QTest::newRow("quiet") << run(0, 600, 1000) << QStringList{} << QStringList{};
        QTest::newRow("a burst") << quiet + burst + run(135, 300, 1350, 0, 35)
                                 << QStringList{"100-130 +350 600/min 40>20"}
                                 << QStringList{started(100), ended(100, 130)};
        QTest::newRow("two bursts 50 s apart are one attack")
            << quiet + burst + run(135, 175, 1350) + run(180, 200, 1390, 40, 30) + run(205, 400, 1550)
            << QStringList{"100-200 +550 600/min 40>20"} << QStringList{started(100), ended(100, 200)};
        QTest::newRow("two bursts 70 s apart are two")
            << quiet + burst + run(135, 195, 1350) + run(200, 220, 1390, 40, 30) + run(225, 400, 1550)
            << QStringList{"100-130 +350 600/min 40>20", "200-220 +200 480/min 40>30"}
            << QStringList{started(100), ended(100, 130), started(200), ended(200, 220)};
        QTest::newRow("a purge is a new baseline, never a negative attack")
            << run(0, 95, 5000) + run(100, 195, 0) + run(200, 220, 30, 30) + run(225, 400, 150)
            << QStringList{"200-220 +150 360/min 40>40"} << QStringList{started(200), ended(200, 220)};
        QTest::newRow("a purge during an attack: growth after it still counts")
            << quiet + burst + run(135, 135, 0) + run(140, 160, 50, 50, 20) + run(165, 300, 250)
            << QStringList{"100-160 +600 600/min 40>20"} << QStringList{started(100), ended(100, 160)};
        QTest::newRow("a gap ends it at its last sample; the jump over the gap is no attack")
            << quiet + burst + run(135, 140, 1350) + run(160, 300, 2000) << QStringList{"100-140 +350 600/min 40>20"}
            << QStringList{started(100), ended(100, 140)};
        QTest::newRow("a gap of the phone's ends it at its last sample, however short")
            << quiet + burst + phoneGap(131, 133) + run(135, 150, 1400, 50) + run(155, 300, 1550)
            << QStringList{"100-130 +350 600/min 40>20", "140-150 +150 600/min 40>40"}
            << QStringList{started(100), ended(100, 130), started(140), ended(140, 150)};
        QTest::newRow("the growth over a gap of the phone's is no attack")
            << quiet + phoneGap(96, 99) + run(100, 300, 1100) << QStringList{} << QStringList{};
        QTest::newRow("the same growth without the phone's gap is one")
            << quiet + run(100, 300, 1100) << QStringList{"100-100 +100 1200/min 40>40"}
            << QStringList{started(100), ended(100, 100)};
        QTest::newRow("15 s without a sample is no gap yet")
            << quiet + burst + run(145, 145, 1400) + run(150, 300, 1400) << QStringList{"100-145 +400 600/min 40>20"}
            << QStringList{started(100), ended(100, 145)};
        QTest::newRow("slow growth: 18 in 30 s") << run(0, 600, 1000, 3) << QStringList{} << QStringList{};
        QTest::newRow("a jump of 19") << quiet + run(100, 300, 1019) << QStringList{} << QStringList{};
        QTest::newRow("a jump of 20") << quiet + run(100, 300, 1020) << QStringList{"100-100 +20 240/min 40>40"}
                                      << QStringList{started(100), ended(100, 100)};
        // 4, 4, 4, 4, 2, 2 over 105..130: 20 within the 30 s from 100, the window's oldest.
        QTest::newRow("20 spread over exactly 30 s")
            << run(0, 100, 1000) + run(105, 120, 1004, 4) + run(125, 130, 1018, 2) + run(135, 300, 1020)
            << QStringList{"105-130 +20 48/min 40>40"} << QStringList{started(105), ended(105, 130)};
        QTest::newRow("growth of 20 over 35 s is slow") << run(0, 100, 1000) + run(105, 120, 1004, 4)
                + run(125, 125, 1016) + run(130, 135, 1018, 2)
                + run(140, 300, 1020) << QStringList{} << QStringList{};
        QTest::newRow("still going: open") << quiet + burst + run(135, 150, 1350)
                                           << QStringList{"100-open +350 600/min 40>20"} << QStringList{started(100)};
        QTest::newRow("a count that is not a whole number is skipped")
            << quiet + burst.mid(0, 3) + run(115, 115, -1) + burst.mid(4) + run(135, 300, 1350)
            << QStringList{"100-130 +350 600/min 40>20"} << QStringList{started(100), ended(100, 130)};
        QTest::newRow("players fall after the last growth: counted until it ends")
            << quiet + burst + run(135, 185, 1350, 0, 7) + run(190, 300, 1350, 0, 40)
            << QStringList{"100-130 +350 600/min 40>7"} << QStringList{started(100), ended(100, 130)};
    }
    void detection()
    {
        QFETCH(Steps, steps);
        QFETCH(QStringList, attacks);
        QFETCH(QStringList, events);

        RecorderRig rig;
        rig.start(0);
        feed(rig, steps);
        QCOMPARE(rig.attacks(), attacks);
        QCOMPARE(rig.events.lines, events);
        const auto open = rig.store->openAttack(recordedAddress);
        QCOMPARE(open.has_value(), !attacks.isEmpty() && attacks.last().contains("-open"));
        QCOMPARE(rig.platform.log.qlines(), QStringList());
    }

    // The window's room grows as samples crowd in: however little it starts with, no
    // sample of the window is lost. With the reference 30 s back, the creep since it and
    // the first jumps make 20 by 60.5 s; a window that lost its oldest samples would see
    // no attack at all.
    void denseSamples_data()
    {
        QTest::addColumn<int>("windowSamples");
        QTest::newRow("room for one") << 1;
        QTest::newRow("room for a 5 s pace") << 14;
        QTest::newRow("room for two thirds of a window") << 200;
        QTest::newRow("room to spare") << 4096;
    }
    void denseSamples()
    {
        QFETCH(int, windowSamples);
        QCOMPARE(denseEvents(std::size_t(windowSamples)),
            (QStringList{"1 32000-open +20 144/min 37>34", "3 32000-61000 +25 264/min 37>28"}));
    }

    void acrossRestarts_data()
    {
        QTest::addColumn<Steps>("before");
        QTest::addColumn<int>("restartAt");
        QTest::addColumn<Steps>("after");
        QTest::addColumn<QStringList>("attacks");
        QTest::addColumn<QStringList>("events");

        const QString a = q(recordedAddress);
        const auto started = [&](int t) { return QStringLiteral("started %1 at %2").arg(a).arg(t); };
        const auto ended = [&](int s, int e) { return QStringLiteral("ended %1 at %2-%3").arg(a).arg(s).arg(e); };
        const Steps quiet = run(0, 95, 1000);

        QTest::newRow("back within seconds: the same attack goes on")
            << quiet + run(100, 115, 1050, 50, 20) << 118 << run(120, 130, 1250, 50, 20) + run(135, 300, 1350)
            << QStringList{"100-130 +350 600/min 40>20"} << QStringList{started(100), ended(100, 130)};
        QTest::newRow("back after 10 minutes: ended at its last sample on start-up")
            << quiet + run(100, 115, 1050, 50, 20) << 715 << run(720, 900, 1200) + run(905, 915, 1250, 50)
            << QStringList{"100-115 +200 600/min 40>20", "905-open +150 600/min 40>40"}
            << QStringList{started(100), ended(100, 115), started(905)};
        QTest::newRow("a gap of the phone's before the restart: the baseline starts after it")
            << quiet + run(100, 100, 1000) + phoneGap(101, 104) << 106 << run(110, 300, 1025) << QStringList{}
            << QStringList{};
        QTest::newRow("the same without the phone's gap: growth across the restart starts one")
            << quiet + run(100, 100, 1000) << 106 << run(110, 300, 1025) << QStringList{"110-110 +25 150/min 40>40"}
            << QStringList{started(110), ended(110, 110)};
        QTest::newRow("growth before the restart and after it make one start")
            << quiet + run(100, 100, 1010) << 103 << run(105, 105, 1030) + run(110, 300, 1030)
            << QStringList{"100-105 +30 240/min 40>40"} << QStringList{started(100), ended(100, 105)};
    }
    void acrossRestarts()
    {
        QFETCH(Steps, before);
        QFETCH(int, restartAt);
        QFETCH(Steps, after);
        QFETCH(QStringList, attacks);
        QFETCH(QStringList, events);

        RecorderRig rig;
        rig.start(0);
        feed(rig, before);
        rig.openStore(); // the app went, its store too
        rig.start(restartAt);
        feed(rig, after);
        QCOMPARE(rig.attacks(), attacks);
        QCOMPARE(rig.events.lines, events);
        QCOMPARE(rig.platform.log.qlines(), QStringList());
    }
};

QTEST_APPLESS_MAIN(AttackDetectionTest)

#include "tst_attack_detection.moc"
