/*
 * Builds the status URL by escaping the address byte by byte and placing it between the fixed base
 * and "/full/json".
 */
#include "protocol/StatusUrl.h"

#include "protocol/Endpoints.h"

namespace brimwall {

namespace {

bool isUnreservedOrColon(unsigned char b)
{
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '.'
        || b == '_' || b == '~' || b == ':';
}

void appendEscaped(std::string& out, unsigned char b)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    // High half first: the byte 0x2F, a slash, becomes "%2F".
    out.push_back('%');
    out.push_back(hex[b >> 4]);
    out.push_back(hex[b & 0x0F]);
}

} // namespace

std::string encodeStatusPathSegment(TextView address)
{
    const std::string bytes = toUtf8(address);
    std::string out;
    out.reserve(bytes.size());
    // Read as unsigned char, so a byte of 128 or more stays positive and its upper half is a valid
    // index into hex.
    for (unsigned char b : bytes) {
        if (isUnreservedOrColon(b))
            out.push_back(static_cast<char>(b));
        else
            appendEscaped(out, b);
    }
    return out;
}

std::string statusUrl(TextView address)
{
    // Tested on the raw text, because dots are unreserved and would pass the encoder unchanged.
    if (address == u"." || address == u"..")
        throw UnusableAddressError(
            "the stored server address '" + toUtf8(address) + "' cannot be put into the status URL");
    return std::string(statusServiceBaseUrl) + encodeStatusPathSegment(address) + "/full/json";
}

} // namespace brimwall
