#include "game_server.hpp"

#include "address.hpp"
#include "log.hpp"
#include "slp_net.hpp"

#include <cmath>

namespace brimwall::standin {

namespace {
constexpr std::size_t kMaxHandshake = 1024;
constexpr std::size_t kMaxLaterPacket = 64;
constexpr std::int32_t kStatusState = 1;
} // namespace

GameServer::GameServer(asio::any_io_executor executor, const tcp::endpoint& listen, GameServerOptions options)
    : acceptor_(executor), options_(std::move(options))
{
    acceptor_.open(listen.protocol());
    acceptor_.set_option(tcp::acceptor::reuse_address(true));
    acceptor_.bind(listen);
    acceptor_.listen();
}

tcp::endpoint GameServer::localEndpoint() const { return acceptor_.local_endpoint(); }

void GameServer::start() { asio::co_spawn(acceptor_.get_executor(), acceptLoop(), asio::detached); }

void GameServer::stop()
{
    boost::system::error_code ignored;
    acceptor_.close(ignored);
}

asio::awaitable<void> GameServer::acceptLoop()
{
    while (acceptor_.is_open()) {
        auto [ec, socket] = co_await acceptor_.async_accept(asio::as_tuple(asio::use_awaitable));
        if (ec) {
            if (ec == asio::error::operation_aborted || !acceptor_.is_open())
                co_return;
            continue;
        }
        asio::co_spawn(acceptor_.get_executor(), session(std::move(socket)), asio::detached);
    }
}

asio::awaitable<void> GameServer::session(tcp::socket socket)
{
    using namespace asio::experimental::awaitable_operators;
    ++sessions_;
    try {
        asio::steady_timer deadline(socket.get_executor(), options_.idleTimeout);
        co_await (converse(socket) || deadline.async_wait(asio::use_awaitable));
    } catch (const std::exception&) {
    }
    boost::system::error_code ignored;
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
    --sessions_;
}

asio::awaitable<void> GameServer::converse(tcp::socket& socket)
{
    boost::system::error_code ec;
    socket.set_option(tcp::no_delay(true), ec);
    const auto peer = socket.remote_endpoint(ec);
    std::string buffer;

    // The old-style ping starts with 0xFE, which would otherwise read as the
    // first byte of a long length; it gets no answer.
    char head = 0;
    const auto [headError, headBytes]
        = co_await socket.async_read_some(asio::buffer(&head, 1), asio::as_tuple(asio::use_awaitable));
    if (headError || headBytes != 1 || static_cast<unsigned char>(head) == 0xFE)
        co_return;
    buffer.push_back(head);

    const auto first = co_await slp::readFrame(socket, buffer, kMaxHandshake);
    if (!first || first->id != 0x00)
        co_return;
    const auto handshake = slp::parseHandshake(first->payload);
    // Logins are not served; only the status state is.
    if (!handshake || handshake->nextState != kStatusState)
        co_return;

    bool answered = false;
    for (;;) {
        const auto packet = co_await slp::readFrame(socket, buffer, kMaxLaterPacket);
        if (!packet)
            co_return;
        if (packet->id == 0x00 && packet->payload.empty() && !answered) {
            auto status = options_.status;
            if (playersFactor_)
                status.onlinePlayers = std::llround(static_cast<double>(status.onlinePlayers) * playersFactor_());
            std::string payload;
            slp::appendString(payload, slp::statusJson(status, handshake->protocol));
            const auto reply = slp::framePacket(0x00, payload);
            co_await asio::async_write(socket, asio::buffer(reply), asio::use_awaitable);
            answered = true;
            if (options_.logRequests)
                logLine("status request from " + (ec ? std::string("?") : formatEndpoint(peer)));
        } else if (packet->id == 0x01 && packet->payload.size() == 8) {
            const auto pong = slp::framePacket(0x01, packet->payload);
            co_await asio::async_write(socket, asio::buffer(pong), asio::use_awaitable);
            co_return;
        } else {
            co_return;
        }
    }
}

} // namespace brimwall::standin
