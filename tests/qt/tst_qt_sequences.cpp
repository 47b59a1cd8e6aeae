// Step sequences on real QTimers: the first step within start(), each wait after its
// step, errors end their sequence only, and a runner that goes takes its sequences along.
// What comes when is told by the order of events against timers of the test's own on the
// same thread, which the event loop fires in the order they come due however late it is.
#include <QtTest>

#include "qt/services/QtDebugLog.h"
#include "qt/services/QtSequenceRunner.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace brimwall;
using namespace brimwall::qt;

namespace {

struct Trace {
    std::vector<std::string> steps; // the steps, and the marks of the test's own timers
    bool destroyed = false;
};

// A timer of the test: due `ms` from now, it adds `name` to the trace.
void markAfter(Trace& trace, int ms, std::string name)
{
    QTimer::singleShot(ms, Qt::PreciseTimer, [&trace, name = std::move(name)] { trace.steps.push_back(name); });
}

// Runs `plan` step by step: each entry is done, then its wait is handed over.
class Scripted : public StepSequence {
public:
    struct Step {
        std::string name;
        double wait;
        std::function<void()> action = {};
    };
    Scripted(Trace& trace, std::vector<Step> plan) : trace_(trace), plan_(std::move(plan)) {}
    ~Scripted() override { trace_.destroyed = true; }
    bool moveNext() override
    {
        if (next_ >= plan_.size())
            return false;
        const Step& s = plan_[next_++];
        trace_.steps.push_back(s.name);
        if (s.action)
            s.action();
        wait_ = s.wait;
        return true;
    }
    double currentWait() const override { return wait_; }

private:
    Trace& trace_;
    std::vector<Step> plan_;
    std::size_t next_ = 0;
    double wait_ = 0;
};

struct Lines {
    QStringList lines;
    QtDebugLog log{[this](const QString& line) { lines << line; }};
};

} // namespace

class TestQtSequences : public QObject {
    Q_OBJECT

private slots:
    void firstStepRunsWithinStart()
    {
        Lines out;
        QtSequenceRunner runner(out.log);
        Trace trace;
        runner.start(std::make_unique<Scripted>(trace, std::vector<Scripted::Step>{{"a", 0.05}, {"b", 0.05}}));
        QCOMPARE(trace.steps, std::vector<std::string>{"a"});
        QTRY_COMPARE(trace.steps, (std::vector<std::string>{"a", "b"}));
        QTRY_VERIFY(trace.destroyed); // finished sequences are dropped
        QCOMPARE(runner.running(), std::size_t(0));
    }

    // A wait counts from the end of its step: a timer of the test started as the step ends,
    // for as long as the wait, comes due first, and the next step after it. Counted from
    // the step's start, or cut short by a millisecond, the next step would come first.
    void eachWaitStartsAfterItsStep()
    {
        Lines out;
        QtSequenceRunner runner(out.log);
        Trace trace;
        runner.start(std::make_unique<Scripted>(trace,
            std::vector<Scripted::Step>{{"slow", 0.06,
                                            [&trace] {
                                                QThread::msleep(80); // the step's own work
                                                markAfter(trace, 60, "60 ms after the slow step");
                                            }},
                {"quick", 0.03, [&trace] { markAfter(trace, 30, "30 ms after the quick step"); }}, {"last", 0}}));
        QTRY_COMPARE(trace.steps.size(), std::size_t(5));
        QCOMPARE(trace.steps,
            (std::vector<std::string>{
                "slow", "60 ms after the slow step", "quick", "30 ms after the quick step", "last"}));
        QVERIFY(out.lines.isEmpty());
    }

    void sequencesRunSideBySide()
    {
        Lines out;
        QtSequenceRunner runner(out.log);
        Trace trace;
        runner.start(std::make_unique<Scripted>(trace, std::vector<Scripted::Step>{{"x1", 0.1}, {"x2", 0}}));
        runner.start(std::make_unique<Scripted>(trace, std::vector<Scripted::Step>{{"y1", 0.03}, {"y2", 0}}));
        QTRY_COMPARE(trace.steps, (std::vector<std::string>{"x1", "y1", "y2", "x2"}));
    }

    void anErrorEndsItsSequenceAndIsLogged()
    {
        Lines out;
        QtSequenceRunner runner(out.log);
        Trace broken, healthy;
        runner.start(std::make_unique<Scripted>(broken,
            std::vector<Scripted::Step>{{"1", 0.02},
                {"2", 0.02, [] { throw std::runtime_error("NullReference: LogoAnimator"); }}, {"3", 0.02}}));
        runner.start(std::make_unique<Scripted>(healthy, std::vector<Scripted::Step>{{"a", 0.1}, {"b", 0}}));
        QTRY_COMPARE(healthy.steps.size(), std::size_t(2));
        QCOMPARE(broken.steps, (std::vector<std::string>{"1", "2"}));
        QCOMPARE(out.lines, QStringList{QStringLiteral("Unhandled error: NullReference: LogoAnimator")});
        QTRY_VERIFY(broken.destroyed);
    }

    // Its sequences' next steps would have come before a timer of the test started after
    // the runner went, for as long as their wait.
    void aDestroyedRunnerRunsNothing()
    {
        Lines out;
        Trace trace;
        {
            QtSequenceRunner runner(out.log);
            runner.start(std::make_unique<Scripted>(trace, std::vector<Scripted::Step>{{"a", 0.05}, {"b", 0.05}}));
        }
        QVERIFY(trace.destroyed);
        markAfter(trace, 50, "past the wait");
        QTRY_COMPARE(trace.steps.size(), std::size_t(2));
        QCOMPARE(trace.steps, (std::vector<std::string>{"a", "past the wait"}));
    }

    void aStepMayDestroyItsOwnRunner()
    {
        Lines out;
        Trace trace;
        auto runner = std::make_unique<QtSequenceRunner>(out.log);
        runner->start(std::make_unique<Scripted>(
            trace, std::vector<Scripted::Step>{{"a", 0.01}, {"b", 0.01, [&runner] { runner.reset(); }}, {"c", 0}}));
        QTRY_VERIFY(!runner);
        // Started once step b has returned: "c" would have come before it.
        markAfter(trace, 10, "past the wait");
        QTRY_COMPARE(trace.steps.size(), std::size_t(3));
        QCOMPARE(trace.steps, (std::vector<std::string>{"a", "b", "past the wait"}));
        QVERIFY(trace.destroyed);
    }

    void waitsOfAnyValueAreSane_data()
    {
        QTest::addColumn<double>("wait");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative") << -1.0;
        QTest::newRow("not a number") << std::nan("");
    }
    void waitsOfAnyValueAreSane()
    {
        QFETCH(double, wait);
        Lines out;
        QtSequenceRunner runner(out.log);
        Trace trace;
        runner.start(std::make_unique<Scripted>(trace, std::vector<Scripted::Step>{{"a", wait}, {"b", 0}}));
        QTRY_COMPARE(trace.steps.size(), std::size_t(2)); // taken as no wait at all
    }

    void factoryRunnersAreIndependent()
    {
        Lines out;
        QtSequenceRunnerFactory factory(out.log);
        Trace first, second;
        auto one = factory.makeRunner();
        auto two = factory.makeRunner();
        one->start(std::make_unique<Scripted>(first, std::vector<Scripted::Step>{{"a", 0.05}, {"b", 0}}));
        two->start(std::make_unique<Scripted>(second, std::vector<Scripted::Step>{{"a", 0.05}, {"b", 0}}));
        one.reset();
        QTRY_COMPARE(second.steps.size(), std::size_t(2));
        QCOMPARE(first.steps.size(), std::size_t(1));
    }
};

QTEST_GUILESS_MAIN(TestQtSequences)
#include "tst_qt_sequences.moc"
