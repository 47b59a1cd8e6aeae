// Gaps are decided as a sample is written, from what each metric had last (kept in memory,
// read back once per server as far as the gap rules look) and from the phone's latest gap,
// and stored as bits with the rows, so that reads never compare neighbouring rows.
#include "storage/HistoryWriter.h"

#include "storage/BucketMath.h"
#include "storage/HistorySchema.h"
#include "storage/Prepared.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace brimwall::storage {

namespace {

using namespace std::chrono;
using schema::columns;
using schema::metrics;

// What one round of upkeep may do at most, so that catching up after a long pause is
// spread over several rounds instead of one stall.
constexpr std::int64_t rawPruneSpanMs = 6 * 60 * minuteMs;
// Minute rows stand at whole minutes, so this is at most 1440 rows per server in a round.
constexpr std::int64_t minutePruneSpanMs = 24 * 60 * minuteMs;

// In milliseconds, as the times in the tables are, so that differences of times compare with them
// directly.
const std::int64_t rawGapMs = duration_cast<milliseconds>(history::sampleGap).count();
const std::int64_t minuteGapMs = duration_cast<milliseconds>(history::minuteGap).count();

// The address's code units, little-endian: the key compares exactly what was stored.
std::string addressKey(TextView address)
{
    // Two bytes per unit, the low one first: "A" (0x0041) becomes 41 00. Nothing is folded or
    // trimmed, so addresses that differ only in case are different servers.
    std::string key;
    key.reserve(address.size() * 2);
    for (char16_t unit : address) {
        key.push_back(static_cast<char>(unit & 0xff));
        key.push_back(static_cast<char>(unit >> 8));
    }
    return key;
}

// The minute's row takes each sample as it is written: min, max and the latest value.
std::string minuteUpsertSql()
{
    std::string names, values, updates;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string c(columns[i]);
        // The first three parameters are server, minute and gap bits, so metric i is ?4 + i. The
        // same parameter serves as min, max and last, because a minute's first sample is all
        // three.
        const std::string p = "?" + std::to_string(4 + i);
        names += ", " + c + "_min, " + c + "_max, " + c + "_last";
        values += ", " + p + ", " + p + ", " + p;
        // SQLite's min() and max() of two values give NULL if either is NULL, so coalesce falls
        // back to the one that is there. With nothing stored and a new 5, min(NULL, 5) is NULL and
        // the result is 5; with 3 stored and no new value it stays 3.
        updates += ", " + c + "_min = coalesce(min(" + c + "_min, excluded." + c + "_min), " + c + "_min, excluded." + c
            + "_min)";
        updates += ", " + c + "_max = coalesce(max(" + c + "_max, excluded." + c + "_max), " + c + "_max, excluded." + c
            + "_max)";
        // A sample without the figure leaves the last known value of the minute in place.
        updates += ", " + c + "_last = coalesce(excluded." + c + "_last, " + c + "_last)";
    }
    // In the update a bare name is the stored row and `excluded` the new one. Gap bits are only
    // ever added, so a break found by one sample of the minute outlasts the later ones.
    return "INSERT INTO minutes (server, t, samples, gaps" + names + ") VALUES (?1, ?2, 1, ?3" + values
        + ") ON CONFLICT (server, t) DO UPDATE SET samples = samples + 1, gaps = gaps | excluded.gaps" + updates;
}

} // namespace

HistoryWriter::HistoryWriter(sqlite::Database& db, Changes& changes)
    : db_(db), changes_(changes), ends_(db), kept_(db, ends_)
{
}

std::optional<std::int64_t> HistoryWriter::serverId(TextView address, bool create)
{
    const ServerState* state = server(address, create);
    return state ? std::optional<std::int64_t>(state->id) : std::nullopt;
}

// Looks in memory first, then in the file, and adds the server only if `create` is set. Null is
// returned only without `create`; the callers that pass true rely on that and dereference at once.
HistoryWriter::ServerState* HistoryWriter::server(TextView address, bool create)
{
    const Text key(address);
    if (auto it = servers_.find(key); it != servers_.end())
        return &it->second;
    const std::string blob = addressKey(address);
    std::optional<std::int64_t> id;
    {
        auto& find = prepared(db_, findServer_, "SELECT id FROM servers WHERE address = ?1");
        sqlite::Statement::Guard guard{find};
        find.bindBlob(1, blob.data(), blob.size());
        if (find.step())
            id = find.integer(0);
    }
    if (!id) {
        // Nothing is remembered of an unknown address, so a later call looks in the file again.
        if (!create)
            return nullptr;
        auto& add = prepared(db_, addServer_, "INSERT INTO servers (address) VALUES (?1)");
        sqlite::Statement::Guard guard{add};
        add.bindBlob(1, blob.data(), blob.size()).run();
        // Must follow the insert directly, before another insert on this connection changes the
        // value.
        id = db_.lastInsertRowId();
    }
    ServerState& state = servers_[key];
    state.id = *id;
    return &state;
}

// Where each metric last had a value before `now`, as far back as the gap rules look.
void HistoryWriter::prime(ServerState& state, std::int64_t now)
{
    {
        // Oldest first, so that for each metric the latest value overwrites the earlier ones.
        auto& raw = prepared(db_, recentRaw_, [] {
            return "SELECT t, " + schema::columnList()
                + " FROM samples WHERE server = ?1 AND t >= ?2 AND t <= ?3 ORDER BY t";
        });
        sqlite::Statement::Guard guard{raw};
        // A value further back than the gap rule is not needed: record() treats an unset time just
        // like one that is too old, as a gap.
        raw.bind(1, state.id).bind(2, now - rawGapMs).bind(3, now);
        while (raw.step())
            for (std::size_t i = 0; i < columns.size(); ++i)
                if (!raw.isNull(static_cast<int>(1 + i)))
                    state.lastValueAt[i] = raw.integer(0);
    }
    auto& minutes = prepared(db_, recentMinutes_, [] {
        return "SELECT t, " + schema::columnList("_last")
            + " FROM minutes WHERE server = ?1 AND t >= ?2 AND t <= ?3 ORDER BY t";
    });
    sqlite::Statement::Guard guard{minutes};
    // The same for the minutes, whose rule is longer to look back by and counts from the start of
    // the minute.
    minutes.bind(1, state.id).bind(2, floorMinute(now) - minuteGapMs).bind(3, floorMinute(now));
    while (minutes.step())
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (!minutes.isNull(static_cast<int>(1 + i)))
                state.lastValueMinute[i] = minutes.integer(0);
    state.newestMinute = ends_.newestMinute(state.id);
    // Only the gap that ended last matters, as record() asks whether a gap lies between the latest
    // sample and the new one.
    auto& gap = prepared(
        db_, latestPhoneGap_, "SELECT started, ended FROM phone_gaps WHERE server = ?1 ORDER BY ended DESC LIMIT 1");
    sqlite::Statement::Guard gapGuard{gap};
    gap.bind(1, state.id);
    if (gap.step())
        state.phoneGap = std::make_pair(gap.integer(0), gap.integer(1));
    // max() over no rows still gives one row, holding NULL, which leaves lastSample unset.
    auto& latest = prepared(db_, latestSample_, "SELECT max(t) FROM samples WHERE server = ?1 AND t <= ?2");
    sqlite::Statement::Guard latestGuard{latest};
    latest.bind(1, state.id).bind(2, now);
    if (latest.step())
        state.lastSample = latest.optInteger(0);
    // Set last, so that a read that throws on the way leaves the server to be primed again.
    state.primed = true;
}

void HistoryWriter::record(TextView address, const HistorySample& sample)
{
    const std::int64_t now = toMs(sample.time);
    const std::int64_t minute = floorMinute(now);
    // Takes the write lock at the start rather than at the first insert, so a busy file shows
    // before any work is done.
    sqlite::Transaction transaction(db_, sqlite::Transaction::Kind::immediate);
    ServerState& state = *server(address, true);
    // Up to now - 1 only: a sample already stored at exactly `now` is about to be replaced and
    // must not count as the one before.
    if (!state.primed)
        prime(state, now - 1);
    // Before anything changes: a failure half-way leaves nothing remembered wrong.
    changes_.changedFrom(state.id, now);

    // The first sample after a gap of the phone's: nothing before it joins it, in the
    // minutes only where the gap spans a whole minute without samples.
    const bool afterPhoneGap = state.phoneGap && state.phoneGap->second <= now
        && (!state.lastSample || *state.lastSample < state.phoneGap->second);
    // From the first whole minute in the gap: 12:00:20 to 12:01:50 has none, as 12:01 + 1 min is
    // past its end, and the minutes stay joined. To 12:02:10 it covers 12:01 whole, and they
    // break.
    const bool minuteAfterPhoneGap
        = afterPhoneGap && ceilTo(state.phoneGap->first, minuteMs) + minuteMs <= state.phoneGap->second;
    std::int64_t rawGaps = 0;
    std::int64_t minuteGaps = 0;
    for (std::size_t i = 0; i < metrics.size(); ++i) {
        // A metric without a value gets no bit. Its last time is not moved either, so the break is
        // found when it next has a value.
        if (!sample.value(metrics[i]))
            continue;
        if (afterPhoneGap)
            rawGaps |= std::int64_t(1) << i;
        if (minuteAfterPhoneGap)
            minuteGaps |= std::int64_t(1) << i;
        const auto& at = state.lastValueAt[i];
        // A distance of exactly the rule still joins. If the clock went back the difference is
        // negative, which is no gap.
        if (!at || now - *at > rawGapMs)
            rawGaps |= std::int64_t(1) << i;
        const auto& inMinute = state.lastValueMinute[i];
        // A second value within the same minute never makes a gap; otherwise this is the raw rule,
        // on minute starts.
        if (inMinute != minute && (!inMinute || minute - *inMinute > minuteGapMs))
            minuteGaps |= std::int64_t(1) << i;
    }

    // A second sample of the same millisecond replaces the first, as (server, t) is the key.
    auto& insert = prepared(db_, insertSample_, [] {
        return "INSERT OR REPLACE INTO samples (server, t, gaps, " + schema::columnList() + ") VALUES (?1, ?2, ?3, "
            + schema::placeholders(4, 10) + ")";
    });
    {
        sqlite::Statement::Guard guard{insert};
        insert.bind(1, state.id).bind(2, now).bind(3, rawGaps);
        // Binds by position: schema::metrics and schema::columns have the same order, so ?4 + i is
        // the column of metric i.
        for (std::size_t i = 0; i < metrics.size(); ++i)
            insert.bind(static_cast<int>(4 + i), sample.value(metrics[i]));
        insert.run();
    }
    auto& upsert = prepared(db_, upsertMinute_, minuteUpsertSql);
    {
        sqlite::Statement::Guard guard{upsert};
        upsert.bind(1, state.id).bind(2, minute).bind(3, minuteGaps);
        for (std::size_t i = 0; i < metrics.size(); ++i)
            upsert.bind(static_cast<int>(4 + i), sample.value(metrics[i]));
        upsert.run();
    }
    // The bucket the newest minute leaves behind is kept; so is again one of the past
    // that this minute changed (the clock went back).
    if (state.newestMinute) {
        // state.newestMinute is still the one before this sample, as it moves only after the
        // commit. The minute's row must already be written, since a bucket of the past is made
        // anew from its minutes.
        for (const std::int64_t width : schema::keptWidths) {
            const std::int64_t newest = floorTo(*state.newestMinute, width), here = floorTo(minute, width);
            if (here != newest) {
                // For a width of an hour, going from 12:59 to 13:00 rewrites 12:00 to 13:00, the
                // bucket left behind. With the newest at 13:05 and a sample at 12:30, it is again
                // the 12:00 bucket. After a leap over several hours one rewrite is enough, as
                // those between have no minutes.
                const std::int64_t kept = std::min(here, newest);
                kept_.rewrite(state.id, width, kept, kept + width);
            }
        }
    }
    transaction.commit();
    // What is remembered moves only once the file has the sample; if something above throws, it
    // still matches the rolled-back rows.
    for (std::size_t i = 0; i < metrics.size(); ++i) {
        if (!sample.value(metrics[i]))
            continue;
        // Never moves backwards: a sample written after the clock went back does not hide the
        // later value already known.
        state.lastValueAt[i] = std::max(now, state.lastValueAt[i].value_or(now));
        state.lastValueMinute[i] = std::max(minute, state.lastValueMinute[i].value_or(minute));
    }
    state.newestMinute = std::max(minute, state.newestMinute.value_or(minute));
    state.lastSample = std::max(now, state.lastSample.value_or(now));
}

bool HistoryWriter::upkeepDue(std::int64_t now)
{
    // A clock set back makes upkeep due at once instead of holding it off until the old time is
    // reached. With the last at 100000, 130000 is too early, while 160000 and 90000 are both due.
    if (lastUpkeepMs_ && now - *lastUpkeepMs_ < minuteMs && now >= *lastUpkeepMs_)
        return false;
    // Noted when the round is granted, so one that fails is tried again after a minute, not at
    // every call.
    lastUpkeepMs_ = now;
    return true;
}

void HistoryWriter::prune(std::int64_t now)
{
    sqlite::Transaction transaction(db_, sqlite::Transaction::Kind::immediate);
    // Listed in full first, so that the query is over before the deletes start.
    std::vector<std::int64_t> servers;
    {
        auto& list = prepared(db_, listServers_, "SELECT id FROM servers");
        sqlite::Statement::Guard guard{list};
        while (list.step())
            servers.push_back(list.integer(0));
    }
    const std::int64_t rawLimit = now - duration_cast<milliseconds>(history::rawRetention).count();
    const std::int64_t oldLimit = now - duration_cast<milliseconds>(history::aggregateRetention).count();
    // Per server: what is left of each kind after it, where it took something.
    std::vector<std::pair<std::int64_t, std::optional<std::int64_t>>> rawLeft, minutesLeft;
    for (std::int64_t id : servers) {
        // Takes rows past the limit, but no more than the span from the server's oldest one. With
        // 20 hours of steady samples overdue, the four rounds take 6, 6, 6 and 2 hours.
        auto& raw = prepared(db_, pruneRaw_,
            "DELETE FROM samples WHERE server = ?1 AND t < ?2"
            " AND t < (SELECT min(t) FROM samples WHERE server = ?1) + ?3");
        {
            sqlite::Statement::Guard guard{raw};
            raw.bind(1, id).bind(2, rawLimit).bind(3, rawPruneSpanMs).run();
        }
        // changes() tells of the latest delete, so it is read before the next statement runs.
        if (db_.changes() > 0)
            rawLeft.emplace_back(id, ends_.oldest(id, true));
        auto& minutes = prepared(db_, pruneMinutes_,
            "DELETE FROM minutes WHERE server = ?1 AND t < ?2"
            " AND t < (SELECT min(t) FROM minutes WHERE server = ?1) + ?3");
        {
            sqlite::Statement::Guard guard{minutes};
            minutes.bind(1, id).bind(2, oldLimit).bind(3, minutePruneSpanMs).run();
        }
        if (db_.changes() > 0) {
            const auto left = ends_.oldest(id, false);
            minutesLeft.emplace_back(id, left);
            // The kept buckets that lost minutes go with them.
            for (const std::int64_t width : schema::keptWidths) {
                auto& buckets
                    = prepared(db_, pruneBuckets_, "DELETE FROM buckets WHERE server = ?1 AND width = ?2 AND b < ?3");
                sqlite::Statement::Guard guard{buckets};
                buckets.bind(1, id).bind(2, width);
                // Rounds up, so the bucket that was cut into goes too: with the oldest minute left
                // at 150 and a width of 60, -floorDiv(-150, 60) is 3, and bucket 2 (120 to 179) is
                // deleted. At 120 it is 2 and that bucket stays whole. With no minutes left, all
                // buckets go.
                buckets.bind(3, left ? -floorDiv(-*left, width) : std::numeric_limits<std::int64_t>::max()).run();
            }
        }
        // An open attack is kept whatever its age, as its end is not known yet.
        auto& attacks = prepared(
            db_, pruneAttacks_, "DELETE FROM attacks WHERE server = ?1 AND ended IS NOT NULL AND ended < ?2");
        {
            sqlite::Statement::Guard guard{attacks};
            attacks.bind(1, id).bind(2, oldLimit).run();
        }
        auto& gaps = prepared(db_, prunePhoneGaps_, "DELETE FROM phone_gaps WHERE server = ?1 AND ended < ?2");
        sqlite::Statement::Guard guard{gaps};
        gaps.bind(1, id).bind(2, oldLimit).run();
    }
    // Before the commit, as for a sample: a reader of another connection may see it at once.
    for (const auto& [id, left] : rawLeft)
        changes_.prunedBefore(id, true, left);
    // An unset `left` means that the server has no rows of this kind any more.
    for (const auto& [id, left] : minutesLeft)
        changes_.prunedBefore(id, false, left);
    transaction.commit();
}

// An id of 0 marks an attack not stored yet. The first save inserts it and writes the new id into
// the caller's record, by which later saves update the same row.
void HistoryWriter::save(TextView address, AttackRecord& attack)
{
    const std::int64_t id = *serverId(address, true);
    // Shared by both statements, which is why the insert starts at ?2: ?1 is the id, which only
    // the update has.
    const auto bindFields = [&](sqlite::Statement& s) {
        s.bind(2, id).bind(3, toMs(attack.start));
        s.bind(4, attack.end ? Count(toMs(*attack.end)) : std::nullopt);
        s.bind(5, toMs(attack.lastGrowth)).bind(6, toMs(attack.lastSample));
        s.bind(7, attack.blocked).bind(8, attack.peakRate);
        s.bind(9, attack.playersBefore).bind(10, attack.playersLowest);
    };
    if (attack.id != 0) {
        auto& update = prepared(db_, updateAttack_,
            "UPDATE attacks SET started = ?3, ended = ?4, last_growth = ?5, last_sample = ?6, blocked = ?7,"
            " peak_rate = ?8, players_before = ?9, players_lowest = ?10 WHERE id = ?1 AND server = ?2");
        sqlite::Statement::Guard guard{update};
        update.bind(1, attack.id);
        bindFields(update);
        update.run();
        // SQLite counts a matched row even if its values stay the same, so anything but 1 means
        // that the row is not there.
        if (db_.changes() == 1)
            return;
        // Gone with a file that was moved aside: saved anew below.
    }
    auto& insert = prepared(db_, insertAttack_,
        "INSERT INTO attacks (server, started, ended, last_growth, last_sample, blocked, peak_rate,"
        " players_before, players_lowest) VALUES (?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    sqlite::Statement::Guard guard{insert};
    bindFields(insert);
    insert.run();
    attack.id = db_.lastInsertRowId();
}

void HistoryWriter::recordPhoneGap(TextView address, std::int64_t from, std::int64_t to)
{
    sqlite::Transaction transaction(db_, sqlite::Transaction::Kind::immediate);
    ServerState& state = *server(address, true);
    if (!state.primed)
        prime(state, to);
    // A gap that starts where one already did is the same one, seen to its end.
    auto& insert = prepared(db_, insertPhoneGap_,
        "INSERT INTO phone_gaps (server, started, ended) VALUES (?1, ?2, ?3)"
        " ON CONFLICT (server, started) DO UPDATE SET ended = max(ended, excluded.ended)");
    {
        sqlite::Statement::Guard guard{insert};
        // A gap stored as 100 to 200 and reported again as 100 to 500 becomes 100 to 500; a later
        // report of 100 to 300 does not shorten it.
        insert.bind(1, state.id).bind(2, from).bind(3, to).run();
    }
    transaction.commit();
    // After the commit, and only for a gap that ends no earlier than the one remembered, so memory
    // holds the latest gap as prime() would read it.
    if (!state.phoneGap || to >= state.phoneGap->second)
        state.phoneGap = std::make_pair(from, to);
}

} // namespace brimwall::storage
