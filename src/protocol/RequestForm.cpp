#include "protocol/RequestForm.h"

#include <charconv>
#include <string_view>

namespace brimwall {

namespace {

// The backend decodes exactly this set; the usual URL encoders escape a different one
// and write upper-case hex, so the encoding is our own.
constexpr std::string_view reserved = "@\"`&;:<>=?'/\\!#%+$,{}|^[]";
static_assert(reserved.size() == 25);

bool sentAsIs(unsigned char byte)
{
    return byte > 32 && byte <= 126 && reserved.find(static_cast<char>(byte)) == std::string_view::npos;
}

} // namespace

std::string encodeFormComponent(TextView text)
{
    static constexpr char hex[] = "0123456789abcdef";
    const std::string utf8 = toUtf8(text);
    std::string out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (sentAsIs(byte)) {
            out += c;
        } else {
            // The space lands here too, as "%20".
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        }
    }
    return out;
}

void RequestForm::addField(TextView name, TextView value) { fields_.emplace_back(Text(name), Text(value)); }

void RequestForm::addField(TextView name, std::int32_t value)
{
    // Plain ASCII digits whatever the locale; request codes are never negative.
    char digits[16];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    Text text;
    for (const char* p = digits; p != end; ++p)
        text += static_cast<char16_t>(*p);
    addField(name, text);
}

std::string RequestForm::encode() const
{
    std::string out;
    bool first = true;
    for (const auto& [name, value] : fields_) {
        if (!first)
            out += '&';
        first = false;
        out += encodeFormComponent(name);
        out += '=';
        out += encodeFormComponent(value);
    }
    return out;
}

RequestBody RequestForm::body() const { return RequestBody{"application/x-www-form-urlencoded", encode()}; }

} // namespace brimwall
