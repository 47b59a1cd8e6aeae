// Step sequences on real QTimers: the first step within start(), each wait after its
// step, errors end their sequence only, and a runner that goes takes its sequences along.
#include <QElapsedTimer>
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
    std::vector<std::string> steps;
    std::vector<qint64> at; // ms since the clock started
    QElapsedTimer clock;
    bool destroyed = false;
};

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
        trace_.at.push_back(trace_.clock.elapsed());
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
        trace.clock.start();
        runner.start(std::make_unique<Scripted>(trace, std::vector<Scripted::Step>{{"a", 0.05}, {"b", 0.05}}));
        QCOMPARE(trace.steps, std::vector<std::string>{"a"});
        QTRY_COMPARE(trace.steps, (std::vector<std::string>{"a", "b"}));
        QTRY_VERIFY(trace.destroyed); // finished sequences are dropped
        QCOMPARE(runner.running(), std::size_t(0));
    }

    void eachWaitStartsAfterItsStep()
    {
        Lines out;
        QtSequenceRunner runner(out.log);
        Trace trace;
        trace.clock.start();
        // The first step takes 80 ms; its 60 ms wait must count from its end.
        runner.start(std::make_unique<Scripted>(trace,
            std::vector<Scripted::Step>{{"slow", 0.06, [] { QThread::msleep(80); }}, {"quick", 0.03}, {"last", 0}}));
        QTRY_COMPARE(trace.steps.size(), std::size_t(3));
        QVERIFY2(trace.at[1] - trace.at[0] >= 80 + 60 - 2, qPrintable(QString::number(trace.at[1] - trace.at[0])));
        QVERIFY2(trace.at[2] - trace.at[1] >= 30 - 2, qPrintable(QString::number(trace.at[2] - trace.at[1])));
        QVERIFY(out.lines.isEmpty());
    }

    void sequencesRunSideBySide()
    {
        Lines out;
        QtSequenceRunner runner(out.log);
        Trace trace;
        trace.clock.start();
        runner.start(std::make_unique<Scripted>(trace, std::vector<Scripted::Step>{{"x1", 0.1}, {"x2", 0}}));
        runner.start(std::make_unique<Scripted>(trace, std::vector<Scripted::Step>{{"y1", 0.03}, {"y2", 0}}));
        QTRY_COMPARE(trace.steps, (std::vector<std::string>{"x1", "y1", "y2", "x2"}));
    }

    void anErrorEndsItsSequenceAndIsLogged()
    {
        Lines out;
        QtSequenceRunner runner(out.log);
        Trace broken, healthy;
        broken.clock.start();
        healthy.clock.start();
        runner.start(std::make_unique<Scripted>(broken,
            std::vector<Scripted::Step>{{"1", 0.02},
                {"2", 0.02, [] { throw std::runtime_error("NullReference: LogoAnimator"); }}, {"3", 0.02}}));
        runner.start(std::make_unique<Scripted>(healthy, std::vector<Scripted::Step>{{"a", 0.1}, {"b", 0}}));
        QTRY_COMPARE(healthy.steps.size(), std::size_t(2));
        QCOMPARE(broken.steps, (std::vector<std::string>{"1", "2"}));
        QCOMPARE(out.lines, QStringList{QStringLiteral("Unhandled error: NullReference: LogoAnimator")});
        QTRY_VERIFY(broken.destroyed);
    }

    void aDestroyedRunnerRunsNothing()
    {
        Lines out;
        Trace trace;
        trace.clock.start();
        {
            QtSequenceRunner runner(out.log);
            runner.start(std::make_unique<Scripted>(trace, std::vector<Scripted::Step>{{"a", 0.05}, {"b", 0.05}}));
        }
        QVERIFY(trace.destroyed);
        QTest::qWait(200);
        QCOMPARE(trace.steps, std::vector<std::string>{"a"});
    }

    void aStepMayDestroyItsOwnRunner()
    {
        Lines out;
        Trace trace;
        trace.clock.start();
        auto runner = std::make_unique<QtSequenceRunner>(out.log);
        runner->start(std::make_unique<Scripted>(
            trace, std::vector<Scripted::Step>{{"a", 0.01}, {"b", 0.01, [&runner] { runner.reset(); }}, {"c", 0}}));
        QTRY_VERIFY(!runner);
        QTest::qWait(100);
        QCOMPARE(trace.steps, (std::vector<std::string>{"a", "b"}));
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
        trace.clock.start();
        runner.start(std::make_unique<Scripted>(trace, std::vector<Scripted::Step>{{"a", wait}, {"b", 0}}));
        QTRY_COMPARE(trace.steps.size(), std::size_t(2)); // taken as no wait at all
    }

    void factoryRunnersAreIndependent()
    {
        Lines out;
        QtSequenceRunnerFactory factory(out.log);
        Trace first, second;
        first.clock.start();
        second.clock.start();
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
