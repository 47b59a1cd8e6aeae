// Each bucket is rewritten whole from its minutes, oldest first, in one pass over them.
#include "storage/KeptBuckets.h"

#include "storage/BucketMath.h"
#include "storage/HistorySchema.h"
#include "storage/Prepared.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace brimwall::storage {

using schema::columns;

// Deletes, then inserts, so running it twice over a range leaves the same rows. It opens no
// transaction: only one held by the caller undoes the delete if an insert throws.
void KeptBuckets::rewrite(std::int64_t server, std::int64_t width, std::int64_t from, std::int64_t to)
{
    {
        auto& drop
            = prepared(db_, drop_, "DELETE FROM buckets WHERE server = ?1 AND width = ?2 AND b >= ?3 AND b < ?4");
        sqlite::Statement::Guard guard{drop};
        // b is a bucket number, not a time: width 300000 with from 600000 and to 1200000 drops 2
        // and 3.
        drop.bind(1, server).bind(2, width).bind(3, floorDiv(from, width)).bind(4, floorDiv(to, width)).run();
    }
    const auto first = ends_.oldest(server, false);
    if (!first)
        return;
    // With width 300000 and the oldest minute at 420000, from rises to 600000: the cut bucket at
    // 300000 stays deleted. If from passes to, the query finds no rows.
    from = std::max(from, ceilTo(*first, width));
    struct Figure {
        bool has = false;
        std::int64_t min = 0, max = 0, last = 0, at = 0;
    };
    std::optional<std::int64_t> bucket;
    std::int64_t gaps = 0;
    std::array<Figure, columns.size()> figures{};
    auto& add = prepared(db_, add_, [] {
        std::string names;
        for (const char* c : columns)
            names += std::string(", ") + c + "_min, " + c + "_max, " + c + "_last, " + c + "_at";
        // Four leading columns, then four for each of ten figures; the 40 must follow the size of
        // columns.
        return "INSERT INTO buckets (server, width, b, gaps" + names + ") VALUES (" + schema::placeholders(1, 4 + 40)
            + ")";
    });
    const auto flush = [&] {
        sqlite::Statement::Guard guard{add};
        add.bind(1, server).bind(2, width).bind(3, *bucket).bind(4, gaps);
        for (std::size_t i = 0; i < figures.size(); ++i) {
            if (!figures[i].has)
                continue;
            // Figure 0 takes parameters 5 to 8, figure 1 takes 9 to 12.
            const int at = static_cast<int>(5 + 4 * i);
            add.bind(at, figures[i].min).bind(at + 1, figures[i].max).bind(at + 2, figures[i].last);
            add.bind(at + 3, figures[i].at);
        }
        add.run();
    };
    auto& rows = prepared(db_, minutes_, [] {
        std::string names;
        for (const char* c : columns)
            names += std::string(", ") + c + "_min, " + c + "_max, " + c + "_last";
        return "SELECT t, gaps" + names + " FROM minutes WHERE server = ?1 AND t >= ?2 AND t < ?3 ORDER BY t";
    });
    sqlite::Statement::Guard guard{rows};
    rows.bind(1, server).bind(2, from).bind(3, to);
    while (rows.step()) {
        const std::int64_t t = rows.integer(0);
        const std::int64_t b = floorDiv(t, width);
        // The order by t keeps a bucket's minutes together, so a new number means the previous
        // bucket is complete. The empty optional differs from every number, so the first row opens
        // a bucket.
        if (bucket != b) {
            if (bucket)
                flush();
            bucket = b;
            gaps = 0;
            figures = {};
        }
        gaps |= rows.integer(1);
        for (std::size_t i = 0; i < figures.size(); ++i) {
            const int at = static_cast<int>(2 + 3 * i);
            // A minute has its last value once it has any.
            if (rows.isNull(at + 2))
                continue;
            Figure& f = figures[i];
            const std::int64_t lo = rows.integer(at), hi = rows.integer(at + 1);
            f.min = f.has ? std::min(f.min, lo) : lo;
            f.max = f.has ? std::max(f.max, hi) : hi;
            f.last = rows.integer(at + 2);
            // Minutes into the bucket: t 720000 with width 300000 is bucket 2, at 2. Later rows
            // overwrite last and at together.
            f.at = (t - b * width) / minuteMs;
            f.has = true;
        }
    }
    // No later row closes the final bucket.
    if (bucket)
        flush();
}

} // namespace brimwall::storage
