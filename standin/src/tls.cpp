#include "tls.hpp"

#include <openssl/ssl.h>

#include <cstring>
#include <stdexcept>

namespace brimwall::standin {

namespace ssl = boost::asio::ssl;

namespace {
int selectHttp11(
    SSL*, const unsigned char** out, unsigned char* outlen, const unsigned char* in, unsigned int inlen, void*)
{
    // Offer list is length-prefixed protocol names; we only speak http/1.1,
    // and a client offering only h2 gets no ALPN answer and falls back.
    static constexpr unsigned char wanted[] = {8, 'h', 't', 't', 'p', '/', '1', '.', '1'};
    for (unsigned int i = 0; i < inlen;) {
        const unsigned int len = in[i];
        if (i + 1 + len > inlen)
            break;
        if (len == wanted[0] && std::memcmp(in + i + 1, wanted + 1, len) == 0) {
            *out = in + i + 1;
            *outlen = static_cast<unsigned char>(len);
            return SSL_TLSEXT_ERR_OK;
        }
        i += 1 + len;
    }
    return SSL_TLSEXT_ERR_NOACK;
}
} // namespace

ssl::context makeServerTlsContext(const std::string& certificateChainPem, const std::string& privateKeyPem)
{
    ssl::context context(ssl::context::tls_server);
    context.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3
        | ssl::context::single_dh_use);
    SSL_CTX_set_min_proto_version(context.native_handle(), TLS1_2_VERSION);
    boost::system::error_code ec;
    context.use_certificate_chain_file(certificateChainPem, ec);
    if (ec)
        throw std::runtime_error("cannot load certificate chain " + certificateChainPem + ": " + ec.message());
    context.use_private_key_file(privateKeyPem, ssl::context::pem, ec);
    if (ec)
        throw std::runtime_error("cannot load private key " + privateKeyPem + ": " + ec.message());
    if (SSL_CTX_check_private_key(context.native_handle()) != 1)
        throw std::runtime_error("the private key does not match the certificate");
    SSL_CTX_set_alpn_select_cb(context.native_handle(), selectHttp11, nullptr);
    return context;
}

} // namespace brimwall::standin
