#include "text/Text.h"

#include <cstdint>

namespace brimwall {

namespace {

constexpr char16_t replacement = u'\uFFFD';

bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Width of the sequence a lead byte announces, or 0 when the byte cannot start one.
int sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead < 0xC2)
        return 0; // continuation byte, or the overlong leads C0 and C1
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF5)
        return 4;
    return 0;
}

// The allowed range of the byte after the lead: it excludes overlong forms,
// surrogates (ED A0..BF) and values above U+10FFFF (F4 90..).
bool secondByteFits(unsigned char lead, unsigned char b)
{
    switch (lead) {
    case 0xE0:
        return b >= 0xA0 && b <= 0xBF;
    case 0xED:
        return b >= 0x80 && b <= 0x9F;
    case 0xF0:
        return b >= 0x90 && b <= 0xBF;
    case 0xF4:
        return b >= 0x80 && b <= 0x8F;
    default:
        return b >= 0x80 && b <= 0xBF;
    }
}

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

} // namespace

std::string toUtf8(TextView text)
{
    // Sized exactly first, so the common short texts take one allocation.
    std::size_t bytes = 0;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t u = text[i];
        if (u < 0x80)
            bytes += 1;
        else if (u < 0x800)
            bytes += 2;
        else if (isHighSurrogate(u) && i + 1 < n && isLowSurrogate(text[i + 1])) {
            bytes += 4;
            ++i;
        } else
            bytes += 3; // including U+FFFD for a lone surrogate
    }

    std::string out(bytes, '\0');
    char* p = out.data();
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t c = text[i];
        if (c < 0x80) {
            *p++ = static_cast<char>(c);
            continue;
        }
        if (c < 0x800) {
            *p++ = static_cast<char>(0xC0 | (c >> 6));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
            continue;
        }
        if (isHighSurrogate(static_cast<char16_t>(c)) && i + 1 < n && isLowSurrogate(text[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
            *p++ = static_cast<char>(0xF0 | (c >> 18));
            *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF)
            c = replacement;
        *p++ = static_cast<char>(0xE0 | (c >> 12));
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

Text fromUtf8(std::string_view utf8)
{
    // Never more units than bytes; trimmed at the end.
    Text out(utf8.size(), u'\0');
    char16_t* p = out.data();
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char lead = s[i];
        if (lead < 0x80) {
            *p++ = lead;
            ++i;
            continue;
        }
        const int len = sequenceLength(lead);
        if (len == 0) {
            *p++ = replacement;
            ++i;
            continue;
        }
        // One U+FFFD per maximal ill-formed subpart: stop at the first byte that
        // cannot continue the sequence, and resume decoding at that byte.
        std::uint32_t c = lead & (0xFF >> (len + 1));
        int got = 1;
        while (got < len && i + got < n) {
            const unsigned char b = s[i + got];
            if (got == 1 ? !secondByteFits(lead, b) : !isContinuation(b))
                break;
            c = (c << 6) | (b & 0x3F);
            ++got;
        }
        i += got;
        if (got < len) {
            *p++ = replacement;
            continue;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            *p++ = static_cast<char16_t>(0xD800 + (c >> 10));
            *p++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            *p++ = static_cast<char16_t>(c);
        }
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
    return out;
}

} // namespace brimwall
