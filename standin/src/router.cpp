#include "router.hpp"

#include "log.hpp"
#include "replies.hpp"

namespace brimwall::standin {

std::string_view pathOf(std::string_view target) { return target.substr(0, target.find_first_of("?#")); }

std::optional<std::string_view> statusRouteSegment(std::string_view path)
{
    constexpr std::string_view prefix = "/server/";
    constexpr std::string_view suffix = "/full/json";
    if (path.size() <= prefix.size() + suffix.size() || !path.starts_with(prefix) || !path.ends_with(suffix))
        return std::nullopt;
    const auto segment = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
    if (segment.find('/') != std::string_view::npos)
        return std::nullopt;
    return segment;
}

Router::Router(Backend& backend, StatusService& status, asio::any_io_executor blockingExecutor)
    : backend_(backend), status_(status), blocking_(std::move(blockingExecutor))
{
}

asio::awaitable<Reply> Router::offload(Reply (Backend::*call)(const Request&), const Request& request)
{
    try {
        co_return co_await asio::co_spawn(
            blocking_, [this, call, &request]() -> asio::awaitable<Reply> { co_return (backend_.*call)(request); },
            asio::use_awaitable);
    } catch (const std::exception& e) {
        logLine(std::string("backend failure: ") + logSafe(e.what()));
    }
    co_return Reply{500, backendErrorReply("internal failure"), {}};
}

asio::awaitable<Reply> Router::handle(const Request& request)
{
    const auto path = pathOf(request.target);
    if (path == kCheckPath || path == kAllDataPath) {
        if (request.method != "POST")
            co_return Reply{405, backendErrorReply("method not allowed"), "POST"};
        co_return co_await offload(path == kCheckPath ? &Backend::checkPassword : &Backend::allData, request);
    }
    if (const auto segment = statusRouteSegment(path)) {
        if (request.method != "GET")
            co_return Reply{405, plainErrorReply("method not allowed"), "GET"};
        co_return co_await status_.lookup(std::string(*segment));
    }
    co_return Reply{404, plainErrorReply("not found"), {}};
}

} // namespace brimwall::standin
