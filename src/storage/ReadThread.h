#pragma once
// The thread on which the store answers read(): jobs in the order given, each on the
// thread's own connection to the file (made again for a job of another generation of the
// file), each result handed to `done` on this thread. Destroying it waits for the job
// under way, drops those not begun and closes the connection on the thread.
#include "storage/HistoryQueries.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace brimwall::storage {

class ChangeLog;

class ReadThread {
public:
    // `changes` outlives it; `done` is called on the thread.
    ReadThread(std::string path, ChangeLog& changes, std::function<void(ReadResult)> done);
    ~ReadThread();
    ReadThread(const ReadThread&) = delete;
    ReadThread& operator=(const ReadThread&) = delete;

    void submit(ReadJob job);

private:
    void run();

    const std::string path_;
    ChangeLog& changes_;
    const std::function<void(ReadResult)> done_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<ReadJob> jobs_;
    bool stopping_ = false;
    // The thread's alone.
    std::unique_ptr<QueryReader> reader_;
    std::thread thread_;
};

} // namespace brimwall::storage
