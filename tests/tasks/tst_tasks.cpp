// The task machinery: eager tasks, awaiting, errors, detached operations and their end
// with the component that started them.
#include "TestPlatform.h"

#include "device/Component.h"
#include "tasks/Future.h"
#include "tasks/PendingMemory.h"
#include "tasks/Task.h"
#include "tasks/TaskScope.h"

#include <QtTest>

#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PENDING_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PENDING_FROM_HEAP 1
#endif
#endif

using namespace brimwall;
using namespace brimwall::testing;

namespace {

Task<int> waitFor(Future<int> f, std::vector<std::string>& trace)
{
    trace.push_back("before");
    int v = co_await f;
    trace.push_back("after " + std::to_string(v));
    co_return v * 2;
}

Task<int> immediate(int v) { co_return v; }

Task<int> failing(Future<int> f)
{
    co_await f;
    throw std::runtime_error("boom");
}

Task<void> chain(Future<int> f, int& out)
{
    std::vector<std::string> trace;
    out = co_await waitFor(std::move(f), trace);
}

struct Guard {
    bool* destroyed;
    ~Guard() { *destroyed = true; }
};

Task<void> holdsGuard(Future<int> f, bool* destroyed, bool* resumed)
{
    Guard g{destroyed};
    co_await f;
    *resumed = true;
}

class TestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fails with a value when `f` gives a negative number.
Task<int> checked(Future<int> f)
{
    const int v = co_await f;
    if (v < 0)
        co_await fail(Failure::as<TestError>(FailureKind::noRecord, "no record for " + std::to_string(v)));
    co_return v;
}

// Awaits `checked` with a plain co_await inside a try block: a failure that passes on
// resumes neither the code after the await nor the handler.
Task<int> passesOn(Future<int> f, std::vector<std::string>& trace, bool* destroyed)
{
    Guard g{destroyed};
    try {
        const int v = co_await checked(std::move(f));
        trace.push_back("middle resumed");
        co_return v + 1;
    } catch (...) {
        trace.push_back("middle caught");
        throw;
    }
}

Task<void> settles(Task<int> inner, std::vector<std::string>& trace, std::optional<Failure>& seen)
{
    co_await inner.settled();
    seen = inner.failure();
    trace.push_back("outer resumed");
    if (seen)
        co_await fail(*seen);
}

class Probe : public Component {
public:
    using Component::Component;
    void describe(Binder&) override {}
    void run(Task<void> t) { detach(std::move(t)); }
};

} // namespace

class TaskTest : public QObject {
    Q_OBJECT
private slots:
    void eagerUpToFirstWait()
    {
        Promise<int> p;
        std::vector<std::string> trace;
        auto task = waitFor(p.future(), trace);
        QCOMPARE(trace, std::vector<std::string>{"before"});
        QVERIFY(!task.isDone());
        p.setValue(21);
        // Completing the promise resumes the coroutine within that call.
        QCOMPARE(trace.size(), std::size_t(2));
        QVERIFY(task.isDone());
        QCOMPARE(task.result(), 42);
    }

    void awaitingCompletedTaskContinuesAtOnce()
    {
        int out = 0;
        auto outer = [](int& o) -> Task<void> { o = co_await immediate(7); }(out);
        QVERIFY(outer.isDone());
        QCOMPARE(out, 7);
    }

    void errorReachesAwaiter()
    {
        Promise<int> p;
        auto task = failing(p.future());
        p.setValue(1);
        QVERIFY(task.isDone());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, task.result());
    }

    void secondCompletionIgnored()
    {
        Promise<int> p;
        std::vector<std::string> trace;
        auto task = waitFor(p.future(), trace);
        p.setValue(1);
        p.setValue(2);
        QCOMPARE(task.result(), 2);
    }

    void detachedErrorGoesToReporter()
    {
        RecordingLog log;
        Promise<int> p;
        {
            TaskScope scope([&](const Failure& f) { reportError(log, f); });
            scope.detach([](Future<int> f) -> Task<void> {
                co_await f;
                throw std::runtime_error("refresh failed");
            }(p.future()));
            QCOMPARE(scope.pendingCount(), std::size_t(1));
            p.setValue(0);
            QCOMPARE(scope.pendingCount(), std::size_t(0));
        }
        QCOMPARE(log.qlines(), QStringList{"Unhandled error: refresh failed"});
    }

    void detachedSynchronousErrorReported()
    {
        RecordingLog log;
        TaskScope scope([&](const Failure& f) { reportError(log, f); });
        scope.detach([]() -> Task<void> {
            throw std::runtime_error("at once");
            co_return;
        }());
        QCOMPARE(log.qlines(), QStringList{"Unhandled error: at once"});
        QCOMPARE(scope.pendingCount(), std::size_t(0));
    }

    void scopeEndDestroysPendingOperations()
    {
        TestPlatform platform;
        Promise<int> p;
        bool abandoned = false;
        p.onAbandon([&] { abandoned = true; });
        bool destroyed = false, resumed = false;
        {
            Probe probe(platform.services);
            probe.run(holdsGuard(p.future(), &destroyed, &resumed));
            QVERIFY(!destroyed);
        }
        QVERIFY(destroyed);
        QVERIFY(abandoned);
        // A reply arriving after the component went resumes nothing.
        p.setValue(5);
        QVERIFY(!resumed);
    }

    // Operations of one scope end in any order; when the scope goes, it destroys exactly
    // those still waiting, once each, and a late reply resumes none of them.
    void scopeKeepsTrackInAnyOrder_data()
    {
        QTest::addColumn<QList<int>>("endFirst"); // of five, in this order
        QTest::newRow("none") << QList<int>{};
        QTest::newRow("the first") << QList<int>{0};
        QTest::newRow("one in the middle") << QList<int>{2};
        QTest::newRow("the last") << QList<int>{4};
        QTest::newRow("all but one, out of order") << QList<int>{4, 0, 2, 1};
        QTest::newRow("all") << QList<int>{3, 1, 4, 0, 2};
    }
    void scopeKeepsTrackInAnyOrder()
    {
        QFETCH(QList<int>, endFirst);
        constexpr int count = 5;
        std::vector<Promise<int>> replies(count);
        bool destroyed[count] = {}, resumed[count] = {};
        int abandoned = 0;
        for (Promise<int>& reply : replies)
            reply.onAbandon([&] { ++abandoned; });
        {
            TaskScope scope({});
            for (int i = 0; i < count; ++i)
                scope.detach(holdsGuard(replies[std::size_t(i)].future(), &destroyed[i], &resumed[i]));
            for (int i : endFirst)
                replies[std::size_t(i)].setValue(i);
            QCOMPARE(scope.pendingCount(), std::size_t(count - endFirst.size()));
            for (int i = 0; i < count; ++i) {
                QCOMPARE(resumed[i], endFirst.contains(i));
                QCOMPARE(destroyed[i], endFirst.contains(i));
            }
        }
        QCOMPARE(abandoned, count - int(endFirst.size()));
        for (int i = 0; i < count; ++i) {
            QVERIFY(destroyed[i]);
            replies[std::size_t(i)].setValue(i);
            QCOMPARE(resumed[i], endFirst.contains(i));
        }
    }

    void nestedChainResumesOuter()
    {
        Promise<int> p;
        int out = 0;
        auto t = chain(p.future(), out);
        p.setValue(4);
        QVERIFY(t.isDone());
        QCOMPARE(out, 8);
    }

    // A burst of waiting operations (a server that accepts and never answers) must not
    // keep its memory once it has drained; an operation older than the burst holds it
    // until that one ends too.
    void pendingMemoryGivenBackAfterABurst_data()
    {
        QTest::addColumn<bool>("olderStillWaiting");
        QTest::newRow("burst alone") << false;
        QTest::newRow("an older operation outlives the burst") << true;
    }
    void pendingMemoryGivenBackAfterABurst()
    {
        QFETCH(bool, olderStillWaiting);
        QCOMPARE(pendingMemoryUse().liveBlocks, std::size_t(0));
        int completed = 0;
        auto waiter = [](Future<int> f, int& done) -> Task<void> { done += co_await f; };
        std::vector<Promise<int>> older(olderStillWaiting ? 1 : 0);
        std::vector<Task<void>> olderTasks;
        for (Promise<int>& reply : older)
            olderTasks.push_back(waiter(reply.future(), completed));
        {
            std::vector<Promise<int>> replies(pendingBurstBlocks);
            std::vector<Task<void>> tasks;
            for (Promise<int>& reply : replies)
                tasks.push_back(waiter(reply.future(), completed));
            QVERIFY(pendingMemoryUse().liveBlocks > pendingBurstBlocks);
            QVERIFY(pendingMemoryUse().reservedBytes > 0);
            for (Promise<int>& reply : replies)
                reply.setValue(1);
        }
        QCOMPARE(completed, int(pendingBurstBlocks));
        if (olderStillWaiting) {
            QVERIFY(pendingMemoryUse().liveBlocks > 0);
            QVERIFY(pendingMemoryUse().reservedBytes > 0);
            older.front().setValue(1);
            olderTasks.clear();
            older.clear();
        }
        QCOMPARE(pendingMemoryUse().liveBlocks, std::size_t(0));
        QCOMPARE(pendingMemoryUse().reservedBytes, std::size_t(0));
    }

    // A burst's frames and states come from pages of their own: from the main heap they
    // grew its top, and whatever was allocated beside them while the burst drained pinned
    // those pages after it. Only the allocator's own figures can tell where they went.
    void pendingBurstStaysOutOfTheMainHeap()
    {
#if !defined(__GLIBC__) || defined(PENDING_FROM_HEAP)
        QSKIP("where the pool's chunks come from is glibc's figure, and under ASan they are in the heap");
#else
        QCOMPARE(pendingMemoryUse().liveBlocks, std::size_t(0));
        int completed = 0;
        auto waiter = [](Future<int> f, int& done) -> Task<void> { done += co_await f; };
        std::vector<Promise<int>> replies(4 * pendingBurstBlocks);
        std::vector<Task<void>> tasks;
        tasks.reserve(replies.size());
        const std::size_t heapBefore = mallinfo2().uordblks;
        const std::size_t reservedBefore = pendingMemoryUse().reservedBytes;
        for (Promise<int>& reply : replies)
            tasks.push_back(waiter(reply.future(), completed));
        const std::size_t heapGrowth = mallinfo2().uordblks - heapBefore;
        const std::size_t reserved = pendingMemoryUse().reservedBytes - reservedBefore;
        // The frames alone: some 100 bytes each.
        QVERIFY2(reserved >= replies.size() * 64, qPrintable(QString::number(reserved)));
        QVERIFY2(heapGrowth < reserved / 8,
            qPrintable(QStringLiteral("heap +%1 bytes, pool +%2").arg(heapGrowth).arg(reserved)));
        for (Promise<int>& reply : replies)
            reply.setValue(1);
        tasks.clear();
        replies.clear();
        QCOMPARE(completed, int(4 * pendingBurstBlocks));
        QCOMPARE(pendingMemoryUse().reservedBytes, std::size_t(0));
#endif
    }

    // An expected failure travels as a value up a chain of plain co_awaits to the first
    // task that settles, whether it happens while the chain waits or before it awaits.
    void failurePassesUpWithoutResuming_data()
    {
        QTest::addColumn<bool>("before");
        QTest::addColumn<int>("value");
        QTest::addColumn<QStringList>("trace");
        QTest::addColumn<QString>("failure");

        QTest::newRow("fails while awaited") << false << -1 << QStringList{"outer resumed"} << "no record for -1";
        QTest::newRow("failed before awaited") << true << -2 << QStringList{"outer resumed"} << "no record for -2";
        QTest::newRow("completes") << false << 3 << QStringList{"middle resumed", "outer resumed"} << "";
    }
    void failurePassesUpWithoutResuming()
    {
        QFETCH(bool, before);
        QFETCH(int, value);
        QFETCH(QStringList, trace);
        QFETCH(QString, failure);

        Promise<int> p;
        if (before)
            p.setValue(value);
        std::vector<std::string> steps;
        std::optional<Failure> seen;
        bool destroyed = false;
        {
            auto outer = settles(passesOn(p.future(), steps, &destroyed), steps, seen);
            if (!before) {
                QVERIFY(!outer.isDone());
                p.setValue(value);
            }
            QVERIFY(outer.isDone());
            QStringList got;
            for (const auto& step : steps)
                got << QString::fromStdString(step);
            QCOMPARE(got, trace);
            if (failure.isEmpty()) {
                QVERIFY(!seen);
                QVERIFY(!outer.failure());
            } else {
                QVERIFY(seen);
                QCOMPARE(seen->kind, FailureKind::noRecord);
                QCOMPARE(QString::fromStdString(seen->message), failure);
                // The settling task ended with it in turn; where a throw is asked for, it
                // is the exception the failure stands for.
                QCOMPARE(QString::fromStdString(outer.failure()->message), failure);
                QVERIFY_THROWS_EXCEPTION(TestError, outer.result());
                // Stopped where it awaited, its frame still there.
                QVERIFY(!destroyed);
            }
        }
        // A task stopped by a failure still ends its locals when its owner goes.
        QVERIFY(destroyed);
    }

    void failedTaskResultThrowsWhatItStandsFor()
    {
        Promise<int> p;
        auto task = checked(p.future());
        p.setValue(-1);
        QVERIFY(task.isDone());
        QVERIFY_THROWS_EXCEPTION(TestError, task.result());
    }

    // What is not expected stays an exception: rethrown to a plain awaiter, and given as
    // a failure of its own kind with what() and the exception itself to a settling one.
    void exceptionSeenAsUnexpectedFailure()
    {
        Promise<int> p;
        std::vector<std::string> steps;
        std::optional<Failure> seen;
        auto outer = settles(failing(p.future()), steps, seen);
        p.setValue(1);
        QVERIFY(seen);
        QCOMPARE(seen->kind, FailureKind::unexpected);
        QCOMPARE(seen->message, std::string("boom"));
        QVERIFY(seen->cause);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, outer.result());
    }

    void detachedFailureReachesReporter_data()
    {
        QTest::addColumn<bool>("before");
        QTest::newRow("while pending") << false;
        QTest::newRow("within the call") << true;
    }
    void detachedFailureReachesReporter()
    {
        QFETCH(bool, before);
        std::vector<std::pair<FailureKind, std::string>> reports;
        Promise<int> p;
        if (before)
            p.setValue(-7);
        TaskScope scope([&](const Failure& f) { reports.emplace_back(f.kind, f.message); });
        scope.detach([](Future<int> f) -> Task<void> { co_await checked(std::move(f)); }(p.future()));
        if (!before)
            p.setValue(-7);
        QCOMPARE(scope.pendingCount(), std::size_t(0));
        QCOMPARE(reports.size(), std::size_t(1));
        QCOMPARE(reports[0].first, FailureKind::noRecord);
        QCOMPARE(reports[0].second, std::string("no record for -7"));
    }

    void unboundFieldNamesItself()
    {
        Bound<TextLabel> label("StatusText");
        try {
            label->setText(Text(u"x"));
            QFAIL("no error");
        } catch (const UnboundFieldError& e) {
            QVERIFY(QString(e.what()).contains("StatusText"));
        }
    }
};

QTEST_APPLESS_MAIN(TaskTest)
#include "tst_tasks.moc"
