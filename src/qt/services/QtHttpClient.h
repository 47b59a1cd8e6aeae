#pragma once
// The HTTP client: HTTPS only, certificates checked against the system CAs plus one
// extra PEM, one QNetworkAccessManager so that connections (and TLS sessions) are kept
// alive across the refreshes. Diagnostics go to the logging category "brimwall.http"
// (debug, off by default), never to the app's debug log.
#include "device/Facilities.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QSslConfiguration>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>

class QNetworkAccessManager;
class QObject;

namespace brimwall::qt {

Q_DECLARE_LOGGING_CATEGORY(lcHttp)

struct HttpLimits {
    // No byte moved for this long ends the exchange.
    std::chrono::milliseconds transferTimeout{30'000};
    // The whole exchange, so that a server dripping bytes cannot hold a request forever.
    std::chrono::milliseconds deadline{60'000};
    // A longer body (as received, after decompression) counts as no reply.
    qint64 maxBodyBytes = 4 * 1024 * 1024;
    // https to https only; one to a less safe scheme counts as no reply.
    int maxRedirects = 5;
};

class QtHttpClient : public HttpClient {
public:
    explicit QtHttpClient(const QByteArray& extraCaPem, HttpLimits limits = {});
    ~QtHttpClient() override;
    QtHttpClient(const QtHttpClient&) = delete;
    QtHttpClient& operator=(const QtHttpClient&) = delete;

    Future<Text> get(std::string url) override;
    Future<Text> post(std::string url, RequestBody body) override;

    // Reading the system's certificate store costs more than drawing the first screen,
    // so it happens at the first request (or here), not at construction.
    const QSslConfiguration& sslConfiguration() const;
    std::size_t inFlight() const { return exchanges_.size(); }

    // The charset named by a Content-Type value, or UTF-8; an unknown one counts as UTF-8.
    static Text decodeBody(const QByteArray& body, const QByteArray& contentType);

private:
    struct Exchange;
    Future<Text> send(const char* method, const std::string& url, const RequestBody* body);
    void finish(std::uint64_t id, bool gotReply, const char* outcome);

    HttpLimits limits_;
    QByteArray extraCaPem_;
    mutable QSslConfiguration ssl_;
    mutable bool authoritiesLoaded_ = false;
    std::unique_ptr<QNetworkAccessManager> manager_;
    std::unique_ptr<QObject> context_; // receiver of the replies' signals
    std::map<std::uint64_t, std::unique_ptr<Exchange>> exchanges_;
    std::uint64_t nextId_ = 1;
};

} // namespace brimwall::qt
