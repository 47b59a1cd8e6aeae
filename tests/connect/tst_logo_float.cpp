// The floating logo: its step sequence on virtual game time.
#include "ConnectScreen.h"

#include <QtTest>

#include <limits>

using namespace brimwall;
using namespace brimwall::testing;

namespace {

// "startfloat" first, then strictly alternating.
std::vector<std::string> alternating(int count)
{
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(i % 2 == 0 ? "startfloat" : "stopfloat");
    return out;
}

} // namespace

class LogoFloatTest : public QObject {
    Q_OBJECT
private slots:
    // Counted from the start hook; creation alone does not start the logo.
    void schedule_data()
    {
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<int>("triggers");

        QTest::newRow("at the start") << 0.0 << 0;
        QTest::newRow("just before the first") << 0.79 << 0;
        QTest::newRow("first") << 0.8 << 1;
        QTest::newRow("just before the second") << 2.29 << 1;
        QTest::newRow("second") << 2.3 << 2;
        QTest::newRow("third") << 3.8 << 3;
        QTest::newRow("just before the fourth") << 5.29 << 3;
        QTest::newRow("fourth") << 5.3 << 4;
        QTest::newRow("after twenty waits of 1.5 s") << 30.8 << 21;
    }
    void schedule()
    {
        QFETCH(double, elapsed);
        QFETCH(int, triggers);

        ConnectScreen screen;
        screen.component->created();
        screen.platform.time.advance(3); // created, not yet started
        QVERIFY(screen.layout.animator("LogoAnimator").triggers.empty());
        screen.component->started();

        // Frame by frame, as the engine would, and in one go: the same triggers.
        for (int i = 0; i < qRound(elapsed * 100); ++i)
            screen.platform.time.advance(0.01);
        QCOMPARE(screen.layout.animator("LogoAnimator").triggers, alternating(triggers));

        ConnectScreen once;
        once.open();
        once.platform.time.advance(elapsed);
        QCOMPARE(once.layout.animator("LogoAnimator").triggers, alternating(triggers));
    }

    // The state table, step by step: the trigger, the wait handed back, the next state.
    void steps()
    {
        ConnectScreen screen;
        LogoFloatLoop loop(*screen.component);
        auto& animator = screen.layout.animator("LogoAnimator");
        struct Step {
            std::int32_t stateBefore;
            const char* trigger; // nullptr: none
            double wait;
        };
        const Step expected[] = {
            {0, nullptr, 0.8},
            {1, "startfloat", 1.5},
            {2, "stopfloat", 1.5},
            {3, "startfloat", 1.5},
            {2, "stopfloat", 1.5},
            {3, "startfloat", 1.5},
        };
        for (const Step& step : expected) {
            QCOMPARE(LogoFloatLoopTestAccess::state(loop), step.stateBefore);
            const std::size_t before = animator.triggers.size();
            QVERIFY(loop.moveNext());
            QCOMPARE(loop.currentWait(), step.wait);
            if (step.trigger) {
                QCOMPARE(animator.triggers.size(), before + 1);
                QCOMPARE(animator.triggers.back(), std::string(step.trigger));
            } else {
                QCOMPARE(animator.triggers.size(), before);
            }
        }
    }

    // A state outside the table ends the sequence without a trigger.
    void otherStatesFinish_data()
    {
        QTest::addColumn<int>("state");
        QTest::newRow("-1") << -1;
        QTest::newRow("4") << 4;
        QTest::newRow("lowest") << std::numeric_limits<std::int32_t>::min();
        QTest::newRow("highest") << std::numeric_limits<std::int32_t>::max();
    }
    void otherStatesFinish()
    {
        QFETCH(int, state);
        ConnectScreen screen;
        LogoFloatLoop loop(*screen.component);
        LogoFloatLoopTestAccess::setState(loop, state);
        QVERIFY(!loop.moveNext());
        QVERIFY(!loop.moveNext());
        QCOMPARE(LogoFloatLoopTestAccess::state(loop), std::int32_t(state));
        QVERIFY(screen.layout.animator("LogoAnimator").triggers.empty());
    }

    // It cannot be restarted, and asking for it changes nothing.
    void resetNotSupported()
    {
        ConnectScreen screen;
        LogoFloatLoop loop(*screen.component);
        QVERIFY(loop.moveNext());
        QVERIFY(loop.moveNext());
        try {
            loop.reset();
            QFAIL("reset did not refuse");
        } catch (const std::logic_error& e) {
            QVERIFY2(QString(e.what()).contains("not supported"), e.what());
        }
        QCOMPARE(LogoFloatLoopTestAccess::state(loop), std::int32_t(2));
        QVERIFY(loop.moveNext());
        QCOMPARE(
            screen.layout.animator("LogoAnimator").triggers, (std::vector<std::string>{"startfloat", "stopfloat"}));
    }

    // Without a controller the first trigger fails: the sequence ends, the error is
    // logged once, and the rest of the screen goes on.
    void unboundController()
    {
        ConnectScreen screen({"LogoAnimator"});
        screen.open();
        screen.platform.time.advance(0.79);
        QVERIFY(screen.platform.log.lines.empty());
        screen.platform.time.advance(0.01);
        const QStringList error{"Unhandled error: NullReference: the layout bound nothing to 'LogoAnimator'"};
        QCOMPARE(screen.platform.log.qlines(), error);
        QCOMPARE(screen.platform.time.scheduled(), std::size_t(0));
        screen.platform.time.advance(10);
        QCOMPARE(screen.platform.log.qlines(), error);

        screen.type(u"pw", u"1.2.3.4");
        screen.press();
        QCOMPARE(screen.status().text, Text(u"You must introduce a port after the IP!"));
    }

    // It goes on while the dashboard loads, asked for at creation or after a correct
    // verdict, and while a check waits.
    void runsUntilTheScreenGoes_data()
    {
        QTest::addColumn<bool>("storedAddress");
        QTest::addColumn<QString>("reply"); // empty: no press
        QTest::newRow("address stored") << true << "";
        QTest::newRow("check waiting") << false << "";
        QTest::newRow("after a correct verdict") << false << "{\"status\":\"correct\",\"ip\":\"1.2.3.4:80\",\"sp\":0}";
    }
    void runsUntilTheScreenGoes()
    {
        QFETCH(bool, storedAddress);
        QFETCH(QString, reply);

        ConnectScreen screen;
        if (storedAddress)
            screen.platform.store.values["serverip"] = u"1.2.3.4:80";
        screen.open();
        if (!storedAddress) {
            screen.type(u"pw", u"1.2.3.4:80");
            screen.press();
            if (!reply.isEmpty())
                screen.platform.http.last().respond(t(reply));
        }
        screen.platform.time.advance(30.8);
        QCOMPARE(screen.layout.animator("LogoAnimator").triggers, alternating(21));

        // Replaced: the sequence ends with the component.
        screen.close();
        QCOMPARE(screen.platform.time.scheduled(), std::size_t(0));
        screen.platform.time.advance(10);
        QCOMPARE(screen.layout.animator("LogoAnimator").triggers, alternating(21));
    }
};

QTEST_APPLESS_MAIN(LogoFloatTest)
#include "tst_logo_float.moc"
