#pragma once
// The status service's URL for a stored server address.
#include "text/Text.h"

#include <stdexcept>
#include <string>

namespace brimwall {

// The address is one path segment, percent-encoded: unreserved characters and ":" stay,
// every other UTF-8 byte becomes "%" and two upper-case hex digits, so nothing typed or
// sent back by the backend can add segments, a query or a fragment; an IP:PORT comes out
// unchanged. An address of "." or ".." alone cannot be a segment at all (URL parsers read
// it as a step up, even percent-encoded), so it raises UnusableAddressError.
std::string statusUrl(TextView address);
std::string encodeStatusPathSegment(TextView address);

class UnusableAddressError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

} // namespace brimwall
