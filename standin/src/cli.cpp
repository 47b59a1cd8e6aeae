#include "cli.hpp"

#include "address.hpp"
#include "asio_common.hpp"
#include "attack_simulator.hpp"
#include "backend.hpp"
#include "game_server.hpp"
#include "https_server.hpp"
#include "log.hpp"
#include "password.hpp"
#include "rate_limiter.hpp"
#include "router.hpp"
#include "status_service.hpp"
#include "store.hpp"
#include "tls.hpp"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brimwall::standin {

namespace {

constexpr const char* kUsage = R"(usage: brimwall-standin <command> [options]

commands:
  serve --db FILE --listen IP:PORT --cert PEM --key PEM
        [--simulate-attacks] [attack options] [--allow-ping-any] [--idle-timeout SECONDS]
      HTTPS stand-in of the Brimwall backend and the server-status service.
      Prints "listening on IP:PORT" once ready; port 0 picks a free port.
  add-server --db FILE --address IP:PORT --licence CODE
      Registers a server. The password is read from stdin (one line) or
      asked for on the terminal.
  set-counts --db FILE --address IP:PORT [--blacklisted N] [--whitelisted N]
  list --db FILE
  game-server --listen IP:PORT --version TEXT --max N --players N [--motd TEXT]
        [--simulate-attacks] [attack options]
      Answers status pings like a game server.

--simulate-attacks plays attack episodes: serve adds new blacklisted IPs to
every registered server, a trickle of 0-3 a minute and now and then an attack
of 1-5 minutes with 300-3000 of them (the first one 30-90 s after the epoch,
the next ones 3-12 minutes apart); game-server reports up to 30-70 % fewer
players during its own attacks. Each server's timeline follows from the seed
and its address, so serve and game-server given the same seed, epoch and
speed agree.

attack options (any of them implies --simulate-attacks):
  --attack-seed N          0 to 18446744073709551615 (default 1)
  --attack-epoch SECONDS   UNIX time when the timelines begin, within a week
                           of now (default: when the process starts)
  --attack-speed FACTOR    plays the timelines faster (or slower): 0.01 to 1000
)";

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Options {
public:
    Options(int argc, char** argv, int first, std::set<std::string> valued, std::set<std::string> flags)
    {
        for (int i = first; i < argc; ++i) {
            std::string arg = argv[i];
            if (!arg.starts_with("--"))
                throw UsageError("unexpected argument: " + arg);
            std::string name = arg.substr(2);
            std::optional<std::string> value;
            if (const auto eq = name.find('='); eq != std::string::npos) {
                value = name.substr(eq + 1);
                name.resize(eq);
            }
            if (flags.contains(name)) {
                if (value)
                    throw UsageError("--" + name + " takes no value");
                flags_.insert(name);
            } else if (valued.contains(name)) {
                if (!value) {
                    if (i + 1 >= argc)
                        throw UsageError("--" + name + " needs a value");
                    value = argv[++i];
                }
                if (values_.contains(name))
                    throw UsageError("--" + name + " given twice");
                values_[name] = *value;
            } else {
                throw UsageError("unknown option --" + name);
            }
        }
    }

    const std::string& required(const std::string& name) const
    {
        const auto it = values_.find(name);
        if (it == values_.end())
            throw UsageError("missing --" + name);
        return it->second;
    }
    std::optional<std::string> optional(const std::string& name) const
    {
        const auto it = values_.find(name);
        return it == values_.end() ? std::nullopt : std::optional(it->second);
    }
    bool flag(const std::string& name) const { return flags_.contains(name); }

private:
    std::map<std::string, std::string> values_;
    std::set<std::string> flags_;
};

std::int64_t parseCount(const std::string& name, const std::string& text, std::int64_t max)
{
    std::int64_t value = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || text.front() == '-' || ec != std::errc{} || end != text.data() + text.size() || value < 0
        || value > max)
        throw UsageError("--" + name + " must be a whole number from 0 to " + std::to_string(max));
    return value;
}

std::uint64_t parseSeed(const std::string& text)
{
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size())
        throw UsageError("--attack-seed must be a whole number from 0 to 18446744073709551615");
    return value;
}

Clock::time_point parseEpoch(const std::string& text, Clock::time_point now)
{
    constexpr std::int64_t kWeek = 7 * 24 * 3600;
    const auto nowSeconds = std::chrono::floor<std::chrono::seconds>(now.time_since_epoch()).count();
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Far from now, the timelines would have to be drawn through years.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value < nowSeconds - kWeek
        || value > nowSeconds + kWeek)
        throw UsageError("--attack-epoch must be a UNIX time in seconds within a week of now");
    return Clock::time_point(std::chrono::seconds(value));
}

double parseSpeed(const std::string& text)
{
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || !(value >= 0.01 && value <= 1000))
        throw UsageError("--attack-speed must be a number from 0.01 to 1000");
    return value;
}

const std::set<std::string> kAttackValues{"attack-seed", "attack-epoch", "attack-speed"};

std::set<std::string> withAttackValues(std::set<std::string> valued)
{
    valued.insert(kAttackValues.begin(), kAttackValues.end());
    return valued;
}

// Nothing unless --simulate-attacks or one of the attack options is given.
std::optional<AttackOptions> attackOptions(const Options& o, Clock::time_point now)
{
    const bool any = o.flag("simulate-attacks")
        || std::any_of(kAttackValues.begin(), kAttackValues.end(),
            [&](const std::string& name) { return o.optional(name).has_value(); });
    if (!any)
        return std::nullopt;
    AttackOptions options;
    if (const auto seed = o.optional("attack-seed"))
        options.seed = parseSeed(*seed);
    // Whole seconds, so that the UNIX time in the log gives the same timeline.
    options.epoch = std::chrono::floor<std::chrono::seconds>(now);
    if (const auto epoch = o.optional("attack-epoch"))
        options.epoch = parseEpoch(*epoch, now);
    if (const auto speed = o.optional("attack-speed"))
        options.speed = parseSpeed(*speed);
    return options;
}

tcp::endpoint parseListen(const std::string& text)
{
    const auto endpoint = parseListenAddress(text);
    if (!endpoint)
        throw UsageError("--listen must be a numeric IP and a port, like 127.0.0.1:8443 or [::1]:8443");
    return *endpoint;
}

void announce(const tcp::endpoint& endpoint)
{
    std::printf("listening on %s\n", formatEndpoint(endpoint).c_str());
    std::fflush(stdout);
}

// Stops on SIGINT/SIGTERM: stop() first, then the loop once everything it
// started has drained or a grace period is over. A second signal stops at once.
void stopOnSignals(
    asio::io_context& io, asio::signal_set& signals, std::function<void()> stop, std::function<std::size_t()> busy)
{
    signals.async_wait(
        [&io, &signals, stop = std::move(stop), busy = std::move(busy)](const boost::system::error_code& ec, int) {
            if (ec)
                return;
            logLine("stopping");
            stop();
            signals.async_wait([&io](const boost::system::error_code& e, int) {
                if (!e)
                    io.stop();
            });
            asio::co_spawn(
                io,
                [&io, &signals, busy]() -> asio::awaitable<void> {
                    asio::steady_timer timer(io);
                    for (int i = 0; i < 50 && busy() > 0; ++i) {
                        timer.expires_after(std::chrono::milliseconds(100));
                        co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
                    }
                    signals.cancel();
                    io.stop();
                },
                asio::detached);
        });
}

// Runs the server, and the attack simulator if there is one, until SIGINT or SIGTERM.
template <class Server>
void runUntilSignalled(asio::io_context& io, Server& server, std::optional<AttackSimulator>& simulator)
{
    asio::signal_set signals(io, SIGINT, SIGTERM);
    stopOnSignals(
        io, signals,
        [&] {
            server.stop();
            if (simulator)
                simulator->stop();
        },
        [&] { return server.activeSessions(); });
    server.start();
    if (simulator)
        simulator->start();
    announce(server.localEndpoint());
    io.run();
}

int serve(const Options& o)
{
    const auto& dbPath = o.required("db");
    const auto listen = parseListen(o.required("listen"));
    const auto& cert = o.required("cert");
    const auto& key = o.required("key");
    HttpsServerOptions serverOptions;
    if (const auto idle = o.optional("idle-timeout"))
        serverOptions.idleTimeout = std::chrono::seconds(parseCount("idle-timeout", *idle, 3600));
    if (serverOptions.idleTimeout.count() == 0)
        throw UsageError("--idle-timeout must be at least 1");
    SystemClock clock;
    const auto attacks = attackOptions(o, clock.now());

    // The loop and the pool come first so that they go last: whatever is
    // still queued on them may refer to the objects below.
    asio::io_context io(1);
    asio::thread_pool blocking(2);

    ensureSodium();
    Store store(dbPath);
    auto tls = makeServerTlsContext(cert, key);

    FailureRateLimiter limiter(clock);
    Backend backend(store, clock, limiter);
    StatusService status(clock, {.allowAnyAddress = o.flag("allow-ping-any")});

    // One I/O thread keeps the servers lock-free; Argon2id and SQLite run on
    // the small pool so that a password check never stalls other connections.
    Router router(backend, status, blocking.get_executor());
    HttpsServer server(io, tls, router, listen, serverOptions);

    std::optional<AttackSimulator> simulator;
    if (attacks)
        simulator.emplace(io.get_executor(), clock, *attacks, store);

    runUntilSignalled(io, server, simulator);
    blocking.join();
    return 0;
}

int gameServer(const Options& o)
{
    const auto listen = parseListen(o.required("listen"));
    GameServerOptions options;
    options.status.version = o.required("version");
    options.status.maxPlayers = parseCount("max", o.required("max"), 1'000'000'000);
    options.status.onlinePlayers = parseCount("players", o.required("players"), 1'000'000'000);
    options.status.motd = o.optional("motd").value_or("A Brimwall test server");
    if (!isValidUtf8(options.status.version) || !isValidUtf8(options.status.motd))
        throw UsageError("--version and --motd must be UTF-8");
    SystemClock clock;
    const auto attacks = attackOptions(o, clock.now());

    asio::io_context io(1);
    GameServer server(io.get_executor(), listen, options);
    std::optional<AttackSimulator> simulator;
    if (attacks) {
        // The timeline of the address that serve knows this server by.
        const auto address = formatEndpoint(server.localEndpoint());
        auto schedule = std::make_shared<AttackSchedule>(serverSeed(attacks->seed, address));
        server.setPlayersFactor([schedule, &clock, options = *attacks] {
            return schedule->playersFactor(scheduleTime(options, clock.now()));
        });
        simulator.emplace(io.get_executor(), clock, *attacks, address);
    }
    runUntilSignalled(io, server, simulator);
    return 0;
}

void checkAddress(const std::string& address)
{
    if (!isAcceptableLabel(address) || !parseHostPort(address))
        throw UsageError("--address must look like IP:PORT (port 1-65535), printable UTF-8");
}

int addServer(const Options& o)
{
    const auto& dbPath = o.required("db");
    const auto& address = o.required("address");
    const auto& licence = o.required("licence");
    checkAddress(address);
    if (!isAcceptableLabel(licence))
        throw UsageError("--licence must be printable UTF-8, 1 to 255 bytes");

    auto password = readPasswordFromStdin("Password: ");
    if (!password || password->empty()) {
        std::fprintf(stderr, "brimwall-standin: no password given\n");
        return 1;
    }
    if (isatty(STDIN_FILENO)) {
        const auto again = readPasswordFromStdin("Repeat password: ");
        if (!again || *again != *password) {
            std::fprintf(stderr, "brimwall-standin: the passwords differ\n");
            return 1;
        }
    }
    const std::string hash = hashPassword(*password);
    password->assign(password->size(), '\0');

    Store store(dbPath);
    if (!store.addServer(address, hash, licence)) {
        std::fprintf(stderr, "brimwall-standin: %s is registered already\n", address.c_str());
        return 1;
    }
    std::printf("added %s\n", address.c_str());
    return 0;
}

int setCounts(const Options& o)
{
    const auto& dbPath = o.required("db");
    const auto& address = o.required("address");
    const auto black = o.optional("blacklisted");
    const auto white = o.optional("whitelisted");
    if (!black && !white)
        throw UsageError("give --blacklisted, --whitelisted or both");
    const auto newBlack = black ? std::optional(parseCount("blacklisted", *black, kMaxCount)) : std::nullopt;
    const auto newWhite = white ? std::optional(parseCount("whitelisted", *white, kMaxCount)) : std::nullopt;

    Store store(dbPath);
    const auto current = store.snapshot(address).server;
    if (!current
        || !store.setCounts(
            address, newBlack.value_or(current->blacklisted), newWhite.value_or(current->whitelisted))) {
        std::fprintf(stderr, "brimwall-standin: no server %s\n", address.c_str());
        return 1;
    }
    return 0;
}

int list(const Options& o)
{
    Store store(o.required("db"));
    const auto servers = store.servers();
    std::printf("%-28s %-24s %14s %14s\n", "ADDRESS", "LICENCE", "BLACKLISTED", "WHITELISTED");
    std::int64_t black = 0;
    std::int64_t white = 0;
    for (const auto& s : servers) {
        std::printf("%-28s %-24s %14lld %14lld\n", s.address.c_str(), s.licence.c_str(),
            static_cast<long long>(s.blacklisted), static_cast<long long>(s.whitelisted));
        black += s.blacklisted;
        white += s.whitelisted;
    }
    std::printf("%zu server(s), %lld blacklisted, %lld whitelisted in all\n", servers.size(),
        static_cast<long long>(black), static_cast<long long>(white));
    return 0;
}

} // namespace

int runCli(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string command = argv[1];
    try {
        if (command == "help" || command == "--help" || command == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (command == "serve")
            return serve(Options(argc, argv, 2, withAttackValues({"db", "listen", "cert", "key", "idle-timeout"}),
                {"simulate-attacks", "allow-ping-any"}));
        if (command == "add-server")
            return addServer(Options(argc, argv, 2, {"db", "address", "licence"}, {}));
        if (command == "set-counts")
            return setCounts(Options(argc, argv, 2, {"db", "address", "blacklisted", "whitelisted"}, {}));
        if (command == "list")
            return list(Options(argc, argv, 2, {"db"}, {}));
        if (command == "game-server")
            return gameServer(Options(argc, argv, 2, withAttackValues({"listen", "version", "max", "players", "motd"}),
                {"simulate-attacks"}));
        throw UsageError("unknown command " + command);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "brimwall-standin: %s\n\n%s", e.what(), kUsage);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brimwall-standin: %s\n", e.what());
        return 1;
    }
}

} // namespace brimwall::standin
