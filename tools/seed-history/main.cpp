// brimwall-seed-history: writes demo history for one server into a new history file, as
// the app would have recorded it, a sample every 5 s up to now: a quiet baseline with the
// players' daily swing; in every day of it (the last 24 hours and each day before; or the
// whole span when shorter) three attacks of hundreds of IPs with a dip in players, the app
// closed for 45 minutes, three failed refreshes in a row and a restart of the server,
// four minutes offline. Every sample goes through the app's HistoryRecorder, so the attacks
// in the file are those its detector found; they are written in batches, so that a month
// takes seconds.
//
//   brimwall-seed-history --address IP:PORT [--days N | --hours N] [--db PATH]
//                         [--end UNIX-SECONDS]
//
// --days or --hours: how far back it goes, a day by default, at most the 30 days the app
// keeps. --db: the file, by default the app's own (<app data dir>/history.sqlite, that is
// $XDG_DATA_HOME/<app id>/history.sqlite on a desktop), whose folder it makes.
// The file must not exist yet. Exit status: 0 written, 1 failed, 2 bad usage.
#include "history/HistoryRecorder.h"
#include "protocol/StoredKeys.h"
#include "qt/services/AppLocations.h"
#include "storage/SqliteHistoryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>

using namespace brimwall;
using namespace std::chrono;

namespace {

// The facilities the recorder uses: settings (the stored address), the debug log and a
// clock that the tool moves along with its samples. It never makes requests, loads scenes
// or runs step sequences.
using Settings = MemorySettingsStore;

class NoRequests : public HttpClient {
public:
    Future<Text> get(std::string) override { throw std::logic_error("the seeding tool makes no requests"); }
    Future<Text> post(std::string, RequestBody) override
    {
        throw std::logic_error("the seeding tool makes no requests");
    }
};

class NoScenes : public SceneLoader {
public:
    void loadScene(std::string_view) override { throw std::logic_error("the seeding tool loads no scenes"); }
};

class NoSequences : public SequenceRunnerFactory {
    class Runner : public SequenceRunner {
    public:
        void start(std::unique_ptr<StepSequence>) override
        {
            throw std::logic_error("the seeding tool runs no step sequences");
        }
    };

public:
    std::unique_ptr<SequenceRunner> makeRunner() override { return std::make_unique<Runner>(); }
    double seconds() const override { return 0; }
};

struct Attack {
    double startHour;   // hours after the start of the history
    double minutes;     // how long IPs keep coming
    std::int64_t total; // IPs blocked over it
    double dip;         // the share of players that leave at its worst
};

// What happens in one day of the history: at these shares of it.
constexpr double attackAt[] = {0.14, 0.48, 0.82};
constexpr double closedAt = 0.30;    // the app closed for 45 minutes
constexpr double failedAt = 0.66;    // three refreshes in a row failed
constexpr double restartAt = 0.58;   // the server restarted: four minutes offline
constexpr double maxHours = 30 * 24; // what the app keeps
constexpr std::size_t shownAttacks = 6;

// The share of an attack's IPs that arrive in the 5 s ending `into` seconds after its
// start: a ramp up to the peak at a third of its length, then down.
double arrivalShare(double into, double length)
{
    const auto density = [length](double x) {
        if (x <= 0 || x >= length)
            return 0.0;
        const double peak = length / 3;
        return x < peak ? x / peak : (length - x) / (length - peak);
    };
    return density(into) * 5 / (length / 2);
}

int usage(const char* message)
{
    std::fprintf(stderr,
        "brimwall-seed-history: %s\n"
        "usage: brimwall-seed-history --address IP:PORT [--days N | --hours N] [--db PATH] [--end UNIX-SECONDS]\n",
        message);
    return 2;
}

// The app's own history file, as AppShell names it.
std::string appHistoryFile()
{
    const QString file = qt::AppLocations::historyFile();
    const QString dir = QFileInfo(file).absolutePath();
    if (QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).isEmpty() || !QDir().mkpath(dir))
        return {};
    return QFile::encodeName(file).toStdString();
}

Text text(std::int64_t n) { return fromUtf8(std::to_string(n)); }

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::string address, db;
    double hours = 24;
    bool spanGiven = false;
    std::optional<std::int64_t> endSeconds;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            usage("writes demo history into a new file");
            return 0;
        }
        if (i + 1 >= argc)
            return usage(("missing the value of " + arg).c_str());
        const std::string value = argv[++i];
        try {
            if (arg == "--address")
                address = value;
            else if (arg == "--db")
                db = value;
            else if ((arg == "--hours" || arg == "--days") && spanGiven)
                return usage("--days and --hours go alone");
            else if (arg == "--hours")
                hours = std::stod(value), spanGiven = true;
            else if (arg == "--days")
                hours = std::stod(value) * 24, spanGiven = true;
            else if (arg == "--end")
                endSeconds = std::stoll(value);
            else
                return usage(("unknown option " + arg).c_str());
        } catch (const std::exception&) {
            return usage(("not a number: " + value).c_str());
        }
    }
    if (address.empty())
        return usage("--address is needed");
    if (!(hours >= 1 && hours <= maxHours))
        return usage("--hours takes 1 to 720, --days up to 30");
    if (db.empty())
        db = appHistoryFile();
    if (db.empty())
        return usage("the app's data folder cannot be made: name a file with --db");
    std::error_code ec;
    if (std::filesystem::exists(db, ec))
        return usage("the file exists already: demo data goes into a new file only");

    const Text server = fromUtf8(address);
    const system_clock::time_point end
        = endSeconds ? system_clock::time_point(seconds(*endSeconds)) : floor<seconds>(system_clock::now());
    const system_clock::time_point start = end - duration_cast<seconds>(duration<double, std::ratio<3600>>(hours));

    Settings settings;
    settings.set(keys::serverIp, server);
    StderrLog log;
    SteppedClock clock;
    clock.now = start;
    NoRequests http;
    NoScenes scenes;
    NoSequences sequences;
    storage::SqliteHistoryStore store(db, log, clock);
    Services services{settings, http, scenes, log, clock, sequences, store};
    history::HistoryRecorder recorder(services);
    recorder.created();
    recorder.started();

    // Fixed seed: the same demo every time.
    std::mt19937 random(20260101);
    std::uniform_real_distribution<double> unit(0, 1);
    // Days counted back from the end: the oldest one may begin before the start.
    const double day = std::min(hours, 24.0);
    const int dayCount = static_cast<int>(std::ceil(hours / day - 1e-9));
    const double firstDay = hours - dayCount * day;
    std::vector<Attack> attacks;
    for (int d = 0; d < dayCount; ++d) {
        // The last day's attacks as they always were; the others a little larger or smaller.
        const double size = 1 + 0.35 * std::sin((dayCount - 1 - d) * 2.1);
        const double from = firstDay + d * day;
        attacks.push_back({from + day * attackAt[0], 4, std::llround(450 * size), 0.35});
        attacks.push_back({from + day * attackAt[1], 6, std::llround(820 * size), 0.55});
        attacks.push_back({from + day * attackAt[2], 2.5, std::llround(310 * size), 0.25});
    }
    // Where in its day an hour of the history is.
    const auto intoDay = [&](double h) { return std::fmod(h - firstDay, day); };

    std::int64_t blacklisted = 12'480, whitelisted = 306, global = 8'904'112, globalWhite = 310'877;
    std::int64_t samples = 0;
    double pendingIps = 0;
    std::optional<storage::SqliteHistoryStore::Batch> batch;
    batch.emplace(store);
    for (system_clock::time_point t = start; t <= end; t += seconds(5)) {
        const double h = duration<double, std::ratio<3600>>(t - start).count();
        const double d = intoDay(h);
        if ((d >= day * closedAt && d < day * closedAt + 0.75)
            || (d >= day * failedAt && d < day * failedAt + 15.0 / 3600))
            continue;

        // Players follow the time of day (fewest around 05:00 UTC), minus those an attack drove off.
        const double hourOfDay = duration<double, std::ratio<3600>>(t - floor<days>(t)).count();
        double players = 70 + 48 * std::sin((hourOfDay - 11) / 24 * 2 * std::numbers::pi) + 4 * (unit(random) - 0.5);
        std::int64_t arriving = unit(random) < 1.0 / 90 ? 1 + std::int64_t(unit(random) * 3) : 0;
        for (const Attack& a : attacks) {
            const double into = (h - a.startHour) * 3600;
            if (into < -5 || into > a.minutes * 60 + 600)
                continue;
            pendingIps += a.total * arrivalShare(into, a.minutes * 60);
            // Players leave while it lasts and come back over ten minutes after it.
            const double length = a.minutes * 60;
            if (into > 0 && into < length + 600) {
                const double worst = into < length ? into / length : 1 - (into - length) / 600;
                players *= 1 - a.dip * std::clamp(worst, 0.0, 1.0);
            }
        }
        arriving += std::int64_t(pendingIps);
        pendingIps -= std::floor(pendingIps);
        blacklisted += arriving;
        global += arriving + std::int64_t(unit(random) * 4);
        if (unit(random) < 1.0 / 400)
            ++whitelisted;
        if (unit(random) < 1.0 / 200)
            ++globalWhite;
        // The server restarts once a day: four minutes offline.
        const bool online = !(d >= day * restartAt && d < day * restartAt + 4.0 / 60);

        RefreshResult r;
        r.startedAt = t;
        r.completedAt = t + milliseconds(40 + std::int64_t(unit(random) * 260));
        r.address = server;
        r.online = online;
        if (online) {
            r.serverInfo.Version = u"Velocity 3.3.0";
            r.serverInfo.OnlinePlayers = text(std::max<std::int64_t>(0, std::llround(players)));
            r.serverInfo.MaxPlayers = u"500";
        }
        r.stats.ServBlacklistedIps = text(blacklisted);
        r.stats.ServWhitelistedIps = text(whitelisted);
        r.stats.ServLicenceCode = u"DEMO-0001";
        r.stats.GlobalBlacklistedIps = text(global);
        r.stats.GlobalWhitelistedIps = text(globalWhite);
        r.stats.ServersUsingBrimwall = text(h < hours * 0.7 ? 58 : 59);
        r.stats.TopBlacklistSize = text(std::max<std::int64_t>(1'204'377, blacklisted));
        r.stats.TopWhitelistSize = u"77012";
        clock.now = r.completedAt;
        recorder.refreshCompleted(r);
        ++samples;
    }
    batch.reset();
    recorder.shutdown();

    if (log.lines > 0) {
        std::fprintf(stderr, "brimwall-seed-history: the history store reported problems (above)\n");
        return 1;
    }
    const auto found = store.attacks(server, 10'000);
    std::printf("brimwall-seed-history: wrote demo data into %s: %lld samples of %s over %.0f h, ending %lld (Unix "
                "time), with %zu attacks%s\n",
        db.c_str(), static_cast<long long>(samples), address.c_str(), hours,
        static_cast<long long>(duration_cast<seconds>(end.time_since_epoch()).count()), found.size(),
        found.size() > shownAttacks ? ", the latest of them:" : ":");
    for (auto it = found.rend() - std::ptrdiff_t(std::min(found.size(), shownAttacks)); it != found.rend(); ++it) {
        const auto minutesIn
            = [&](system_clock::time_point p) { return duration<double, std::ratio<60>>(p - start).count(); };
        std::printf(
            "  at %.1f min for %.1f min: %lld IPs blocked, peak %lld/min, players %lld before, %lld at the least\n",
            minutesIn(it->start), minutesIn(it->end.value_or(it->lastSample)) - minutesIn(it->start),
            static_cast<long long>(it->blocked), static_cast<long long>(it->peakRate),
            static_cast<long long>(it->playersBefore.value_or(-1)),
            static_cast<long long>(it->playersLowest.value_or(-1)));
    }
    return 0;
}
