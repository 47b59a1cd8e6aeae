#include "attack_schedule.hpp"

#include "log.hpp"

#include <boost/random/bernoulli_distribution.hpp>
#include <boost/random/uniform_int_distribution.hpp>
#include <boost/random/uniform_real_distribution.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace brimwall::standin {

namespace {

using namespace std::chrono_literals;

// Boost's distributions give the same numbers everywhere, the standard
// library's only within one implementation; the timeline must not depend on
// which build of the stand-in draws it.
using IntDraw = boost::random::uniform_int_distribution<std::int64_t>;
using RealDraw = boost::random::uniform_real_distribution<double>;

enum Stream : std::uint32_t { kAttackStream = 1, kMinuteStream = 2, kServerStream = 3 };

// Past this many attacks, the older half is dropped; months of time at a
// high speed would otherwise pile up.
constexpr std::size_t kWindow = 1024;
constexpr ScheduleTime kMinute = 1min;

std::uint32_t low(std::uint64_t v) { return static_cast<std::uint32_t>(v); }
std::uint32_t high(std::uint64_t v) { return static_cast<std::uint32_t>(v >> 32); }

std::mt19937_64 engine(std::initializer_list<std::uint32_t> words)
{
    std::seed_seq seq(words);
    return std::mt19937_64(seq);
}

// Mixes the words into one 64-bit value.
template <class It> std::uint64_t mix(It begin, It end)
{
    std::seed_seq seq(begin, end);
    std::array<std::uint32_t, 2> out{};
    seq.generate(out.begin(), out.end());
    return (std::uint64_t(out[1]) << 32) | out[0];
}

std::int64_t drawSeconds(std::mt19937_64& rng, std::chrono::seconds min, std::chrono::seconds max)
{
    return IntDraw(min.count(), max.count())(rng);
}

// Share of the attack's IPs sent by u (0 to 1 of its duration), under a
// trapezoid of rate: linear ramp, flat peak, linear tail. Each term is the
// exact curve on its own stretch and below it elsewhere, so their maximum is
// the curve; unlike a switch between the three formulas it cannot step back
// by a rounding error where they meet, and so no interval ever gets a
// negative count.
double sentShare(const AttackEpisode& a, double u)
{
    if (u <= 0)
        return 0;
    if (u >= 1)
        return 1;
    const double r = a.rampUp;
    const double q = a.tail;
    const double height = 1 / (1 - r / 2 - q / 2);
    const double ramp = std::min(u, r);
    const double rising = height * ramp * ramp / (2 * r);
    const double peak = height * (std::min(u, 1 - q) - r / 2);
    const double falling = 1 - height * (1 - u) * (1 - u) / (2 * q);
    return std::max({rising, peak, falling});
}

std::int64_t sentBy(const AttackEpisode& a, ScheduleTime t)
{
    const double u = static_cast<double>((t - a.start).count()) / static_cast<double>(a.duration.count());
    return static_cast<std::int64_t>(std::floor(static_cast<double>(a.blacklisted) * sentShare(a, u)));
}

// 0 at the start and the end of the attack, 1 on its peak.
double intensity(const AttackEpisode& a, ScheduleTime t)
{
    const double u = static_cast<double>((t - a.start).count()) / static_cast<double>(a.duration.count());
    return std::clamp(std::min({u / a.rampUp, 1.0, (1 - u) / a.tail}), 0.0, 1.0);
}

struct QuietMinute {
    std::array<ScheduleTime, attacks::kQuietBlacklistedMax> blacklisted{};
    int blacklistedCount = 0;
    std::optional<ScheduleTime> whitelisted;
};

// Each minute draws from its own stream, so any interval can be looked at
// without drawing everything before it.
QuietMinute quietMinute(std::uint64_t seed, std::int64_t minute)
{
    const auto m = static_cast<std::uint64_t>(minute);
    // Seeded from one value: a full seed sequence per minute would cost more
    // than everything else here.
    const std::array<std::uint32_t, 5> words{low(seed), high(seed), kMinuteStream, low(m), high(m)};
    std::mt19937_64 rng(mix(words.begin(), words.end()));
    QuietMinute q;
    const ScheduleTime begin = minute * kMinute;
    q.blacklistedCount = static_cast<int>(IntDraw(0, attacks::kQuietBlacklistedMax)(rng));
    for (int i = 0; i < q.blacklistedCount; ++i) {
        // Somewhere in the middle half of its slot: at least 10 s apart.
        const double slot = static_cast<double>(kMinute.count()) / q.blacklistedCount;
        const double at = (i + RealDraw(0.25, 0.75)(rng)) * slot;
        q.blacklisted[i] = begin + ScheduleTime(static_cast<std::int64_t>(at));
    }
    if (boost::random::bernoulli_distribution<double>(attacks::kWhitelistedChance)(rng))
        q.whitelisted = begin + ScheduleTime(IntDraw(0, kMinute.count() - 1)(rng));
    return q;
}

} // namespace

Additions& Additions::operator+=(const Additions& other)
{
    blacklisted += other.blacklisted;
    whitelisted += other.whitelisted;
    return *this;
}

AttackSchedule::AttackSchedule(std::uint64_t seed) : seed_(seed) { restart(); }

void AttackSchedule::restart() const
{
    rng_ = engine({low(seed_), high(seed_), kAttackStream});
    window_.clear();
    windowStart_ = 0;
    drawNext();
}

void AttackSchedule::drawNext() const
{
    const bool first = window_.empty() && windowStart_ == 0;
    const ScheduleTime previousEnd = window_.empty() ? ScheduleTime(0) : window_.back().end();
    AttackEpisode a;
    a.number = static_cast<int>(windowStart_ + window_.size() + 1);
    a.start = previousEnd
        + std::chrono::seconds(first ? drawSeconds(rng_, attacks::kFirstGapMin, attacks::kFirstGapMax)
                                     : drawSeconds(rng_, attacks::kGapMin, attacks::kGapMax));
    a.duration = std::chrono::seconds(drawSeconds(rng_, attacks::kDurationMin, attacks::kDurationMax));
    a.blacklisted = IntDraw(attacks::kIpsMin, attacks::kIpsMax)(rng_);
    a.rampUp = RealDraw(attacks::kRampUpMin, attacks::kRampUpMax)(rng_);
    a.tail = RealDraw(attacks::kTailMin, attacks::kTailMax)(rng_);
    a.playerDip = RealDraw(attacks::kPlayerDipMin, attacks::kPlayerDipMax)(rng_);
    if (window_.size() >= kWindow) {
        window_.erase(window_.begin(), window_.begin() + kWindow / 2);
        windowStart_ += kWindow / 2;
    }
    window_.push_back(a);
}

AttackEpisode AttackSchedule::attack(std::size_t index) const
{
    if (index < windowStart_)
        restart();
    while (windowStart_ + window_.size() <= index)
        drawNext();
    return window_[index - windowStart_];
}

std::size_t AttackSchedule::nextIndex(ScheduleTime t) const
{
    // An attack dropped from the window ended before the window's first one
    // started, so it matters only to times before that start.
    if (windowStart_ > 0 && t < window_.front().start)
        restart();
    while (window_.back().end() <= t)
        drawNext();
    const auto it
        = std::partition_point(window_.begin(), window_.end(), [t](const AttackEpisode& a) { return a.end() <= t; });
    return windowStart_ + static_cast<std::size_t>(it - window_.begin());
}

std::optional<AttackEpisode> AttackSchedule::attackAt(ScheduleTime t) const
{
    if (t < ScheduleTime(0))
        return std::nullopt;
    const auto a = attack(nextIndex(t));
    return a.contains(t) ? std::optional(a) : std::nullopt;
}

Additions AttackSchedule::added(ScheduleTime from, ScheduleTime to) const
{
    from = std::max(from, ScheduleTime(0));
    Additions sum;
    if (to <= from)
        return sum;

    for (auto i = nextIndex(from);; ++i) {
        const auto a = attack(i);
        if (a.start >= to)
            break;
        sum.blacklisted += sentBy(a, std::min(to, a.end())) - sentBy(a, std::max(from, a.start));
    }

    const auto inRange = [&](ScheduleTime t) { return t >= from && t < to; };
    for (auto minute = from / kMinute; minute * kMinute < to; ++minute) {
        const auto q = quietMinute(seed_, minute);
        for (int i = 0; i < q.blacklistedCount; ++i) {
            // An attack drowns the trickle.
            if (inRange(q.blacklisted[i]) && !attackAt(q.blacklisted[i]))
                ++sum.blacklisted;
        }
        if (q.whitelisted && inRange(*q.whitelisted))
            ++sum.whitelisted;
    }
    return sum;
}

double AttackSchedule::playersFactor(ScheduleTime t) const
{
    const auto a = attackAt(t);
    return a ? 1 - a->playerDip * intensity(*a, t) : 1.0;
}

std::uint64_t serverSeed(std::uint64_t seed, std::string_view address)
{
    std::vector<std::uint32_t> words{low(seed), high(seed), kServerStream};
    for (const char c : address)
        words.push_back(static_cast<unsigned char>(c));
    return mix(words.begin(), words.end());
}

ScheduleTime scheduleTime(const AttackOptions& options, std::chrono::system_clock::time_point now)
{
    const std::chrono::duration<double, std::milli> since = now - options.epoch;
    return ScheduleTime(static_cast<std::int64_t>(std::floor(since.count() * options.speed)));
}

ServerTimeline::ServerTimeline(std::string address, std::uint64_t seed, ScheduleTime from)
    : address_(std::move(address)), schedule_(seed), at_(from)
{
}

std::optional<std::string> ServerTimeline::opening() const
{
    const auto a = schedule_.attackAt(at_);
    return a ? std::optional(describeAttack(*a, address_, AttackPhase::inProgress)) : std::nullopt;
}

Additions ServerTimeline::advance(ScheduleTime to, std::vector<std::string>& lines)
{
    if (to <= at_)
        return {};
    const auto added = schedule_.added(at_, to);
    for (auto i = schedule_.nextIndex(at_);; ++i) {
        const auto a = schedule_.attack(i);
        if (a.start > to)
            break;
        if (a.start > at_)
            lines.push_back(describeAttack(a, address_, AttackPhase::started));
        if (a.end() > to)
            break;
        lines.push_back(describeAttack(a, address_, AttackPhase::ended));
    }
    at_ = to;
    return added;
}

std::string describeAttack(const AttackEpisode& attack, std::string_view address, AttackPhase phase)
{
    std::string line = "attack " + std::to_string(attack.number) + " on " + logSafe(address);
    if (phase == AttackPhase::ended)
        return line + " ended";
    line += phase == AttackPhase::started ? " started: " : " in progress: ";
    line += std::to_string(attack.blacklisted) + " new blacklisted IPs over "
        + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(attack.duration).count())
        + " s, players down by " + std::to_string(std::lround(attack.playerDip * 100)) + " % at the peak";
    return line;
}

} // namespace brimwall::standin
