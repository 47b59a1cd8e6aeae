#pragma once
// When attacks happen, as a pure function of a seed and the time since an
// epoch: a quiet trickle of new blacklisted IPs, and now and then an attack of
// a few minutes that ramps up, peaks and tails off while players drop away.
// The HTTPS stand-in (which bumps the counts) and the game server (which
// reports the players) are separate processes; given the same seed and epoch
// they see the same attacks without talking to each other.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace brimwall::standin {

// Time on a schedule, counted from its epoch.
using ScheduleTime = std::chrono::milliseconds;

namespace attacks {
using namespace std::chrono_literals;
inline constexpr std::uint64_t kDefaultSeed = 1;
// The first attack comes soon, so that a demo shows one within two minutes.
inline constexpr std::chrono::seconds kFirstGapMin = 30s, kFirstGapMax = 90s;
inline constexpr std::chrono::seconds kGapMin = 3min, kGapMax = 12min;
inline constexpr std::chrono::seconds kDurationMin = 1min, kDurationMax = 5min;
inline constexpr std::int64_t kIpsMin = 300, kIpsMax = 3000;
// Shares of an attack's duration; whatever is left is the peak.
inline constexpr double kRampUpMin = 0.10, kRampUpMax = 0.25;
inline constexpr double kTailMin = 0.25, kTailMax = 0.45;
// Share of the players gone at the peak.
inline constexpr double kPlayerDipMin = 0.30, kPlayerDipMax = 0.70;
// Outside attacks: per minute, 0 to 3 new blacklisted IPs, placed in equal
// slots of the minute so that they never come in a lump, and one whitelisted
// IP with a chance of one in three.
inline constexpr int kQuietBlacklistedMax = 3;
inline constexpr double kWhitelistedChance = 1.0 / 3.0;
} // namespace attacks

struct AttackEpisode {
    int number = 0; // 1 for the first attack after the epoch
    ScheduleTime start{};
    ScheduleTime duration{};
    std::int64_t blacklisted = 0; // new blacklisted IPs over the whole attack
    double rampUp = 0;
    double tail = 0;
    double playerDip = 0;

    ScheduleTime end() const { return start + duration; }
    bool contains(ScheduleTime t) const { return t >= start && t < end(); }
    bool operator==(const AttackEpisode&) const = default;
};

struct Additions {
    std::int64_t blacklisted = 0;
    std::int64_t whitelisted = 0;

    bool empty() const { return blacklisted == 0 && whitelisted == 0; }
    Additions& operator+=(const Additions& other);
    bool operator==(const Additions&) const = default;
};

// Attacks are drawn one after the other and kept in a window; looking far back
// draws them again from the start. Not thread-safe.
class AttackSchedule {
public:
    explicit AttackSchedule(std::uint64_t seed);

    std::uint64_t seed() const { return seed_; }
    // Attack index 0 is the first one after the epoch.
    AttackEpisode attack(std::size_t index) const;
    // The index of the first attack still going on, or yet to come, at t.
    std::size_t nextIndex(ScheduleTime t) const;
    std::optional<AttackEpisode> attackAt(ScheduleTime t) const;

    // New IPs in [from, to). Nothing happens before the epoch, and additions
    // over adjacent intervals sum exactly to those over their union.
    Additions added(ScheduleTime from, ScheduleTime to) const;
    // Share of the usual players online at t: 1 outside attacks, lowest at the peak.
    double playersFactor(ScheduleTime t) const;

private:
    void restart() const;
    void drawNext() const;

    std::uint64_t seed_;
    mutable std::mt19937_64 rng_;
    mutable std::vector<AttackEpisode> window_;
    mutable std::size_t windowStart_ = 0; // index of window_.front()
};

// The seed of the timeline of the server registered (or listening) under this
// address text: every server is attacked at times of its own.
std::uint64_t serverSeed(std::uint64_t seed, std::string_view address);

// A schedule driven by the wall clock; speed > 1 compresses time.
struct AttackOptions {
    std::uint64_t seed = attacks::kDefaultSeed;
    std::chrono::system_clock::time_point epoch{};
    double speed = 1.0;
};
ScheduleTime scheduleTime(const AttackOptions& options, std::chrono::system_clock::time_point now);

// One server's timeline followed step by step, with a log line when one of its
// attacks starts (or is found in progress at the first step) and when it ends.
class ServerTimeline {
public:
    ServerTimeline(std::string address, std::uint64_t seed, ScheduleTime from);

    const std::string& address() const { return address_; }
    const AttackSchedule& schedule() const { return schedule_; }
    // The line for an attack in progress where the timeline begins.
    std::optional<std::string> opening() const;
    // Moves on to `to`: what was added meanwhile, and the lines of attacks
    // that started or ended in (then, to].
    Additions advance(ScheduleTime to, std::vector<std::string>& lines);

private:
    std::string address_;
    AttackSchedule schedule_;
    ScheduleTime at_;
};

enum class AttackPhase { started, inProgress, ended };
std::string describeAttack(const AttackEpisode& attack, std::string_view address, AttackPhase phase);

} // namespace brimwall::standin
