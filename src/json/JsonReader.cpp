#include "json/JsonReader.h"

#include <yajl/yajl_parse.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace brimwall::json {

namespace {

bool isJsonSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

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
char* putCodePoint(char* out, std::uint32_t c)
{
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// UTF-8 for the parser. The parser does not keep an escaped lone surrogate (it gives
// '?', or joins it with whatever escape follows), yet our texts can hold one, so such
// an escape is replaced here by the unit itself in the three-byte form, which the
// parser (accepting any bytes in strings) passes through. Escaped pairs stay for the
// parser. A raw lone surrogate in the text becomes U+FFFD, as everywhere else in the
// app. Outside strings a backslash is a syntax error either way.
// The parser takes a raw vertical tab or form feed for white space; JSON allows neither
// anywhere, so both go to it as a control character that it rejects in and out of strings.
// Writes at most three bytes a unit to `out`; returns how many it wrote.
std::size_t writeParserInput(TextView json, char* out)
{
    const std::size_t n = json.size();
    char* p = out;
    std::size_t i = 0;
    while (i < n) {
        const char16_t c = json[i];
        if (c < 0x80 && c != u'\\' && c != u'\v' && c != u'\f') {
            *p++ = static_cast<char>(c);
            ++i;
            continue;
        }
        if (c == u'\\') {
            const long unit = escapedUnit(json, i);
            if (unit >= 0 && (isHigh(unit) || isLow(unit))) {
                const long next = isHigh(unit) ? escapedUnit(json, i + 6) : -1;
                if (next >= 0 && isLow(next)) {
                    for (std::size_t k = i; k < i + 12; ++k)
                        *p++ = static_cast<char>(json[k]);
                    i += 12;
                } else {
                    p = putCodePoint(p, static_cast<std::uint32_t>(unit));
                    i += 6;
                }
                continue;
            }
            // Keep the escaped unit with its backslash, so `\\u...` is not taken for an escape.
            *p++ = '\\';
            ++i;
            if (i < n && json[i] < 0x80) {
                *p++ = static_cast<char>(json[i]);
                ++i;
            }
            continue;
        }
        if (c == u'\v' || c == u'\f') {
            *p++ = '\x01';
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
        p = putCodePoint(p, cp);
        ++i;
    }
    return static_cast<std::size_t>(p - out);
}

// Position in the original UTF-16 text of a byte offset into the parser's input.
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
// three-byte form (from `writeParserInput`). Anything malformed becomes U+FFFD.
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
            *p++ = static_cast<char16_t>(((b & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F));
            i += 3;
        } else if (b >= 0xF0 && b < 0xF5 && continuation(i + 1) && continuation(i + 2) && continuation(i + 3)) {
            const std::uint32_t c
                = (((b & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F))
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

Text widenAscii(std::string_view a) { return Text(a.begin(), a.end()); }

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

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
// The parser keeps its own nesting stack (a byte a level), so no depth is too deep here.
class Handler {
public:
    explicit Handler(std::span<const Field> fields)
        : fields_(fields), values_(fields.size()), best_(fields.size(), noMatch)
    {
        targets_.reserve(fields.size());
    }

    yajl_handle parser = nullptr;
    std::string failure;      // set when the handler stopped the parse
    std::exception_ptr error; // thrown inside a callback, kept from crossing the C parser
    bool complete = false;    // the top-level value has ended: the parse stops there
    std::size_t end = 0;      // byte offset just after that value
    bool noRecord = false;

    std::vector<OptText>& values() { return values_; }

    bool onStartMap()
    {
        if (depth_ == 1 && wanted_)
            return fail("member '" + std::string(wantedName_) + "' holds an object");
        endMember();
        ++depth_;
        return true;
    }
    bool onMapKey(std::string_view name)
    {
        if (depth_ == 1)
            beginMember(name);
        return true;
    }
    bool onStartArray()
    {
        if (depth_ == 0)
            return fail("the value is an array, not an object");
        if (depth_ == 1 && wanted_)
            return fail("member '" + std::string(wantedName_) + "' holds an array");
        endMember();
        ++depth_;
        return true;
    }
    bool onEnd()
    {
        --depth_;
        return depth_ != 0 || finish();
    }

    bool onString(std::string_view s)
    {
        if (depth_ == 0) {
            if (!s.empty())
                return fail("the value is a string, not an object");
            noRecord = true;
            return finish();
        }
        if (collecting())
            assign(decodeString(s));
        return true;
    }
    bool onNumber(std::string_view s)
    {
        if (depth_ == 0)
            return fail("the value is a number, not an object");
        if (collecting())
            assign(widenAscii(s));
        return true;
    }
    bool onBoolean(bool b)
    {
        if (depth_ == 0)
            return fail(b ? "the value is true, not an object" : "the value is false, not an object");
        if (collecting())
            assign(b ? Text(u"true") : Text(u"false"));
        return true;
    }
    bool onNull()
    {
        if (depth_ == 0) {
            noRecord = true;
            return finish();
        }
        if (collecting())
            assign(std::nullopt);
        return true;
    }

private:
    bool fail(std::string message)
    {
        failure = std::move(message);
        return false;
    }

    // Stops the parse after the one value: what follows is checked by the caller.
    bool finish()
    {
        complete = true;
        end = yajl_get_bytes_consumed(parser);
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
            const Match match = field == name ? exact : equalsIgnoringAsciiCase(field, name) ? ignoringCase : noMatch;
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
};

// Runs one event on the handler; 0 stops the parse. Nothing may be thrown through the
// C parser, so an exception waits in the handler until the parse has returned.
template <class Event> int handle(void* context, Event&& event) noexcept
{
    Handler& handler = *static_cast<Handler*>(context);
    try {
        return event(handler) ? 1 : 0;
    } catch (...) {
        handler.error = std::current_exception();
        return 0;
    }
}

std::string_view bytesOf(const unsigned char* s, std::size_t n) { return {reinterpret_cast<const char*>(s), n}; }

// Every number goes to the number callback as its text, so none is ever converted.
const yajl_callbacks callbacks = {
    [](void* c) { return handle(c, [](Handler& h) { return h.onNull(); }); },
    [](void* c, int b) { return handle(c, [b](Handler& h) { return h.onBoolean(b != 0); }); },
    nullptr,
    nullptr,
    [](void* c, const char* s, std::size_t n) { return handle(c, [=](Handler& h) {
                                                    return h.onNumber({s, n});
                                                }); },
    [](void* c, const unsigned char* s, std::size_t n) {
        return handle(c, [=](Handler& h) { return h.onString(bytesOf(s, n)); });
    },
    [](void* c) { return handle(c, [](Handler& h) { return h.onStartMap(); }); },
    [](void* c, const unsigned char* s, std::size_t n) {
        return handle(c, [=](Handler& h) { return h.onMapKey(bytesOf(s, n)); });
    },
    [](void* c) { return handle(c, [](Handler& h) { return h.onEnd(); }); },
    [](void* c) { return handle(c, [](Handler& h) { return h.onStartArray(); }); },
    [](void* c) { return handle(c, [](Handler& h) { return h.onEnd(); }); },
};

// yajl grows its stack of open arrays and objects 128 bytes at a time: a body at the
// HTTP client's 4 MiB cap nests two million deep, and takes 16,000 reallocations of up to
// 2 MiB, each a copy where the allocator cannot grow a block in place (many cannot). Its
// blocks here keep their capacity in front and grow by half at least: a few dozen copies.
constexpr std::size_t capacityRoom = alignof(std::max_align_t);

void* allocateBlock(std::size_t capacity)
{
    if (capacity > SIZE_MAX - capacityRoom)
        return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(capacityRoom + capacity));
    if (!block)
        return nullptr;
    std::memcpy(block, &capacity, sizeof capacity);
    return block + capacityRoom;
}

void freeBlock(void*, void* p)
{
    if (p)
        std::free(static_cast<unsigned char*>(p) - capacityRoom);
}

void* growBlock(void*, void* p, std::size_t size)
{
    if (!p)
        return allocateBlock(size);
    std::size_t capacity = 0;
    std::memcpy(&capacity, static_cast<unsigned char*>(p) - capacityRoom, sizeof capacity);
    if (size <= capacity)
        return p;
    void* grown = allocateBlock(std::max(size, capacity + capacity / 2));
    if (!grown)
        return nullptr;
    std::memcpy(grown, p, capacity);
    freeBlock(nullptr, p);
    return grown;
}

const yajl_alloc_funcs blockFunctions = {
    [](void*, std::size_t size) { return allocateBlock(size); },
    &growBlock,
    &freeBlock,
    nullptr,
};

} // namespace

bool readObject(TextView json, std::span<const Field> fields)
{
    std::string error;
    const ReadStatus status = tryReadObject(json, fields, error);
    if (status == ReadStatus::malformed)
        throw JsonError(error);
    return status == ReadStatus::record;
}

ReadStatus tryReadObject(TextView json, std::span<const Field> fields, std::string& error)
{
    const auto malformed = [&error](const std::string& what) {
        error = "JSON: " + what;
        return ReadStatus::malformed;
    };
    if (json.empty())
        return ReadStatus::noRecord;

    // Sized for the worst case but left uninitialised: of a large buffer only the pages
    // written are ever backed by memory.
    const auto buffer = std::make_unique_for_overwrite<char[]>(3 * json.size());
    const std::string_view input(buffer.get(), writeParserInput(json, buffer.get()));
    Handler handler(fields);
    yajl_alloc_funcs blocks = blockFunctions;
    const std::unique_ptr<yajl_handle_t, void (*)(yajl_handle)> parser(
        yajl_alloc(&callbacks, &blocks, &handler), &yajl_free);
    if (!parser)
        throw std::bad_alloc();
    handler.parser = parser.get();
    // Needed for the lone surrogates written by writeParserInput; the rest is valid UTF-8 by
    // construction.
    yajl_config(parser.get(), yajl_dont_validate_strings, 1);

    yajl_status status = yajl_parse(parser.get(), reinterpret_cast<const unsigned char*>(input.data()), input.size());
    // All of the text went in without the value ending: it is cut off, or a number that
    // ends only with the text.
    const bool atEnd = status == yajl_status_ok;
    if (atEnd)
        status = yajl_complete_parse(parser.get());
    if (handler.error)
        std::rethrow_exception(handler.error);
    if (!handler.failure.empty())
        return malformed(handler.failure);
    if (status == yajl_status_error && !atEnd)
        return malformed(
            "syntax error at offset " + std::to_string(unitOffset(input, yajl_get_bytes_consumed(parser.get()))));
    if (!handler.complete)
        return malformed("unexpected end of text at offset " + std::to_string(json.size()));
    for (std::size_t i = handler.end; i < input.size(); ++i) {
        if (!isJsonSpace(static_cast<unsigned char>(input[i])))
            return malformed("text after the value at offset " + std::to_string(unitOffset(input, i)));
    }
    if (handler.noRecord)
        return ReadStatus::noRecord;

    auto& values = handler.values();
    for (std::size_t i = 0; i < fields.size(); ++i)
        *fields[i].target = std::move(values[i]);
    return ReadStatus::record;
}

} // namespace brimwall::json
