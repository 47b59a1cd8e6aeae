#include "device/Facilities.h"

#include <typeinfo>

namespace brimwall {

void reportError(DebugLog& log, std::exception_ptr error)
{
    std::string message;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "unknown error";
    }
    log.write(fromUtf8("Unhandled error: " + message));
}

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
