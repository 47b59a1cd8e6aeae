/*
 * Parses and formats network addresses, and checks UTF-8 and labels. Both "host:port" parsers
 * share the same splitting and port reading but differ in strictness: parseHostPort accepts hosts
 * that are not numeric and refuses port 0, while parseListenAddress wants an address literal and
 * lets port 0 through. No host name is looked up here. Malformed input yields an empty optional or
 * false.
 */
#include "address.hpp"

#include <algorithm>
#include <cctype>

namespace brimwall::standin {

namespace asio = boost::asio;

namespace {
std::optional<std::uint32_t> parsePort(std::string_view digits)
{
    // Five digits keep the value below 100000, so the sum cannot overflow before the range test:
    // "65536" gets past this line and fails there. Leading zeros count as digits, so "00080" gives
    // 80 but "000080" is refused. Zero is left for the callers to judge.
    if (digits.empty() || digits.size() > 5)
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (value > 65535)
        return std::nullopt;
    return value;
}

// Splits "host:port" / "[v6]:port" without judging the port's range.
std::optional<std::pair<std::string_view, std::string_view>> splitHostPort(std::string_view text)
{
    // Both views point into the caller's text and are valid only as long as it is.
    std::string_view host;
    std::string_view rest;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        // The bounds test has to come before text[close + 1] is read. For "[::1]:80" the bracket
        // closes at 4, so the host is the 3 units from 1, "::1", and the port starts at 6.
        // "[::1]:" passes with an empty port, which parsePort refuses.
        if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':')
            return std::nullopt;
        host = text.substr(1, close - 1);
        rest = text.substr(close + 2);
        if (host.empty() || host.find_first_of("[]") != std::string_view::npos)
            return std::nullopt;
    } else {
        const auto colon = text.find(':');
        // A second colon means an IPv6 address without brackets, where the port could not be told
        // apart: "::1:80" is refused.
        if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos)
            return std::nullopt;
        host = text.substr(0, colon);
        rest = text.substr(colon + 1);
        if (host.empty() || host.find_first_of("[]") != std::string_view::npos)
            return std::nullopt;
    }
    return std::pair{host, rest};
}
} // namespace

std::optional<HostPort> parseHostPort(std::string_view text)
{
    if (text.size() > 300)
        return std::nullopt;
    const auto parts = splitHostPort(text);
    if (!parts)
        return std::nullopt;
    const auto [host, portText] = *parts;
    if (host.size() > 255)
        return std::nullopt;
    // Read as unsigned, bytes from 0x80 up do not turn negative and fall under the 0x20 test; they
    // go on to the UTF-8 check.
    for (unsigned char c : host)
        if (c <= 0x20 || c == 0x7f || c == '/' || c == '\\' || c == '?' || c == '#' || c == '@')
            return std::nullopt;
    if (!isValidUtf8(host))
        return std::nullopt;
    const auto port = parsePort(portText);
    if (!port || *port == 0)
        return std::nullopt;
    return HostPort{std::string(host), static_cast<std::uint16_t>(*port)};
}

std::optional<asio::ip::address> numericAddress(std::string_view host)
{
    std::string lowered(host);
    // std::tolower is undefined for negative values other than EOF, hence the unsigned parameter.
    // The lowered copy serves only the comparison with "localhost"; the parser gets the host as
    // given.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lowered == "localhost")
        return asio::ip::address(asio::ip::address_v4::loopback());
    // Literal characters only. This also refuses IPv6 scope suffixes
    // ("::1%eth0"), which the parser would otherwise take with any text after
    // the '%' and which would then be echoed back.
    if (host.empty() || host.find_first_not_of("0123456789abcdefABCDEF.:") != std::string_view::npos)
        return std::nullopt;
    boost::system::error_code ec;
    // make_address parses literals only; it never consults a resolver.
    const auto address = asio::ip::make_address(std::string(host), ec);
    if (ec)
        return std::nullopt;
    return address;
}

bool isLoopback(const asio::ip::address& address)
{
    // address_v4::is_loopback covers all of 127.0.0.0/8; v4-mapped v6 forms
    // are deliberately not loopback here.
    return address.is_loopback();
}

std::optional<asio::ip::tcp::endpoint> parseListenAddress(std::string_view text)
{
    const auto parts = splitHostPort(text);
    if (!parts)
        return std::nullopt;
    const auto port = parsePort(parts->second);
    // Port 0 passes, and binding to it lets the system pick a free port. "localhost" fails below,
    // as it is not a literal.
    if (!port)
        return std::nullopt;
    boost::system::error_code ec;
    const auto address = asio::ip::make_address(std::string(parts->first), ec);
    if (ec)
        return std::nullopt;
    return asio::ip::tcp::endpoint(address, static_cast<std::uint16_t>(*port));
}

std::string formatEndpoint(const asio::ip::tcp::endpoint& endpoint)
{
    const auto address = endpoint.address();
    // The brackets keep the colons of an IPv6 address apart from the port, so splitHostPort can
    // take the result apart again.
    const std::string host = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
    return host + ":" + std::to_string(endpoint.port());
}

bool isValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // i + extra is the index of the sequence's last byte, so a sequence cut off by the end of
        // the text is refused before the loop reads past it.
        if (i + extra >= text.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

bool isAcceptableLabel(std::string_view text)
{
    if (text.empty() || text.size() > 255 || !isValidUtf8(text))
        return false;
    // Testing single bytes is enough: in valid UTF-8 each byte of a multi-byte sequence is 0x80 or
    // more, so none is mistaken for a control character. The limit of 255 above likewise counts
    // bytes, not characters.
    return std::none_of(text.begin(), text.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c < 0x20 || c == 0x7f;
    });
}

} // namespace brimwall::standin
