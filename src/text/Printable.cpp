#include "text/Printable.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace brimwall::text {

namespace {

constexpr char16_t replacement = u'\uFFFD';
constexpr char16_t ellipsis = u'\u2026';

// A code point (or a lone surrogate, passed as itself) that must not reach a line as it is.
bool misleads(UChar32 c)
{
    if (U_IS_SURROGATE(c))
        return true;
    const auto type = static_cast<UCharCategory>(u_charType(c));
    return type == U_CONTROL_CHAR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR
        || u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL);
}

// Calls `each(c, start, length)` for every code point of `text`; a lone surrogate comes as itself.
template <class Each> void forEachCodePoint(TextView text, Each&& each)
{
    const auto* units = reinterpret_cast<const UChar*>(text.data());
    const auto n = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < n;) {
        const int32_t start = i;
        UChar32 c;
        U16_NEXT(units, i, n, c);
        each(c, std::size_t(start), std::size_t(i - start));
    }
}

void appendHex(Text& out, UChar32 value, int digits)
{
    static constexpr char16_t hex[] = u"0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += hex[(value >> shift) & 0xF];
}

} // namespace

Text printable(TextView text, bool keepNewlines)
{
    Text out;
    out.reserve(text.size());
    forEachCodePoint(text, [&](UChar32 c, std::size_t start, std::size_t length) {
        if (misleads(c) && !(keepNewlines && c == u'\n'))
            out += replacement;
        else
            out += text.substr(start, length);
    });
    return out;
}

Text escapedForLog(TextView text)
{
    Text out;
    out.reserve(text.size());
    forEachCodePoint(text, [&](UChar32 c, std::size_t start, std::size_t length) {
        if (c == u'\t' || !misleads(c)) {
            out += text.substr(start, length);
        } else if (c == u'\n') {
            out += u"\\n";
        } else if (c == u'\r') {
            out += u"\\r";
        } else if (c < 0x100) {
            out += u"\\x";
            appendHex(out, c, 2);
        } else {
            out += u"\\u";
            appendHex(out, c, 4);
        }
    });
    return out;
}

Text shortenedMiddle(TextView text, std::size_t maxUnits)
{
    if (text.size() <= maxUnits)
        return Text(text);
    if (maxUnits == 0)
        return Text();
    std::size_t tail = maxUnits / 4;
    std::size_t head = maxUnits - 1 - tail;
    if (head > 0 && U16_IS_LEAD(text[head - 1]) && U16_IS_TRAIL(text[head]))
        --head;
    std::size_t tailStart = text.size() - tail;
    if (tail > 0 && U16_IS_TRAIL(text[tailStart]) && U16_IS_LEAD(text[tailStart - 1]))
        ++tailStart;
    return Text(text.substr(0, head)) + ellipsis + Text(text.substr(tailStart));
}

} // namespace brimwall::text
