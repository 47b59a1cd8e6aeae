#include "slp_net.hpp"

namespace brimwall::standin::slp {

asio::awaitable<std::optional<OwnedFrame>> readFrame(tcp::socket& socket, std::string& buffer, std::size_t maxLength)
{
    for (;;) {
        const auto frame = parseFrame(buffer, maxLength);
        if (frame.state == Decode::ok) {
            OwnedFrame out{frame.id, std::string(frame.payload)};
            buffer.erase(0, frame.consumed);
            co_return out;
        }
        if (frame.state == Decode::invalid)
            co_return std::nullopt;
        char chunk[4096];
        const auto [ec, n] = co_await socket.async_read_some(asio::buffer(chunk), asio::as_tuple(asio::use_awaitable));
        if (ec)
            co_return std::nullopt;
        buffer.append(chunk, n);
    }
}

namespace {
asio::awaitable<std::optional<ServerStatus>> pingOnce(tcp::endpoint target, std::string host, std::size_t maxReply)
{
    tcp::socket socket(co_await asio::this_coro::executor);
    const auto [connectError] = co_await socket.async_connect(target, asio::as_tuple(asio::use_awaitable));
    if (connectError)
        co_return std::nullopt;
    boost::system::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);

    const std::string request
        = handshakePacket({.protocol = -1, .host = std::move(host), .port = target.port(), .nextState = 1})
        + statusRequestPacket();
    const auto [writeError, written]
        = co_await asio::async_write(socket, asio::buffer(request), asio::as_tuple(asio::use_awaitable));
    if (writeError)
        co_return std::nullopt;

    std::string buffer;
    const auto frame = co_await readFrame(socket, buffer, maxReply);
    if (!frame || frame->id != 0x00)
        co_return std::nullopt;
    const auto json = statusJsonFromPayload(frame->payload);
    if (!json)
        co_return std::nullopt;
    co_return parseStatusJson(*json);
}
} // namespace

asio::awaitable<std::optional<ServerStatus>> pingStatus(
    tcp::endpoint target, std::string handshakeHost, PingOptions options)
{
    using namespace asio::experimental::awaitable_operators;
    asio::steady_timer deadline(co_await asio::this_coro::executor, options.timeout);
    auto result = co_await (
        pingOnce(target, std::move(handshakeHost), options.maxReply) || deadline.async_wait(asio::use_awaitable));
    if (result.index() == 0)
        co_return std::get<0>(std::move(result));
    co_return std::nullopt;
}

} // namespace brimwall::standin::slp
