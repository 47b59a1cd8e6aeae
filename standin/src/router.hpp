#pragma once
#include "asio_common.hpp"
#include "backend.hpp"
#include "http_types.hpp"
#include "status_service.hpp"

#include <optional>
#include <string_view>

namespace brimwall::standin {

inline constexpr std::string_view kCheckPath = "/Brimwall/checkIfPasswordCorrect.php";
inline constexpr std::string_view kAllDataPath = "/Brimwall/getalldata.php";

// The raw <address> of /server/<address>/full/json, if target is that route.
std::optional<std::string_view> statusRouteSegment(std::string_view path);
// The target without query and fragment.
std::string_view pathOf(std::string_view target);

class Router {
public:
    // Backend work blocks, so it is sent to blockingExecutor and awaited.
    Router(Backend& backend, StatusService& status, asio::any_io_executor blockingExecutor);

    asio::awaitable<Reply> handle(const Request& request);

private:
    asio::awaitable<Reply> offload(Reply (Backend::*call)(const Request&), const Request& request);

    Backend& backend_;
    StatusService& status_;
    asio::any_io_executor blocking_;
};

} // namespace brimwall::standin
