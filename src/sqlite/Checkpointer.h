#pragma once
// Checkpoints a database's write-ahead log on a thread of its own, so that the thread that
// writes never waits for one (copying the log into the file and syncing it can take tens
// of milliseconds). It turns the writing connection's automatic checkpoints off; after
// each commit that leaves at least `pages` pages in the log, it wakes its thread, which
// runs a PASSIVE checkpoint from a connection of its own: that copies what no reader
// still needs and never waits for a lock. The writer starts the log over at its first
// transaction after all of it was copied. Writes that come back to back never leave it
// that moment: when the log reaches `catchUpFactor` times `pages`, the writer waits for
// the checkpoint under way and copies what is left itself (little: most of it was), so
// that the log starts over and never grows past that (plus a transaction). At a pace of
// a commit every few seconds that never happens. Destroying it waits for a checkpoint
// under way.
#include "sqlite/Database.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace brimwall::sqlite {

class Checkpointer {
public:
    // `writer` is in write-ahead log mode, on the file at `path`, outlives this and has a
    // busy timeout: a checkpoint that reads the log's header while a commit rewrites it
    // takes the log's write lock a moment to read it again, and a writer that cannot wait
    // would fail its next transaction with SQLITE_BUSY. Throws sqlite::Error when the
    // writer has none or the second connection cannot be opened; the writer then keeps
    // its automatic checkpoints.
    Checkpointer(Database& writer, const std::string& path, int pages);
    static constexpr int catchUpFactor = 2;
    ~Checkpointer();
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    struct Figures {
        std::uint64_t checkpoints = 0;
        // Those the writer made to catch up.
        std::uint64_t caughtUp = 0;
        // Of the last one: the pages in the log, and how many of them are in the file.
        int logPages = 0;
        int copiedPages = 0;
    };
    Figures figures() const;
    // Why the last checkpoint failed, once; none if it did not. A busy log is no failure.
    std::optional<std::string> takeFailure();

private:
    static int committed(void* self, ::sqlite3* db, const char* name, int pages);
    void run();

    Database& writer_;
    Database own_;
    const int pages_;
    // The log's size at the last wake-up; the writer's alone.
    int wokenAt_ = 0;
    // Held by whichever thread checkpoints.
    std::mutex checkpointing_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool due_ = false;
    bool stopping_ = false;
    Figures figures_;
    std::optional<std::string> failure_;
    std::thread thread_;
};

} // namespace brimwall::sqlite
