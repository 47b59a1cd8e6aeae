#include "device/Facilities.h"

namespace brimwall {

void reportError(DebugLog& log, std::exception_ptr error) { reportError(log, Failure::fromException(error)); }

void reportError(DebugLog& log, const Failure& failure) { log.write(fromUtf8("Unhandled error: " + failure.message)); }

namespace {

class NoNotifier : public Notifier {
public:
    void notify(const Text&, const Text&, std::string_view) override {}
};

} // namespace

Notifier& Notifier::none()
{
    static NoNotifier instance;
    return instance;
}

} // namespace brimwall
