#pragma once
#include <boost/asio.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>

namespace brimwall::standin {
namespace asio = boost::asio;
using tcp = asio::ip::tcp;
} // namespace brimwall::standin
