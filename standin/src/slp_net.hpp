#pragma once
#include "asio_common.hpp"
#include "slp.hpp"

#include <chrono>
#include <optional>
#include <string>

namespace brimwall::standin::slp {

struct OwnedFrame {
    std::int32_t id = 0;
    std::string payload;
};

// Reads one frame. buffer keeps bytes that arrived past it. Nothing on
// closed connections, I/O errors and protocol violations alike.
asio::awaitable<std::optional<OwnedFrame>> readFrame(tcp::socket& socket, std::string& buffer, std::size_t maxLength);

struct PingOptions {
    std::chrono::milliseconds timeout{2000}; // connect and reply together
    std::size_t maxReply = kMaxStatusReply;
};

// Handshake (next state 1) and status request; the parsed status reply, or
// nothing when the peer is unreachable, too slow or says something invalid.
asio::awaitable<std::optional<ServerStatus>> pingStatus(
    tcp::endpoint target, std::string handshakeHost, PingOptions options = {});

} // namespace brimwall::standin::slp
