#pragma once
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brimwall::standin {

struct HostPort {
    std::string host; // without the brackets of an IPv6 literal
    std::uint16_t port = 0;
};

// "host:port" or "[v6-literal]:port", port 1-65535 in decimal digits.
std::optional<HostPort> parseHostPort(std::string_view text);

// A numeric IP only: names are never resolved, so the status endpoint cannot
// be pointed at arbitrary hosts through DNS. "localhost" is taken as
// 127.0.0.1 without a lookup because people type it.
std::optional<boost::asio::ip::address> numericAddress(std::string_view host);

bool isLoopback(const boost::asio::ip::address& address);

// Listening address for our servers: numeric IP and port 0-65535.
std::optional<boost::asio::ip::tcp::endpoint> parseListenAddress(std::string_view text);
std::string formatEndpoint(const boost::asio::ip::tcp::endpoint& endpoint);

bool isValidUtf8(std::string_view text);

// What add-server accepts as an address or licence: printable UTF-8 of
// bounded length. Stored verbatim because lookups are by exact text.
bool isAcceptableLabel(std::string_view text);

} // namespace brimwall::standin
