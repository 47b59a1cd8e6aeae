/*
 * Runs queued read jobs one at a time on a worker thread. The queue and the stop flag are shared
 * under one mutex, while the reader is touched only by the worker, so queries run without the
 * lock. A job whose file cannot be opened still yields a result, carrying the error.
 */
#include "storage/ReadThread.h"

#include "sqlite/Database.h"

#include <pthread.h>

#include <utility>

namespace brimwall::storage {

ReadThread::ReadThread(std::string path, ChangeLog& changes, std::function<void(ReadResult)> done)
    : path_(std::move(path)), changes_(changes), done_(std::move(done))
{
    thread_ = std::thread([this] { run(); });
    pthread_setname_np(thread_.native_handle(), "history-read");
}

ReadThread::~ReadThread()
{
    {
        // Set under the mutex, or the worker could miss the wake between its check and its sleep.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void ReadThread::submit(ReadJob job)
{
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void ReadThread::run()
{
    for (;;) {
        ReadJob job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Tested before the queue, so stopping wins over waiting jobs.
            if (stopping_)
                break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        ReadResult result;
        if (!reader_ || reader_->generation() != job.generation) {
            // A failed open leaves this null, so the next job tries again.
            reader_.reset();
            try {
                reader_ = std::make_unique<QueryReader>(path_, job.generation);
            } catch (const std::exception& e) {
                result.id = job.id;
                result.generation = job.generation;
                result.error = e.what();
                const auto* sqliteError = dynamic_cast<const sqlite::Error*>(&e);
                result.corrupt = sqliteError && sqliteError->isCorruption();
            }
        }
        if (reader_)
            result = reader_->run(job, changes_);
        done_(std::move(result));
    }
    reader_.reset();
}

} // namespace brimwall::storage
