#pragma once
// A tiny game server for local testing: answers status pings and the
// ping/pong packet, nothing else.
#include "asio_common.hpp"
#include "slp.hpp"

#include <chrono>
#include <cstddef>
#include <functional>

namespace brimwall::standin {

struct GameServerOptions {
    slp::ServerStatus status;
    std::chrono::milliseconds idleTimeout{5000};
    bool logRequests = true;
};

class GameServer {
public:
    GameServer(asio::any_io_executor executor, const tcp::endpoint& listen, GameServerOptions options);

    tcp::endpoint localEndpoint() const;
    // The share of the configured players reported as online, asked at each
    // status request; set before start(). Without one, all of them are.
    void setPlayersFactor(std::function<double()> factor) { playersFactor_ = std::move(factor); }
    void start();
    void stop();
    std::size_t activeSessions() const { return sessions_; }

private:
    asio::awaitable<void> acceptLoop();
    asio::awaitable<void> session(tcp::socket socket);
    asio::awaitable<void> converse(tcp::socket& socket);

    tcp::acceptor acceptor_;
    GameServerOptions options_;
    std::function<double()> playersFactor_;
    std::size_t sessions_ = 0;
};

} // namespace brimwall::standin
