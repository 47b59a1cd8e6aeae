#include "json/JsonReader.h"

#include <boost/json/basic_parser_impl.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace brimwall::json {

namespace {

// Nesting allowed: the record object plus 10,000 levels inside a member. The parser
// recurses once per level: measured, 10,000 levels take under 1 MiB of stack in an
// optimised build and under 8 MiB (the main thread's) in a debug build with sanitizers.
// Deeper input fails cleanly instead.
constexpr std::size_t memberDepth = 10'000;
constexpr std::size_t maxDepth = memberDepth + 1;

bool isJsonSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool isHigh(std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLow(std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// The code unit of a `\uXXXX` escape starting at `at`, or -1.
long escapedUnit(TextView json, std::size_t at)
{
    if (at + 6 > json.size() || json[at] != u'\\' || json[at + 1] != u'u')
        return -1;
    long value = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        const int digit = hexValue(json[i]);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

// Surrogates are written like any other code point (so a lone one takes the
// three-byte form that strict UTF-8 forbids); the string decoder below reads them back.
void appendCodePoint(std::string& out, std::uint32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// UTF-8 for the parser. The parser rejects an escaped lone surrogate, yet our texts
// can hold one, so such an escape is replaced here by the unit itself in the
// three-byte form, which the parser (accepting any bytes in strings) passes through.
// Escaped pairs stay for the parser. A raw lone surrogate in the text becomes U+FFFD,
// as everywhere else in the app. Outside strings a backslash is a syntax error either way.
std::string parserInput(TextView json)
{
    std::string out;
    out.reserve(json.size());
    const std::size_t n = json.size();
    std::size_t i = 0;
    while (i < n) {
        const char16_t c = json[i];
        if (c == u'\\') {
            const long unit = escapedUnit(json, i);
            if (unit >= 0 && (isHigh(unit) || isLow(unit))) {
                const long next = isHigh(unit) ? escapedUnit(json, i + 6) : -1;
                if (next >= 0 && isLow(next)) {
                    for (std::size_t k = i; k < i + 12; ++k)
                        out.push_back(static_cast<char>(json[k]));
                    i += 12;
                } else {
                    appendCodePoint(out, static_cast<std::uint32_t>(unit));
                    i += 6;
                }
                continue;
            }
            // Keep the escaped unit with its backslash, so `\\u...` is not taken for an escape.
            out.push_back('\\');
            ++i;
            if (i < n && json[i] < 0x80) {
                out.push_back(static_cast<char>(json[i]));
                ++i;
            }
            continue;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        std::uint32_t cp = c;
        if (isHigh(c) && i + 1 < n && isLow(json[i + 1])) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (json[i + 1] - 0xDC00);
            ++i;
        } else if (isHigh(c) || isLow(c)) {
            cp = 0xFFFD;
        }
        appendCodePoint(out, cp);
        ++i;
    }
    return out;
}

// Position in the original UTF-16 text of a byte offset into `parserInput(text)`.
std::size_t unitOffset(std::string_view input, std::size_t byteOffset)
{
    const auto* s = reinterpret_cast<const unsigned char*>(input.data());
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < byteOffset && i < input.size()) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            units += 1;
            i += 1;
        } else if (b < 0xE0) {
            units += 1;
            i += 2;
        } else if (b < 0xF0) {
            const bool escapedSurrogate = b == 0xED && i + 1 < input.size() && s[i + 1] >= 0xA0;
            units += escapedSurrogate ? 6 : 1;
            i += 3;
        } else {
            units += 2;
            i += 4;
        }
    }
    return units;
}

// Decodes the parser's string content: UTF-8 that may carry lone surrogates in the
// three-byte form (from `parserInput`). Anything malformed becomes U+FFFD.
Text decodeString(std::string_view bytes)
{
    Text out(bytes.size(), u'\0');
    char16_t* p = out.data();
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    auto continuation = [&](std::size_t at) { return at < n && (s[at] & 0xC0) == 0x80; };
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            *p++ = b;
            i += 1;
        } else if (b >= 0xC2 && b < 0xE0 && continuation(i + 1)) {
            *p++ = static_cast<char16_t>(((b & 0x1F) << 6) | (s[i + 1] & 0x3F));
            i += 2;
        } else if (b >= 0xE0 && b < 0xF0 && continuation(i + 1) && continuation(i + 2)) {
            *p++ = static_cast<char16_t>(((b & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6)
                                         | (s[i + 2] & 0x3F));
            i += 3;
        } else if (b >= 0xF0 && b < 0xF5 && continuation(i + 1) && continuation(i + 2)
                   && continuation(i + 3)) {
            const std::uint32_t c = (((b & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12)
                                     | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F))
                - 0x10000;
            *p++ = static_cast<char16_t>(0xD800 + (c >> 10));
            *p++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
            i += 4;
        } else {
            *p++ = u'\uFFFD';
            i += 1;
        }
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
    return out;
}

Text widenAscii(std::string_view a, std::string_view b)
{
    Text out;
    out.reserve(a.size() + b.size());
    for (char c : a)
        out.push_back(static_cast<unsigned char>(c));
    for (char c : b)
        out.push_back(static_cast<unsigned char>(c));
    return out;
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}

enum Match : unsigned char { noMatch = 0, ignoringCase = 1, exact = 2 };

// Receives the parser's events. It keeps what the matched top-level members give in
// temporaries, so the caller's fields change only once the whole text has been read.
class Handler {
public:
    static constexpr std::size_t max_object_size = std::size_t(-1);
    static constexpr std::size_t max_array_size = std::size_t(-1);
    static constexpr std::size_t max_key_size = std::size_t(-1);
    static constexpr std::size_t max_string_size = std::size_t(-1);

    explicit Handler(std::span<const Field> fields)
        : fields_(fields), values_(fields.size()), best_(fields.size(), noMatch)
    {
        targets_.reserve(fields.size());
    }

    std::string failure; // set when the handler stopped the parse
    bool noRecord = false;

    std::vector<OptText>& values() { return values_; }

    bool on_document_begin(boost::json::error_code&) { return true; }
    bool on_document_end(boost::json::error_code&) { return true; }
    bool on_comment_part(boost::json::string_view, boost::json::error_code&) { return true; }
    bool on_comment(boost::json::string_view, boost::json::error_code&) { return true; }

    bool on_object_begin(boost::json::error_code& ec)
    {
        if (depth_ == 1 && wanted_)
            return fail(ec, "member '" + std::string(wantedName_) + "' holds an object");
        endMember();
        ++depth_;
        return true;
    }
    bool on_object_end(std::size_t, boost::json::error_code&)
    {
        --depth_;
        return true;
    }
    bool on_array_begin(boost::json::error_code& ec)
    {
        if (depth_ == 0)
            return fail(ec, "the value is an array, not an object");
        if (depth_ == 1 && wanted_)
            return fail(ec, "member '" + std::string(wantedName_) + "' holds an array");
        endMember();
        ++depth_;
        return true;
    }
    bool on_array_end(std::size_t, boost::json::error_code&)
    {
        --depth_;
        return true;
    }

    bool on_key_part(boost::json::string_view s, std::size_t, boost::json::error_code&)
    {
        if (depth_ == 1)
            key_.append(s.data(), s.size());
        return true;
    }
    bool on_key(boost::json::string_view s, std::size_t, boost::json::error_code&)
    {
        if (depth_ != 1)
            return true;
        if (key_.empty()) {
            beginMember({s.data(), s.size()});
        } else {
            key_.append(s.data(), s.size());
            beginMember(key_);
            key_.clear();
        }
        return true;
    }

    bool on_string_part(boost::json::string_view s, std::size_t, boost::json::error_code&)
    {
        if (collecting())
            pieces_.append(s.data(), s.size());
        return true;
    }
    bool on_string(boost::json::string_view s, std::size_t total, boost::json::error_code& ec)
    {
        if (depth_ == 0) {
            if (total != 0)
                return fail(ec, "the value is a string, not an object");
            noRecord = true;
            return true;
        }
        if (collecting()) {
            if (pieces_.empty()) {
                assign(decodeString({s.data(), s.size()}));
            } else {
                pieces_.append(s.data(), s.size());
                assign(decodeString(pieces_));
            }
        }
        return true;
    }

    bool on_number_part(boost::json::string_view s, boost::json::error_code&)
    {
        if (collecting())
            pieces_.append(s.data(), s.size());
        return true;
    }
    bool on_int64(std::int64_t, boost::json::string_view s, boost::json::error_code& ec)
    {
        return number(s, ec);
    }
    bool on_uint64(std::uint64_t, boost::json::string_view s, boost::json::error_code& ec)
    {
        return number(s, ec);
    }
    bool on_double(double, boost::json::string_view s, boost::json::error_code& ec)
    {
        return number(s, ec);
    }

    bool on_bool(bool b, boost::json::error_code& ec)
    {
        if (depth_ == 0)
            return fail(ec, b ? "the value is true, not an object" : "the value is false, not an object");
        if (collecting())
            assign(b ? Text(u"true") : Text(u"false"));
        return true;
    }
    bool on_null(boost::json::error_code&)
    {
        if (depth_ == 0)
            noRecord = true;
        else if (collecting())
            assign(std::nullopt);
        return true;
    }

private:
    bool fail(boost::json::error_code& ec, std::string message)
    {
        failure = std::move(message);
        ec = boost::json::make_error_code(boost::json::error::syntax); // the message counts
        return false;
    }

    // Only the record's own members fill fields, and only those that would replace
    // what a field holds.
    bool collecting() const { return depth_ == 1 && !targets_.empty(); }

    void beginMember(std::string_view name)
    {
        endMember();
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            const std::string_view field = fields_[i].name;
            const Match match = field == name                        ? exact
                                : equalsIgnoringAsciiCase(field, name) ? ignoringCase
                                                                       : noMatch;
            if (match == noMatch)
                continue;
            if (!wanted_) {
                wanted_ = true;
                wantedName_ = field;
            }
            // A later member replaces an earlier one of the same rank, never a better one.
            if (match >= best_[i])
                targets_.push_back({i, match});
        }
    }

    void endMember()
    {
        wanted_ = false;
        targets_.clear();
        pieces_.clear();
    }

    bool number(boost::json::string_view last, boost::json::error_code& ec)
    {
        if (depth_ == 0)
            return fail(ec, "the value is a number, not an object");
        if (collecting())
            assign(widenAscii(pieces_, {last.data(), last.size()}));
        return true;
    }

    void assign(OptText value)
    {
        for (std::size_t k = 0; k < targets_.size(); ++k) {
            const auto [index, match] = targets_[k];
            best_[index] = match;
            if (k + 1 == targets_.size())
                values_[index] = std::move(value);
            else
                values_[index] = value;
        }
        endMember();
    }

    struct Target {
        std::size_t index;
        Match match;
    };

    std::span<const Field> fields_;
    std::vector<OptText> values_;
    std::vector<Match> best_;
    std::vector<Target> targets_; // fields the current member's value goes to
    bool wanted_ = false;         // the current member matches some field
    std::string_view wantedName_;
    std::size_t depth_ = 0;
    std::string key_;    // a key delivered in pieces
    std::string pieces_; // a wanted value delivered in pieces
};

std::string describe(const boost::json::error_code& ec)
{
    using boost::json::error;
    if (ec == error::syntax)
        return "syntax error";
    if (ec == error::incomplete)
        return "unexpected end of text";
    if (ec == error::too_deep)
        return "nesting deeper than " + std::to_string(maxDepth) + " levels";
    if (ec == error::exponent_overflow)
        return "number exponent too large";
    return ec.message();
}

[[noreturn]] void raise(const std::string& what)
{
    throw JsonError("JSON: " + what);
}

} // namespace

bool readObject(TextView json, std::span<const Field> fields)
{
    bool blank = true;
    for (char16_t c : json) {
        if (!isJsonSpace(c)) {
            blank = false;
            break;
        }
    }
    if (blank)
        return false;

    const std::string input = parserInput(json);

    boost::json::parse_options options;
    options.max_depth = maxDepth;
    // Needed for the lone surrogates written by parserInput; the rest is valid UTF-8 by
    // construction.
    options.allow_invalid_utf8 = true;
    boost::json::basic_parser<Handler> parser(options, fields);
    Handler& handler = parser.handler();

    boost::json::error_code ec;
    const std::size_t consumed = parser.write_some(false, input.data(), input.size(), ec);
    if (!handler.failure.empty())
        raise(handler.failure);
    if (ec)
        raise(describe(ec) + " at offset " + std::to_string(unitOffset(input, consumed)));
    // The parser stops after one complete value and leaves the rest unread.
    for (std::size_t i = consumed; i < input.size(); ++i) {
        if (!isJsonSpace(static_cast<unsigned char>(input[i])))
            raise("text after the value at offset " + std::to_string(unitOffset(input, i)));
    }
    if (handler.noRecord)
        return false;

    auto& values = handler.values();
    for (std::size_t i = 0; i < fields.size(); ++i)
        *fields[i].target = std::move(values[i]);
    return true;
}

} // namespace brimwall::json
