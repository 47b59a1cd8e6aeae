#pragma once
// The kept buckets of the long charts (history::keptBucketWidths), made from the
// one-minute aggregates: by the write of a sample that leaves a bucket behind or changes
// one of the past, and by the upgrade of a file that had none.
#include "sqlite/Database.h"
#include "storage/RowEnds.h"

#include <cstdint>
#include <memory>

namespace brimwall::storage {

class KeptBuckets {
public:
    KeptBuckets(sqlite::Database& db, RowEnds& ends) : db_(db), ends_(ends) {}

    // Rewrites the kept rows of the buckets of `width` in [from, to) (whole buckets) from
    // their minutes; none for a bucket that starts before the oldest minute, which pruning
    // cut into (or the history began in).
    void rewrite(std::int64_t server, std::int64_t width, std::int64_t from, std::int64_t to);

private:
    sqlite::Database& db_;
    RowEnds& ends_;
    std::unique_ptr<sqlite::Statement> drop_, add_, minutes_;
};

} // namespace brimwall::storage
