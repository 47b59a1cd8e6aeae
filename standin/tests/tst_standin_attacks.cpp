// Attack episodes: the schedule as a function of seed and time, the simulator
// that plays it into the store, the game server's players, and serve and
// game-server agreeing on one timeline without talking to each other.
#include "address.hpp"
#include "attack_schedule.hpp"
#include "attack_simulator.hpp"
#include "game_server.hpp"
#include "password.hpp"
#include "slp_net.hpp"
#include "standin_asio.hpp"
#include "standin_process.hpp"
#include "standin_time.hpp"
#include "store.hpp"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <ctime>
#include <limits>
#include <map>
#include <random>

using namespace brimwall::standin;
using namespace brimwall::standin::testing;
using namespace std::chrono_literals;

namespace {

const auto kLoopback = asio::ip::make_address("127.0.0.1");

std::uint64_t seedOf(const QByteArray& row) { return row.toULongLong(); }

void addSeedRows()
{
    QTest::addColumn<QByteArray>("seed");
    QTest::newRow("default") << QByteArray::number(attacks::kDefaultSeed);
    QTest::newRow("2") << QByteArray("2");
    QTest::newRow("42") << QByteArray("42");
    QTest::newRow("largest") << QByteArray::number(std::numeric_limits<quint64>::max());
    QTest::newRow("of the demo server") << QByteArray::number(serverSeed(attacks::kDefaultSeed, "127.0.0.1:25565"));
}

// The middle of the attack's flat peak.
ScheduleTime midPeak(const AttackEpisode& a)
{
    const double d = static_cast<double>(a.duration.count());
    return a.start + ScheduleTime(static_cast<std::int64_t>(d * (a.rampUp + (1 - a.rampUp - a.tail) / 2)));
}

ScheduleTime peakLength(const AttackEpisode& a)
{
    return ScheduleTime(static_cast<std::int64_t>(static_cast<double>(a.duration.count()) * (1 - a.rampUp - a.tail)));
}

bool overlapsAttack(const AttackSchedule& s, ScheduleTime from, ScheduleTime to)
{
    return s.attack(s.nextIndex(from)).start < to;
}

// What a process following the timeline of address from `from` to `to` logs:
// each attack once as it starts (or as found in progress) and once as it ends.
QStringList expectedLines(const AttackSchedule& s, const std::string& address, ScheduleTime from, ScheduleTime to)
{
    QStringList lines;
    for (std::size_t k = s.nextIndex(from); s.attack(k).start <= to; ++k) {
        const auto a = s.attack(k);
        const auto phase = a.start <= from ? AttackPhase::inProgress : AttackPhase::started;
        lines << QString::fromStdString(describeAttack(a, address, phase));
        if (a.end() <= to)
            lines << QString::fromStdString(describeAttack(a, address, AttackPhase::ended));
    }
    return lines;
}

QStringList linesAbout(const std::vector<std::string>& log, const std::string& address)
{
    QStringList lines;
    for (const auto& line : log)
        if (line.find(" on " + address + " ") != std::string::npos)
            lines << QString::fromStdString(line);
    return lines;
}

std::int64_t blacklistedOf(Store& store, const std::string& address)
{
    const auto server = store.snapshot(address).server;
    return server ? server->blacklisted : -1;
}

std::optional<std::int64_t> playersOnline(asio::io_context& io, std::uint16_t port)
{
    const auto status = runFor(io, slp::pingStatus(tcp::endpoint(kLoopback, port), "127.0.0.1"));
    if (!status || !*status)
        return std::nullopt;
    return (*status)->onlinePlayers;
}

// A port that was free a moment ago; the game server has to be told its
// address up front, since its timeline depends on it.
quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

std::int64_t unixNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

} // namespace

class AttacksTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString certs(const char* name) const { return dir_.filePath(QStringLiteral("certs/") + name); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        const auto made = run(QStringLiteral("bash"), {makeDevCertsScript(), dir_.filePath("certs")});
        QVERIFY2(made.exitCode == 0, made.err.constData());
    }

    // The same seed gives the same timeline whatever order it is looked at
    // in; another seed or another server address gives another one.
    void sameSeedSameTimeline()
    {
        const AttackSchedule a(7);
        const AttackSchedule b(7);
        const AttackSchedule other(8);
        // b is asked about later times first.
        QVERIFY(b.attackAt(b.attack(30).start).has_value());
        bool differs = false;
        for (std::size_t i = 0; i < 40; ++i) {
            QCOMPARE(a.attack(i), b.attack(i));
            differs = differs || a.attack(i).start != other.attack(i).start;
        }
        QVERIFY(differs);
        for (auto t = ScheduleTime(0); t < 3h; t += 4567ms) {
            QCOMPARE(a.added(t, t + 4567ms), b.added(t, t + 4567ms));
            QCOMPARE(a.playersFactor(t), b.playersFactor(t));
        }

        QCOMPARE(serverSeed(1, "127.0.0.1:25565"), serverSeed(1, "127.0.0.1:25565"));
        QVERIFY(serverSeed(1, "127.0.0.1:25565") != serverSeed(1, "127.0.0.1:25566"));
        QVERIFY(serverSeed(1, "127.0.0.1:25565") != serverSeed(2, "127.0.0.1:25565"));
        const AttackSchedule first(serverSeed(1, "127.0.0.1:25565"));
        const AttackSchedule second(serverSeed(1, "127.0.0.1:25566"));
        QVERIFY(first.attack(0).start != second.attack(0).start || first.attack(1).start != second.attack(1).start);
    }

    // 1 to 5 minutes, 300 to 3000 IPs that all arrive within the attack, a
    // ramp, a peak and a tail; the first one soon after the epoch, then 3 to
    // 12 quiet minutes between two attacks.
    void attacksHaveTheirShape_data() { addSeedRows(); }
    void attacksHaveTheirShape()
    {
        QFETCH(QByteArray, seed);
        const AttackSchedule s(seedOf(seed));
        std::int64_t fewest = std::numeric_limits<std::int64_t>::max();
        std::int64_t most = 0;
        for (std::size_t i = 0; i < 60; ++i) {
            const auto a = s.attack(i);
            QCOMPARE(a.number, int(i + 1));
            QVERIFY(a.duration >= 1min && a.duration <= 5min);
            QCOMPARE(a.duration % 1s, ScheduleTime(0));
            QVERIFY(a.blacklisted >= 300 && a.blacklisted <= 3000);
            QCOMPARE(s.added(a.start, a.end()).blacklisted, a.blacklisted);
            QVERIFY(a.playerDip >= 0.3 && a.playerDip <= 0.7);
            if (i == 0) {
                QVERIFY(a.start >= 30s && a.start <= 90s);
            } else {
                const auto gap = a.start - s.attack(i - 1).end();
                QVERIFY(gap >= 3min && gap <= 12min);
            }
            QVERIFY(!s.attackAt(a.start - 1ms));
            QCOMPARE(s.attackAt(a.start), std::optional(a));
            QCOMPARE(s.attackAt(a.end() - 1ms), std::optional(a));
            QVERIFY(!s.attackAt(a.end()));

            // Tenths of the attack: the most in a middle one, far fewer in the first and the last.
            std::vector<std::int64_t> tenths;
            for (int k = 0; k < 10; ++k)
                tenths.push_back(
                    s.added(a.start + a.duration * k / 10, a.start + a.duration * (k + 1) / 10).blacklisted);
            const auto peak = std::max_element(tenths.begin(), tenths.end());
            QVERIFY(peak != tenths.begin() && peak != tenths.end() - 1);
            QVERIFY(tenths.front() * 2 <= *peak);
            QVERIFY(tenths.back() * 2 <= *peak);
            fewest = std::min(fewest, a.blacklisted);
            most = std::max(most, a.blacklisted);
        }
        QVERIFY(fewest < 1000 && most >= 1000);
    }

    // Between attacks: 0 to 3 new blacklisted IPs in any minute, never two
    // within 5 s, about 1.5 a minute on average; whitelisted ones trickle in
    // at most one a minute, attacks or not.
    void quietTimeIsATrickle_data() { addSeedRows(); }
    void quietTimeIsATrickle()
    {
        QFETCH(QByteArray, seed);
        const AttackSchedule s(seedOf(seed));
        const auto end = s.attack(19).end();
        std::int64_t quietMinutes = 0;
        std::int64_t quietBlacklisted = 0;
        std::int64_t minutes = 0;
        std::int64_t whitelisted = 0;
        for (auto t = ScheduleTime(0); t + 1min <= end; t += 1min) {
            const auto minute = s.added(t, t + 1min);
            QVERIFY(minute.whitelisted <= 1);
            whitelisted += minute.whitelisted;
            ++minutes;
            if (overlapsAttack(s, t, t + 1min))
                continue;
            QVERIFY2(minute.blacklisted <= 3, qPrintable(QString::number(t / 1s)));
            ++quietMinutes;
            quietBlacklisted += minute.blacklisted;
        }
        for (auto t = ScheduleTime(0); t + 5s <= end; t += 5s) {
            if (!overlapsAttack(s, t, t + 5s))
                QVERIFY(s.added(t, t + 5s).blacklisted <= 1);
        }
        QVERIFY(quietMinutes > 100);
        const double perMinute = double(quietBlacklisted) / double(quietMinutes);
        QVERIFY2(perMinute >= 1.0 && perMinute <= 2.0, qPrintable(QString::number(perMinute)));
        const double whitelistedPerMinute = double(whitelisted) / double(minutes);
        QVERIFY2(whitelistedPerMinute >= 0.15 && whitelistedPerMinute <= 0.55,
            qPrintable(QString::number(whitelistedPerMinute)));
    }

    // Whatever steps a process takes through the timeline, it adds up to the
    // same; nothing happens before the epoch.
    void additionsAddUp()
    {
        const AttackSchedule s(11);
        std::mt19937_64 rng(3);
        std::uniform_int_distribution<std::int64_t> pick(-5 * 60'000, 2 * 3'600'000);
        for (int i = 0; i < 1500; ++i) {
            std::array<std::int64_t, 3> t{pick(rng), pick(rng), pick(rng)};
            std::sort(t.begin(), t.end());
            const ScheduleTime a(t[0]), b(t[1]), c(t[2]);
            auto sum = s.added(a, b);
            QVERIFY(sum.blacklisted >= 0 && sum.whitelisted >= 0);
            sum += s.added(b, c);
            QCOMPARE(sum, s.added(a, c));
        }
        Additions walked;
        auto t = ScheduleTime(0);
        for (; t < 2h; t += 1234ms)
            walked += s.added(t, t + 1234ms);
        QCOMPARE(walked, s.added(0ms, t));
        QVERIFY(walked.blacklisted > s.attack(0).blacklisted);

        QVERIFY(s.added(-1h, 0ms).empty());
        QCOMPARE(s.added(-1h, 40min), s.added(0ms, 40min));
        QVERIFY(s.added(10min, 10min).empty());
        QVERIFY(s.added(10min, 9min).empty());
        QVERIFY(!s.attackAt(-1s));
        QCOMPARE(s.playersFactor(-1s), 1.0);
    }

    // Players fall only during an attack: down to 1 - dip at the peak,
    // falling while it ramps up, coming back while it tails off.
    void playersDipOnlyDuringAttacks_data() { addSeedRows(); }
    void playersDipOnlyDuringAttacks()
    {
        QFETCH(QByteArray, seed);
        const AttackSchedule s(seedOf(seed));
        for (std::size_t i = 0; i < 10; ++i) {
            const auto a = s.attack(i);
            const auto quietFrom = i == 0 ? ScheduleTime(0) : s.attack(i - 1).end();
            for (auto t = quietFrom; t < a.start; t += 1s)
                QCOMPARE(s.playersFactor(t), 1.0);
            QCOMPARE(s.playersFactor(a.end()), 1.0);
            QVERIFY(qFuzzyCompare(s.playersFactor(midPeak(a)), 1 - a.playerDip));

            double previous = 1.0;
            bool rising = false;
            for (auto t = a.start + 1s; t < a.end(); t += 1s) {
                const double f = s.playersFactor(t);
                QVERIFY(f < 1.0);
                QVERIFY(f >= 1 - a.playerDip - 1e-12);
                if (f > previous + 1e-12)
                    rising = true;
                else if (rising)
                    QVERIFY2(f >= previous - 1e-12, "players fell again after coming back");
                previous = f;
            }
        }
    }

    // Looking months ahead drops old attacks from memory; looking back draws
    // them again, the same.
    void farAheadThenBack()
    {
        const AttackSchedule s(5);
        const AttackSchedule fresh(5);
        const auto far = ScheduleTime(24h) * 30;
        const auto index = s.nextIndex(far);
        QVERIFY(index > 2048);
        QCOMPARE(s.attack(index), fresh.attack(index));
        QCOMPARE(s.added(far, far + 1h), fresh.added(far, far + 1h));
        QCOMPARE(s.nextIndex(0ms), std::size_t(0));
        QCOMPARE(s.nextIndex(far), index);
        QCOMPARE(s.added(0ms, 1h), fresh.added(0ms, 1h));
        QCOMPARE(s.attack(0), fresh.attack(0));
        QCOMPARE(s.attack(index + 5), fresh.attack(index + 5));
    }

    // The counts of every registered server follow its own timeline exactly,
    // and the log has one line per attack start and end, nothing per change.
    void simulatorFollowsTheTimeline_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<int>("stepMs");
        QTest::newRow("real time") << 1.0 << 7000;
        QTest::newRow("60 times faster") << 60.0 << 250;
    }
    void simulatorFollowsTheTimeline()
    {
        QFETCH(double, speed);
        QFETCH(int, stepMs);
        QTemporaryDir dir;
        Store store(dir.filePath("s.db").toStdString());
        const std::vector<std::string> addresses{"127.0.0.1:25565", "127.0.0.1:25566"};
        const std::vector<std::int64_t> initial{1284, 0};
        for (std::size_t i = 0; i < addresses.size(); ++i) {
            QVERIFY(store.addServer(addresses[i], hashPassword("pw", HashCost::minimum()), "LIC"));
            QVERIFY(store.setCounts(addresses[i], initial[i], 3));
        }
        ManualClock clock(utc(13, 30));
        const AttackOptions options{.seed = 5, .epoch = clock.now(), .speed = speed};
        std::vector<std::string> log;
        asio::io_context io;
        AttackSimulator simulator(
            io.get_executor(), clock, options, store, [&](std::string_view line) { log.emplace_back(line); });
        QCOMPARE(log.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(log[0]),
            QStringLiteral("simulating attacks: seed 5, epoch 1715952600 (2024-05-17T13:30:00Z), speed %1").arg(speed));

        std::vector<AttackSchedule> schedules;
        for (const auto& address : addresses)
            schedules.emplace_back(serverSeed(5, address));
        const auto until = std::max(schedules[0].attack(2).end(), schedules[1].attack(2).end()) + 1min;
        ScheduleTime now{0};
        while (now < until) {
            clock.advance(std::chrono::milliseconds(stepMs));
            simulator.step();
            now = scheduleTime(options, clock.now());
            for (std::size_t i = 0; i < addresses.size(); ++i) {
                const auto expected = schedules[i].added(0ms, now);
                const auto server = store.snapshot(addresses[i]).server;
                QVERIFY(server.has_value());
                const ServerRecord record = server.value();
                QCOMPARE(record.blacklisted, initial[i] + expected.blacklisted);
                QCOMPARE(record.whitelisted, 3 + expected.whitelisted);
            }
        }

        qsizetype lines = 1;
        for (std::size_t i = 0; i < addresses.size(); ++i) {
            const auto expected = expectedLines(schedules[i], addresses[i], 0ms, now);
            QVERIFY(expected.size() >= 6);
            QCOMPARE(linesAbout(log, addresses[i]), expected);
            lines += expected.size();
        }
        QCOMPARE(qsizetype(log.size()), lines);
    }

    // Started in the middle of an attack: one "in progress" line and only the
    // rest of it; a server registered meanwhile joins from the step it is seen.
    void simulatorJoinsMidway()
    {
        QTemporaryDir dir;
        Store store(dir.filePath("s.db").toStdString());
        const std::string a = "127.0.0.1:25565";
        const std::string b = "[::1]:19132";
        QVERIFY(store.addServer(a, hashPassword("pw", HashCost::minimum()), "LIC"));
        const AttackSchedule scheduleA(serverSeed(9, a));
        const AttackSchedule scheduleB(serverSeed(9, b));
        const auto attack = scheduleA.attack(0);
        const auto start = midPeak(attack);

        ManualClock clock(utc(8, 0));
        const AttackOptions options{.seed = 9, .epoch = clock.now() - start};
        std::vector<std::string> log;
        asio::io_context io;
        AttackSimulator simulator(
            io.get_executor(), clock, options, store, [&](std::string_view line) { log.emplace_back(line); });
        simulator.step();
        QCOMPARE(log.size(), std::size_t(2));
        QCOMPARE(log[1], describeAttack(attack, a, AttackPhase::inProgress));
        QCOMPARE(blacklistedOf(store, a), std::int64_t(0));

        clock.advance(attack.end() - start);
        simulator.step();
        QCOMPARE(blacklistedOf(store, a), scheduleA.added(start, attack.end()).blacklisted);
        QVERIFY(blacklistedOf(store, a) < attack.blacklisted);
        QCOMPARE(log.back(), describeAttack(attack, a, AttackPhase::ended));

        QVERIFY(store.addServer(b, hashPassword("pw", HashCost::minimum()), "LIC"));
        const auto seen = attack.end();
        // Past the end of the attack after the one going on or coming next.
        const auto later = scheduleB.attack(scheduleB.nextIndex(seen) + 1).end() + 1s;
        clock.advance(later - seen);
        simulator.step();
        QCOMPARE(blacklistedOf(store, b), scheduleB.added(seen, later).blacklisted);
        QCOMPARE(blacklistedOf(store, a), scheduleA.added(start, later).blacklisted);
        QCOMPARE(linesAbout(log, a), expectedLines(scheduleA, a, start, later));
        QCOMPARE(linesAbout(log, b), expectedLines(scheduleB, b, seen, later));
        QVERIFY(!linesAbout(log, b).isEmpty());
    }

    void tickFollowsTheSpeed_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<int>("tickMs");
        QTest::newRow("real time") << 1.0 << 1000;
        QTest::newRow("slower") << 0.01 << 1000;
        QTest::newRow("4 times") << 4.0 << 250;
        QTest::newRow("fastest") << 1000.0 << 50;
    }
    void tickFollowsTheSpeed()
    {
        QFETCH(double, speed);
        QFETCH(int, tickMs);
        ManualClock clock(utc(8, 0));
        asio::io_context io;
        const AttackSimulator simulator(io.get_executor(), clock, {.seed = 1, .epoch = clock.now(), .speed = speed},
            "127.0.0.1:25565", [](std::string_view) {});
        QCOMPARE(simulator.tick(), std::chrono::milliseconds(tickMs));
    }

    // The game server reports its configured players scaled by the factor
    // at the moment of each status request.
    void gameServerReportsTheDip_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("before the first attack") << "before";
        QTest::newRow("ramping up") << "ramp";
        QTest::newRow("at the peak") << "peak";
        QTest::newRow("tailing off") << "tail";
        QTest::newRow("just after") << "after";
    }
    void gameServerReportsTheDip()
    {
        QFETCH(QString, when);
        const AttackSchedule schedule(serverSeed(1, "127.0.0.1:25565"));
        const auto a = schedule.attack(0);
        const auto share = [&](double u) {
            return a.start + ScheduleTime(static_cast<std::int64_t>(static_cast<double>(a.duration.count()) * u));
        };
        const std::map<QString, ScheduleTime> at{{"before", a.start / 2}, {"ramp", share(a.rampUp / 2)},
            {"peak", midPeak(a)}, {"tail", share(1 - a.tail / 2)}, {"after", a.end()}};
        const auto t = at.at(when);

        asio::io_context io;
        GameServer game(io.get_executor(), tcp::endpoint(kLoopback, 0),
            {.status = {"1.21", 1000, 1200, "m"}, .logRequests = false});
        ManualClock clock(utc(8, 0) + t);
        const AttackOptions options{.seed = 1, .epoch = utc(8, 0)};
        game.setPlayersFactor([&] { return schedule.playersFactor(scheduleTime(options, clock.now())); });
        game.start();
        const auto online = playersOnline(io, game.localEndpoint().port());
        QVERIFY(online);
        const auto atPeak = std::int64_t(std::llround(1000 * (1 - a.playerDip)));
        if (when == "before" || when == "after")
            QCOMPARE(*online, std::int64_t(1000));
        else if (when == "peak")
            QCOMPARE(*online, atPeak);
        else
            QVERIFY(*online > atPeak && *online < 1000);
        QCOMPARE(*online, std::int64_t(std::llround(1000 * schedule.playersFactor(t))));
        game.stop();
        io.restart();
        io.run_for(200ms);
    }

    // The real processes, given the same seed and epoch: the game server's
    // players and the stand-in's counts follow the same attack of the same
    // timeline. The epoch puts now in the middle of a long peak, or of a
    // quiet gap, so that the few seconds the test takes do not matter.
    void serveAndGameServerAgree_data()
    {
        QTest::addColumn<bool>("duringAttack");
        QTest::newRow("at an attack's peak") << true;
        QTest::newRow("between attacks") << false;
    }
    void serveAndGameServerAgree()
    {
        QFETCH(bool, duringAttack);
        const auto port = freePort();
        QVERIFY(port != 0);
        const std::string address = "127.0.0.1:" + std::to_string(port);
        std::uint64_t seed = 1;
        while (peakLength(AttackSchedule(serverSeed(seed, address)).attack(0)) < 40s)
            ++seed;
        const AttackSchedule schedule(serverSeed(seed, address));
        const auto first = schedule.attack(0);
        const auto target = duringAttack ? midPeak(first) : first.end() + (schedule.attack(1).start - first.end()) / 2;
        const auto epoch = unixNow() - std::chrono::duration_cast<std::chrono::seconds>(target).count();

        const auto db = dir_.filePath(QStringLiteral("agree-%1.db").arg(duringAttack));
        {
            Store store(db.toStdString());
            QVERIFY(store.addServer(address, hashPassword("pw", HashCost::minimum()), "LIC"));
            QVERIFY(store.setCounts(address, 500, 5));
        }
        const QStringList episode{"--attack-seed", QString::number(seed), "--attack-epoch", QString::number(epoch)};
        ServerProcess game;
        // The episode options alone turn the simulation on.
        QVERIFY(game.start(QStringList{"game-server", "--listen", QString::fromStdString(address), "--version", "1.21",
                               "--max", "500", "--players", "200"}
            + episode));
        ServerProcess serve;
        QVERIFY(serve.start(QStringList{"serve", "--db", db, "--listen", "127.0.0.1:0", "--cert", certs("server.pem"),
                                "--key", certs("server.key"), "--simulate-attacks"}
            + episode));

        asio::io_context io;
        const auto online = playersOnline(io, port);
        QVERIFY(online);
        QCOMPARE(*online, duringAttack ? std::int64_t(std::llround(200 * (1 - first.playerDip))) : std::int64_t(200));

        const auto opening = QByteArray("simulating attacks: seed ") + QByteArray::number(quint64(seed)) + ", epoch "
            + QByteArray::number(qint64(epoch)) + " (";
        QTRY_VERIFY_WITH_TIMEOUT(game.log().contains(opening), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(serve.log().contains(opening), 5000);
        if (duringAttack) {
            const auto line = QByteArray::fromStdString(describeAttack(first, address, AttackPhase::inProgress));
            QTRY_VERIFY_WITH_TIMEOUT(game.log().contains(line), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(serve.log().contains(line), 10000);
            Store store(db.toStdString());
            QTRY_VERIFY_WITH_TIMEOUT(blacklistedOf(store, address) > 500, 10000);
            QVERIFY(blacklistedOf(store, address) < 500 + first.blacklisted);
        }
        QVERIFY(!game.log().contains("attack simulation failed"));
        QVERIFY(!serve.log().contains("attack simulation failed"));
        QVERIFY(game.stop());
        QVERIFY(serve.stop());
    }

    void refusesBadAttackOptions_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        const QStringList serve{"serve", "--listen", "127.0.0.1:0", "--cert", "nope.pem", "--key", "nope.key"};
        const QStringList game{
            "game-server", "--listen", "127.0.0.1:0", "--version", "v", "--max", "5", "--players", "1"};
        const auto now = unixNow();
        QTest::newRow("negative seed") << serve + QStringList{"--attack-seed", "-1"} << 2;
        QTest::newRow("seed with text") << serve + QStringList{"--attack-seed", "7x"} << 2;
        QTest::newRow("seed past 64 bits") << serve + QStringList{"--attack-seed", "18446744073709551616"} << 2;
        QTest::newRow("speed 0") << serve + QStringList{"--attack-speed", "0"} << 2;
        QTest::newRow("speed too high") << serve + QStringList{"--attack-speed", "1000.5"} << 2;
        QTest::newRow("speed not a number") << serve + QStringList{"--attack-speed", "nan"} << 2;
        QTest::newRow("epoch with a fraction")
            << serve + QStringList{"--attack-epoch", QString::number(now) + ".5"} << 2;
        QTest::newRow("epoch over a week ago")
            << serve + QStringList{"--attack-epoch", QString::number(now - 8 * 24 * 3600)} << 2;
        QTest::newRow("epoch over a week ahead")
            << serve + QStringList{"--attack-epoch", QString::number(now + 8 * 24 * 3600)} << 2;
        QTest::newRow("flag with a value") << serve + QStringList{"--simulate-attacks=yes"} << 2;
        // Accepted: only the missing certificate stops it.
        QTest::newRow("all of them valid") << serve
                + QStringList{"--simulate-attacks", "--attack-seed", "18446744073709551615", "--attack-speed", "0.01",
                    "--attack-epoch", QString::number(now - 6 * 24 * 3600)}
                                           << 1;
        QTest::newRow("game server, bad seed") << game + QStringList{"--attack-seed", ""} << 2;
        QTest::newRow("game server, bad speed") << game + QStringList{"--attack-speed", "-2"} << 2;
        QTest::newRow("game server, unknown option") << game + QStringList{"--attack-target", "x"} << 2;
    }
    void refusesBadAttackOptions()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QTemporaryDir dir;
        if (args.first() == "serve")
            args << "--db" << dir.filePath("s.db");
        const auto r = runStandin(args);
        QVERIFY(!r.crashed);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY(r.out.isEmpty());
        QVERIFY(!r.err.isEmpty());
    }
};

QTEST_GUILESS_MAIN(AttacksTest)
#include "tst_standin_attacks.moc"
