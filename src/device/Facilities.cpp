/*
 * Logs escaped errors as one line; an exception becomes a Failure first, sharing its wording.
 */
#include "device/Facilities.h"

namespace brimwall {

void reportError(DebugLog& log, std::exception_ptr error) { reportError(log, Failure::fromException(error)); }

void reportError(DebugLog& log, const Failure& failure) { log.write(fromUtf8("Unhandled error: " + failure.message)); }

} // namespace brimwall
