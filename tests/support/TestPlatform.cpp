/*
 * Runs step sequences on virtual time and sets the fake clock. A started sequence takes its first
 * step at once, then waits in a queue under its due time until advance() reaches it. Runner and
 * queue share each entry, so a runner may go while its steps are queued.
 */
#include "TestPlatform.h"

namespace brimwall::testing {

void FakeClock::setUtc(int year, unsigned month, unsigned day, int hour, int minute, int second)
{
    using namespace std::chrono;
    now = sys_days(std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(day)) + hours(hour)
        + minutes(minute) + seconds(second);
}

// One started sequence; the runner that owns it marks it dead when it goes.
struct VirtualTime::Entry {
    std::unique_ptr<StepSequence> sequence;
    bool alive = true;
};

class VirtualTime::Runner : public SequenceRunner {
public:
    explicit Runner(VirtualTime& time) : time_(time) {}
    ~Runner() override
    {
        // Queued entries outlive the runner; the flag makes advance() drop them.
        for (auto& e : entries_) {
            e->alive = false;
            e->sequence.reset();
        }
    }
    void start(std::unique_ptr<StepSequence> sequence) override
    {
        auto entry = std::make_shared<Entry>();
        entry->sequence = std::move(sequence);
        entries_.push_back(entry);
        step(time_, entry);
    }

    // Runs one step and schedules the next one after the wait it returned.
    static void step(VirtualTime& time, const std::shared_ptr<Entry>& entry)
    {
        bool more = false;
        try {
            more = entry->sequence->moveNext();
        } catch (...) {
            reportError(time.log_, std::current_exception());
            more = false;
        }
        // order_ breaks ties: steps due together run in the order they were scheduled.
        if (more && entry->alive)
            time.queue_.emplace(std::make_pair(time.now_ + entry->sequence->currentWait(), time.order_++), entry);
    }

private:
    VirtualTime& time_;
    std::vector<std::shared_ptr<Entry>> entries_;
};

std::unique_ptr<SequenceRunner> VirtualTime::makeRunner() { return std::make_unique<Runner>(*this); }

void VirtualTime::advance(double seconds)
{
    const double until = now_ + seconds;
    // The tolerance absorbs rounding: waits of 0.1 and 0.2 sum to just over 0.3, yet run at 0.3.
    while (!queue_.empty() && queue_.begin()->first.first <= until + 1e-9) {
        auto node = queue_.extract(queue_.begin());
        // After stall() a step may be late: due at 1 with time at 5, it runs at 5.
        now_ = std::max(now_, node.key().first);
        if (node.mapped()->alive)
            Runner::step(*this, node.mapped());
    }
    now_ = until;
}

std::size_t VirtualTime::scheduled() const
{
    std::size_t n = 0;
    // Entries of ended runners stay queued until due, and add 0.
    for (auto& [key, entry] : queue_)
        n += entry->alive;
    return n;
}

} // namespace brimwall::testing
