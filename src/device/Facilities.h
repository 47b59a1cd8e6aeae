#pragma once
// The narrow interfaces through which the logic reaches the device: settings store,
// HTTP client, scene loader, debug log, UTC clock (with the device's time zone and its
// monotonic clock), timed step sequences, the history store, notifications, and the
// phone's own network and sleep.
#include "device/Connectivity.h"
#include "device/HistoryStore.h"
#include "device/Notifier.h"
#include "device/SleepWatch.h"
#include "tasks/Failure.h"
#include "tasks/Future.h"
#include "text/Text.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace brimwall {

// Key-value texts kept across runs; the app never asks for an explicit save.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual bool hasKey(std::string_view key) const = 0;
    // The empty text for a missing key.
    virtual Text get(std::string_view key) const = 0;
    virtual void set(std::string_view key, TextView value) = 0;
    // Afterwards hasKey() is false; removing a missing key does nothing.
    virtual void remove(std::string_view key) = 0;
};

// Settings that last as long as the object: for the tools that run the app's logic
// without the app's own settings file.
class MemorySettingsStore : public SettingsStore {
public:
    bool hasKey(std::string_view key) const override { return values.count(std::string(key)) > 0; }
    Text get(std::string_view key) const override
    {
        const auto it = values.find(std::string(key));
        return it == values.end() ? Text() : it->second;
    }
    void set(std::string_view key, TextView value) override { values[std::string(key)] = Text(value); }
    void remove(std::string_view key) override { values.erase(std::string(key)); }
    std::map<std::string, Text> values;
};

// A request body that is already encoded, sent whole with its length stated.
struct RequestBody {
    std::string contentType;
    std::string bytes;
};

// Completion gives the reply body as text, decoded by the charset the reply names or
// else as UTF-8, whatever the HTTP status; the empty text when no reply arrives.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual Future<Text> get(std::string url) = 0;
    virtual Future<Text> post(std::string url, RequestBody body) = 0;
};

// Loads a scene by name, asynchronously; the current screen keeps running until the
// new one is ready and replaces it.
class SceneLoader {
public:
    virtual ~SceneLoader() = default;
    virtual void loadScene(std::string_view name) = 0;
};

// Plain lines without levels. An absent value is written as "Null".
class DebugLog {
public:
    virtual ~DebugLog() = default;
    virtual void write(const OptText& line) = 0;
    void write(const Text& line) { write(OptText(line)); }
    void write(TextView line) { write(OptText(Text(line))); }
    void write(const char16_t* line) { write(OptText(Text(line))); }
};

// Writes an error that escaped an operation nobody awaits, or the failure it ended with.
void reportError(DebugLog& log, std::exception_ptr error);
void reportError(DebugLog& log, const Failure& failure);

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::system_clock::time_point nowUtc() const = 0;
    // The device's time zone by its IANA name ("Europe/Paris"), for the times a person
    // reads; what the logic keeps and compares stays UTC.
    virtual std::string localZone() const { return "Etc/UTC"; }
    // The device's monotonic clock, which stands still while the device sleeps: where the
    // UTC clock moved on far more than this one, the device slept in between.
    virtual std::chrono::steady_clock::time_point monotonicNow() const = 0;
};

// For command-line tools that run the app's logic: its log lines go to standard error,
// counted, and its clock is the one the tool moves.
class StderrLog : public DebugLog {
public:
    explicit StderrLog(const char* prefix = "") : prefix_(prefix) {}
    using DebugLog::write;
    void write(const OptText& line) override
    {
        std::fprintf(stderr, "%s%s\n", prefix_, toUtf8(line.value_or(u"Null")).c_str());
        ++lines;
    }
    int lines = 0;

private:
    const char* prefix_;
};

class SteppedClock : public Clock {
public:
    std::chrono::system_clock::time_point nowUtc() const override { return now; }
    // Moves with the tool's clock: a tool's device never sleeps.
    std::chrono::steady_clock::time_point monotonicNow() const override
    {
        return std::chrono::steady_clock::time_point(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(now.time_since_epoch()));
    }
    std::chrono::system_clock::time_point now;
};

// A timed step sequence: each step returns a wait in seconds before the next one.
class StepSequence {
public:
    virtual ~StepSequence() = default;
    // Runs the next step; false when the sequence has finished.
    virtual bool moveNext() = 0;
    // The wait that the last step handed over, in seconds of game time.
    virtual double currentWait() const = 0;
    // Sequences cannot be restarted.
    virtual void reset() { throw std::logic_error("NotSupported: restarting this step sequence is not supported"); }
};

// Runs step sequences for one component; they end with it. An error in a step ends
// that sequence and goes to the error reporting.
class SequenceRunner {
public:
    virtual ~SequenceRunner() = default;
    // The first step runs within this call.
    virtual void start(std::unique_ptr<StepSequence> sequence) = 0;
};

class SequenceRunnerFactory {
public:
    virtual ~SequenceRunnerFactory() = default;
    virtual std::unique_ptr<SequenceRunner> makeRunner() = 0;
    // The time the waits count, in seconds from any start: the device's monotonic clock
    // (a test's virtual time): a step runs when this has passed its due time.
    virtual double seconds() const = 0;
};

// Everything a component may use, handed to it at creation.
struct Services {
    SettingsStore& store;
    HttpClient& http;
    SceneLoader& scenes;
    DebugLog& log;
    Clock& clock;
    SequenceRunnerFactory& sequences;
    // The on-device history of samples and attacks (HistoryStore.h).
    HistoryStore& history;
    // Last and defaulted, so that a platform without them need not name them.
    Notifier& notifier = Notifier::none();
    Connectivity& connectivity = Connectivity::none();
    SleepWatch& sleep = SleepWatch::none();
};

} // namespace brimwall
