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

// Printable ASCII, the bulk of any reply, needs no look-up.
bool plainAscii(char16_t unit) { return unit >= 0x20 && unit < 0x7F; }

// `text` as it is but for each code point outside printable ASCII, which
// `each(out, c, start, length)` appends in its stead (a lone surrogate comes as itself).
template <class Each> Text rewritten(TextView text, Each&& each)
{
    std::size_t first = 0;
    while (first < text.size() && plainAscii(text[first]))
        ++first;
    Text out(text.substr(0, first));
    if (first == text.size())
        return out;
    out.reserve(text.size() + 8);
    const auto* units = reinterpret_cast<const UChar*>(text.data());
    const auto n = static_cast<int32_t>(text.size());
    for (auto i = static_cast<int32_t>(first); i < n;) {
        if (plainAscii(text[std::size_t(i)])) {
            out += text[std::size_t(i++)];
            continue;
        }
        const int32_t start = i;
        UChar32 c;
        U16_NEXT(units, i, n, c);
        each(out, c, std::size_t(start), std::size_t(i - start));
    }
    return out;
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
    return rewritten(text, [&](Text& out, UChar32 c, std::size_t start, std::size_t length) {
        if (misleads(c) && !(keepNewlines && c == u'\n'))
            out += replacement;
        else
            out += text.substr(start, length);
    });
}

Text escapedForLog(TextView text)
{
    return rewritten(text, [&](Text& out, UChar32 c, std::size_t start, std::size_t length) {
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
