#include "sqlite/Checkpointer.h"

#include <sqlite3.h>

#include <pthread.h>

#include <utility>

namespace brimwall::sqlite {

namespace {

Database& waiting(Database& writer)
{
    Statement timeout(writer, "PRAGMA busy_timeout", false);
    if (!timeout.step() || timeout.integer(0) <= 0)
        throw Error(SQLITE_MISUSE, "the writer of a checkpointed log needs a busy timeout");
    return writer;
}

} // namespace

Checkpointer::Checkpointer(Database& writer, const std::string& path, int pages)
    : writer_(waiting(writer)), own_(path, readWrite | noMutex), pages_(pages)
{
    // It reads no table: no page cache and no lookaside to speak of.
    sqlite3_db_config(own_.handle(), SQLITE_DBCONFIG_LOOKASIDE, nullptr, 0, 0);
    own_.exec("PRAGMA cache_size=16");
    // A connection learns that the file has a log at its first read; until then it has
    // no log to checkpoint.
    own_.exec("PRAGMA schema_version");
    thread_ = std::thread([this] { run(); });
    pthread_setname_np(thread_.native_handle(), "history-log");
    // Replaces the hook of the automatic checkpoints.
    sqlite3_wal_hook(writer_.handle(), &Checkpointer::committed, this);
}

Checkpointer::~Checkpointer()
{
    sqlite3_wal_hook(writer_.handle(), nullptr, nullptr);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

// On the writer's thread, inside its commit: a word to the other thread, as a rule.
int Checkpointer::committed(void* self, sqlite3* db, const char*, int pages)
{
    auto* c = static_cast<Checkpointer*>(self);
    if (pages >= c->pages_ * catchUpFactor) {
        std::lock_guard checkpointing(c->checkpointing_);
        if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) == SQLITE_OK) {
            std::lock_guard lock(c->mutex_);
            ++c->figures_.caughtUp;
        }
        c->wokenAt_ = 0;
    } else if (pages < c->wokenAt_) {
        c->wokenAt_ = 0; // the log started over
    } else if (pages >= c->pages_ && pages - c->wokenAt_ >= c->pages_ / 4) {
        // Once at the threshold, and again only after as much again as a quarter of it:
        // a checkpoint for a few pages more each commit would be mostly syncing.
        c->wokenAt_ = pages;
        {
            std::lock_guard lock(c->mutex_);
            c->due_ = true;
        }
        c->wake_.notify_one();
    }
    return SQLITE_OK;
}

void Checkpointer::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return due_ || stopping_; });
        if (stopping_)
            return;
        due_ = false;
        lock.unlock();
        int log = 0, copied = 0;
        int rc = SQLITE_OK;
        std::string message;
        {
            std::lock_guard checkpointing(checkpointing_);
            rc = sqlite3_wal_checkpoint_v2(own_.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &copied);
            if (rc != SQLITE_OK)
                message = sqlite3_errmsg(own_.handle());
        }
        lock.lock();
        if (rc == SQLITE_OK) {
            ++figures_.checkpoints;
            figures_.logPages = log;
            figures_.copiedPages = copied;
        } else if ((rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED) {
            failure_ = "checkpoint (" + std::to_string(rc) + "): " + message;
        }
    }
}

Checkpointer::Figures Checkpointer::figures() const
{
    std::lock_guard lock(mutex_);
    return figures_;
}

std::optional<std::string> Checkpointer::takeFailure()
{
    std::lock_guard lock(mutex_);
    return std::exchange(failure_, std::nullopt);
}

} // namespace brimwall::sqlite
