/*
 * Turns a script from the environment into steps in time order and plays them with one single-shot
 * timer. Each timeout runs next(), which takes what is due and arms the timer for the step after.
 * Times count from start(), so a slow step does not push back later ones.
 */
#include "hooks/BenchSession.h"

#include "hooks/QtTiming.h"

#include <QStringList>

#include <algorithm>

namespace brimwall::qt {

std::unique_ptr<BenchSession> BenchSession::fromEnvironment(Perform perform)
{
    const QString script = qEnvironmentVariable("BENCH_SESSION");
    if (script.isEmpty() || !timingOn())
        return nullptr;
    std::vector<Step> steps;
    for (const QString& word : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype colon = word.indexOf(QLatin1Char(':'));
        bool number = false;
        const int at = word.left(colon).toInt(&number);
        // Without a colon, left(-1) is the whole word, so "500" would pass as a number: the colon
        // test rejects it.
        if (colon <= 0 || !number || at < 0) {
            timingMark("step-missed", word);
            continue;
        }
        steps.push_back({at, word.mid(colon + 1)});
    }
    // next() looks only at the first step not yet taken; steps of equal time keep their written
    // order.
    std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.atMs < b.atMs; });
    return std::unique_ptr<BenchSession>(new BenchSession(std::move(steps), std::move(perform)));
}

BenchSession::BenchSession(std::vector<Step> steps, Perform perform)
    : steps_(std::move(steps)), perform_(std::move(perform))
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { next(); });
}

void BenchSession::start()
{
    if (started_)
        return;
    started_ = true;
    clock_.start();
    next();
}

void BenchSession::next()
{
    // If the step at 2000 takes 30 ms, one due at 2010 follows in the same call.
    while (done_ < steps_.size() && steps_[done_].atMs <= clock_.elapsed()) {
        const Step& step = steps_[done_++];
        const long long began = monotonicNs();
        const bool taken = perform_(step.name);
        timingMark(taken ? "step" : "step-missed", step.name);
        timingMarkAt("driver", QString::number((monotonicNs() - began) / 1000), began);
    }
    if (done_ < steps_.size())
        timer_.start(int(std::max<qint64>(0, steps_[done_].atMs - clock_.elapsed())));
}

} // namespace brimwall::qt
