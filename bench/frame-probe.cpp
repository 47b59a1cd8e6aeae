// LD_PRELOAD probe of a Qt program's UI thread: the time between two turns of its event
// loop, and when its animations run. It takes the place of the poll function of glib's
// default main context, which Qt's event dispatcher turns on the main thread: a turn ends
// as the loop asks the poll again, so the time from one poll's return to the next poll is
// what the turn kept the thread busy. Each such stretch of at least BENCH_STALL_US
// microseconds (1000 by default) is a line "timing stall <us> <start ns>"; each stretch
// of ticks of Qt's animation timer, from the first tick to the turn where no animation
// runs any more, is "timing animation <start ns> <end ns>". Times are on the monotonic
// clock, as the other marks are, so that a launcher can set them against the frames.
// Glib is looked up in the process (Qt loads it), so that the probe needs no headers of it.
#include <QCoreApplication>
#include <QtCore/private/qabstractanimation_p.h>

#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct GPollFD;
using GPollFunc = int (*)(GPollFD*, unsigned, int);
using ContextDefault = void* (*)();
using GetPollFunc = GPollFunc (*)(void*);
using SetPollFunc = void (*)(void*, GPollFunc);

GPollFunc realPoll = nullptr;
long long stallNs = 1'000'000;
long long lastReturn = -1; // when the last poll returned: the current turn's start
bool ticksWatched = false;
bool animating = false;
long long animationStart = 0;

long long nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

void mark(const char* what, long long detail, long long ns)
{
    char line[96];
    const int n = std::snprintf(line, sizeof line, "timing %s %lld %lld\n", what, detail, ns);
    if (n > 0)
        (void)!write(2, line, static_cast<size_t>(n));
}

// Called by Qt's animation timer at each tick, before it advances the animations.
void tick(qint64)
{
    if (!animating) {
        animating = true;
        animationStart = nowNs();
    }
}

int probedPoll(GPollFD* fds, unsigned n, int timeout)
{
    const long long entered = nowNs();
    if (lastReturn >= 0 && entered - lastReturn >= stallNs)
        mark("stall", (entered - lastReturn) / 1000, lastReturn);
    if (!ticksWatched && QCoreApplication::instance()) {
        ticksWatched = true;
        QUnifiedTimer::instance()->registerProfilerCallback(tick);
        mark("probe", 1, entered);
    }
    if (animating) {
        QUnifiedTimer* timer = QUnifiedTimer::instance(false);
        if (!timer || timer->runningAnimationCount() == 0) {
            animating = false;
            mark("animation", animationStart, entered);
        }
    }
    const int result = realPoll(fds, n, timeout);
    lastReturn = nowNs();
    return result;
}

__attribute__((constructor)) void install()
{
    if (const char* us = std::getenv("BENCH_STALL_US"))
        stallNs = std::atoll(us) * 1000;
    auto contextDefault = reinterpret_cast<ContextDefault>(dlsym(RTLD_DEFAULT, "g_main_context_default"));
    auto getPoll = reinterpret_cast<GetPollFunc>(dlsym(RTLD_DEFAULT, "g_main_context_get_poll_func"));
    auto setPoll = reinterpret_cast<SetPollFunc>(dlsym(RTLD_DEFAULT, "g_main_context_set_poll_func"));
    if (!contextDefault || !getPoll || !setPoll) {
        static const char no[] = "timing probe 0 0\n";
        (void)!write(2, no, sizeof no - 1);
        return;
    }
    void* context = contextDefault();
    realPoll = getPoll(context);
    setPoll(context, probedPoll);
}

} // namespace
