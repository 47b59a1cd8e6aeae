// The stand-in's form decoding on arbitrary bodies: a decoded form re-encodes to a body
// that decodes to the same form.
#include "form.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace brimwall::standin;

namespace {
std::string encode(const std::string& s)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    (void)percentDecode(body, true);
    (void)percentDecode(body, false);
    (void)isFormContentType(body);
    const auto form = parseForm(body);
    if (!form)
        return 0;
    std::string again;
    for (const auto& [name, value] : *form) {
        if (!again.empty())
            again += '&';
        again += encode(name) + '=' + encode(value);
    }
    const auto reparsed = parseForm(again);
    if (!reparsed || *reparsed != *form)
        std::abort();
    return 0;
}
