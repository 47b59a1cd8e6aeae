#include "https_server.hpp"

#include "address.hpp"
#include "log.hpp"
#include "replies.hpp"

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <cstdio>

namespace brimwall::standin {

namespace beast = boost::beast;
namespace http = beast::http;
using Stream = beast::ssl_stream<beast::tcp_stream>;

struct HttpsServer::SessionState {
    Stream* stream = nullptr;
    bool idle = true; // in the handshake or waiting for a request
};

HttpsServer::HttpsServer(asio::io_context& io, asio::ssl::context& tls, Router& router, const tcp::endpoint& listen,
    HttpsServerOptions options)
    : io_(io), tls_(tls), router_(router), acceptor_(io), options_(options)
{
    acceptor_.open(listen.protocol());
    acceptor_.set_option(tcp::acceptor::reuse_address(true));
    acceptor_.bind(listen);
    acceptor_.listen();
}

tcp::endpoint HttpsServer::localEndpoint() const { return acceptor_.local_endpoint(); }

void HttpsServer::start() { asio::co_spawn(io_, acceptLoop(), asio::detached); }

void HttpsServer::stop()
{
    stopping_ = true;
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    for (auto* state : sessions_)
        if (state->idle)
            beast::get_lowest_layer(*state->stream).cancel();
}

asio::awaitable<void> HttpsServer::acceptLoop()
{
    while (!stopping_) {
        auto [ec, socket] = co_await acceptor_.async_accept(asio::as_tuple(asio::use_awaitable));
        if (ec) {
            if (stopping_ || ec == asio::error::operation_aborted)
                co_return;
            continue; // e.g. too many open files: keep serving the others
        }
        if (sessions_.size() >= options_.maxConnections) {
            boost::system::error_code ignored;
            socket.close(ignored);
            continue;
        }
        asio::co_spawn(io_, session(std::move(socket)), asio::detached);
    }
}

namespace {
void logRequest(const std::string& client, std::string_view method, std::string_view target, unsigned status,
    std::chrono::steady_clock::time_point started)
{
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.1f ms", ms);
    // The path only: query strings and bodies may carry secrets.
    logLine(client + " " + logSafe(method, 16) + " " + logSafe(pathOf(target)) + " " + std::to_string(status) + " "
        + duration);
}

http::response<http::string_body> makeResponse(const Reply& reply, unsigned version, bool keepAlive)
{
    http::response<http::string_body> res{static_cast<http::status>(reply.status), version};
    res.set(http::field::server, "brimwall-standin");
    res.set(http::field::content_type, "application/json; charset=utf-8");
    res.set(http::field::cache_control, "no-store");
    if (!reply.allow.empty())
        res.set(http::field::allow, reply.allow);
    res.body() = reply.body;
    res.keep_alive(keepAlive);
    res.prepare_payload();
    return res;
}

// Status and message for a request that could not be read, if it deserves
// an answer at all (not for time-outs or closed connections).
std::optional<std::pair<unsigned, const char*>> readFailureReply(const boost::system::error_code& ec)
{
    if (ec == http::error::header_limit)
        return std::pair{431u, "request header too large"};
    if (ec == http::error::body_limit)
        return std::pair{413u, "request body too large"};
    if (ec.category() == http::make_error_code(http::error::end_of_stream).category()
        && ec != http::error::end_of_stream && ec != http::error::partial_message)
        return std::pair{400u, "malformed request"};
    return std::nullopt;
}
} // namespace

// GCC 12 for aarch64 (only) takes the sized operator delete of Boost.Asio's coroutine frame
// for a mismatch with its operator new when it inlines both into this coroutine: a false
// positive of that compiler with coroutines. Silenced for this function alone.
#if defined(__GNUC__) && !defined(__clang__) && defined(__aarch64__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
asio::awaitable<void> HttpsServer::session(tcp::socket socket)
{
    boost::system::error_code ec;
    socket.set_option(tcp::no_delay(true), ec);
    const auto peer = socket.remote_endpoint(ec);
    const std::string client = ec ? std::string("?") : peer.address().to_string();

    Stream stream(beast::tcp_stream(std::move(socket)), tls_);
    SessionState state{&stream, true};
    sessions_.push_back(&state);
    const auto self = std::prev(sessions_.end());

    try {
        beast::get_lowest_layer(stream).expires_after(options_.handshakeTimeout);
        auto [handshakeError]
            = co_await stream.async_handshake(asio::ssl::stream_base::server, asio::as_tuple(asio::use_awaitable));
        bool open = !handshakeError;

        beast::flat_buffer buffer;
        while (open && !stopping_) {
            http::request_parser<http::string_body> parser;
            parser.header_limit(options_.headerLimit);
            parser.body_limit(options_.bodyLimit);

            state.idle = true;
            beast::get_lowest_layer(stream).expires_after(options_.idleTimeout);
            auto [readError, readBytes]
                = co_await http::async_read(stream, buffer, parser, asio::as_tuple(asio::use_awaitable));
            state.idle = false;
            const auto started = std::chrono::steady_clock::now();

            if (readError) {
                if (const auto failure = readFailureReply(readError)) {
                    const auto res = makeResponse({failure->first, plainErrorReply(failure->second), {}}, 11, false);
                    beast::get_lowest_layer(stream).expires_after(options_.writeTimeout);
                    co_await http::async_write(stream, res, asio::as_tuple(asio::use_awaitable));
                    if (options_.logRequests)
                        logRequest(client, "-", "-", failure->first, started);
                }
                break;
            }

            auto& req = parser.get();
            Request request{std::string(req.method_string()), std::string(req.target()),
                std::string(req[http::field::content_type]), std::move(req.body()), client};
            const Reply reply = co_await router_.handle(request);

            const bool keepAlive = req.keep_alive() && !stopping_;
            const auto res = makeResponse(reply, req.version(), keepAlive);
            beast::get_lowest_layer(stream).expires_after(options_.writeTimeout);
            auto [writeError, written] = co_await http::async_write(stream, res, asio::as_tuple(asio::use_awaitable));
            if (options_.logRequests)
                logRequest(client, request.method, request.target, reply.status, started);
            open = !writeError && keepAlive;
        }

        // close_notify, briefly: a peer that vanished should not hold us.
        if (!handshakeError && beast::get_lowest_layer(stream).socket().is_open()) {
            beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(1));
            co_await stream.async_shutdown(asio::as_tuple(asio::use_awaitable));
        }
    } catch (const std::exception& e) {
        logLine(std::string("connection from ") + client + " failed: " + logSafe(e.what()));
    }
    beast::get_lowest_layer(stream).close();
    sessions_.erase(self);
}
#if defined(__GNUC__) && !defined(__clang__) && defined(__aarch64__)
#pragma GCC diagnostic pop
#endif

} // namespace brimwall::standin
