#pragma once
#include "asio_common.hpp"
#include "router.hpp"

#include <boost/asio/ssl.hpp>

#include <chrono>
#include <cstddef>
#include <list>

namespace brimwall::standin {

struct HttpsServerOptions {
    std::chrono::milliseconds handshakeTimeout{10'000};
    std::chrono::milliseconds idleTimeout{30'000}; // waiting for (the rest of) a request
    std::chrono::milliseconds writeTimeout{10'000};
    std::uint32_t headerLimit = 8 * 1024;
    std::uint64_t bodyLimit = 64 * 1024;
    std::size_t maxConnections = 256;
    bool logRequests = true;
};

// HTTP/1.1 over TLS with keep-alive. Meant to run on a single-threaded
// io_context: the session list and counters are not locked.
class HttpsServer {
public:
    HttpsServer(asio::io_context& io, asio::ssl::context& tls, Router& router, const tcp::endpoint& listen,
        HttpsServerOptions options);

    tcp::endpoint localEndpoint() const;
    void start();
    // Stops accepting, lets requests in progress finish and closes idle
    // connections. Completed sessions remove themselves.
    void stop();
    std::size_t activeSessions() const { return sessions_.size(); }

private:
    struct SessionState;
    asio::awaitable<void> acceptLoop();
    asio::awaitable<void> session(tcp::socket socket);

    asio::io_context& io_;
    asio::ssl::context& tls_;
    Router& router_;
    tcp::acceptor acceptor_;
    HttpsServerOptions options_;
    bool stopping_ = false;
    std::list<SessionState*> sessions_;
};

} // namespace brimwall::standin
