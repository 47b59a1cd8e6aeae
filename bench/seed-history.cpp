// Seeds the app's history with what a returning operator has on disk after watching one
// server for a while: a sample every 5 s for --days days up to now, an attack every few
// hours, written through the app's own store, so that its upkeep (the one-minute
// aggregates, the pruning of raw samples) leaves the file as the app would. The file is
// the app's: AppDataLocation of the organisation and application "Brimwall".
//
//   brimwall-history-seed --address IP:PORT [--days 30]
#include "device/Facilities.h"
#include "device/HistoryStore.h"
#include "storage/SqliteHistoryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace std::chrono;
using brimwall::HistoryTime;

class StderrLog : public brimwall::DebugLog {
public:
    void write(const brimwall::OptText& line) override
    {
        std::fprintf(stderr, "%s\n", line ? QString::fromStdU16String(*line).toUtf8().constData() : "Null");
    }
};

// The store reads the clock only to name a damaged file it moves aside.
class SystemClock : public brimwall::Clock {
public:
    system_clock::time_point nowUtc() const override { return system_clock::now(); }
};

void usage()
{
    std::fputs("usage: brimwall-history-seed --address IP:PORT [--days N]\n", stderr);
    std::exit(2);
}

} // namespace

int main(int argc, char* argv[])
{
    std::string address;
    int days = 30;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--address") == 0 && i + 1 < argc)
            address = argv[++i];
        else if (std::strcmp(argv[i], "--days") == 0 && i + 1 < argc)
            days = std::atoi(argv[++i]);
        else
            usage();
    }
    if (address.empty() || days < 1 || days > 366)
        usage();

    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brimwall"));
    QCoreApplication::setApplicationName(QStringLiteral("Brimwall"));
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    const QString file = dir + QStringLiteral("/history.sqlite");

    StderrLog log;
    SystemClock clock;
    brimwall::storage::SqliteHistoryStore store(QFile::encodeName(file).toStdString(), log, clock);
    const brimwall::Text key = brimwall::fromUtf8(address);

    const auto period = brimwall::history::samplePeriod;
    const HistoryTime end = floor<seconds>(system_clock::now());
    const HistoryTime begin = end - days * 24h;
    // An attack of 10 minutes every 7 hours: 40 new blacklisted IPs a sample, a third of
    // the players gone; otherwise one new blacklisted IP every 20 s, one whitelisted an hour.
    const seconds attackEvery = 7h, attackLength = 10min;
    std::int64_t blacklisted = 1284, whitelisted = 37, global = 250'000;
    brimwall::AttackRecord attack;
    bool inAttack = false;
    long long written = 0, failed = 0;
    for (HistoryTime t = begin; t <= end; t += period) {
        const auto intoCycle = (t - begin) % attackEvery;
        const bool attacking = intoCycle >= attackEvery - attackLength;
        const std::int64_t grown = attacking ? 40 : ((t - begin) % 20s == 0s ? 1 : 0);
        blacklisted += grown;
        global += grown * 3;
        if ((t - begin) % 1h == 0s)
            ++whitelisted;
        brimwall::HistorySample s;
        s.time = t;
        s.online = true;
        s.playersOnline = attacking ? 28 : 42;
        s.playersMax = 50;
        s.blacklisted = blacklisted;
        s.whitelisted = whitelisted;
        s.globalBlacklisted = global;
        s.globalWhitelisted = 9'000;
        s.serversUsing = 312;
        s.topBlacklistSize = 98'000;
        s.topWhitelistSize = 4'100;
        (store.recordSample(key, s) ? written : failed) += 1;

        if (attacking && !inAttack) {
            attack = {};
            attack.start = t;
            attack.playersBefore = 42;
            attack.playersLowest = 28;
            inAttack = true;
        }
        if (inAttack) {
            attack.lastSample = t;
            if (grown > 0)
                attack.lastGrowth = t;
            attack.blocked += grown;
            attack.peakRate = 40 * 60 / period.count();
            if (!attacking) {
                attack.end = t;
                inAttack = false;
            }
            if (!attacking || attack.id == 0)
                store.saveAttack(key, attack);
        }
    }
    if (inAttack)
        store.saveAttack(key, attack);
    std::printf("%lld samples written to %s (%lld failed)\n", written, QFile::encodeName(file).constData(), failed);
    return failed == 0 ? 0 : 1;
}
