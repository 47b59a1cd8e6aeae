#pragma once
#include <boost/asio/ssl/context.hpp>

#include <string>

namespace brimwall::standin {

// TLS 1.2 or later, HTTP/1.1 by ALPN. Throws with a readable message when
// the files are missing or the key does not match the certificate.
boost::asio::ssl::context makeServerTlsContext(
    const std::string& certificateChainPem, const std::string& privateKeyPem);

} // namespace brimwall::standin
