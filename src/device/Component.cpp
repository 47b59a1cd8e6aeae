/*
 * Owns a component's step runner and detached tasks and ends both in shutdown(), after which
 * detach() drops new tasks while sequences() throws.
 */
#include "device/Component.h"

#include <stdexcept>

namespace brimwall {

Component::Component(Services& services)
    : services_(services),
      runner_(services.sequences.makeRunner()),
      tasks_(std::make_unique<TaskScope>([&log = services.log](const Failure& failure) { reportError(log, failure); }))
{
}

Component::~Component() { shutdown(); }

void Component::shutdown()
{
    // Resetting a null pointer does nothing, so the destructor may repeat an earlier shutdown.
    runner_.reset();
    tasks_.reset();
}

void Component::detach(Task<void> task)
{
    if (!tasks_)
        return; // shut down: the task is destroyed where it waits
    tasks_->detach(std::move(task));
}

SequenceRunner& Component::sequences()
{
    if (!runner_)
        throw std::logic_error("the component has been shut down");
    return *runner_;
}

} // namespace brimwall
